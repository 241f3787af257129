#include "saved_documents.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

// A UUID in its standard text form: 36 characters, 8-4-4-4-12 hex digits.
constexpr qsizetype uuidLength = 36;

QString lastPathComponent(const QString &path)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? path : parts.last();
}

// Offset in code units just past the first `count` user-perceived characters,
// or -1 when the text has no more than `count` of them.
qsizetype offsetAfterCharacters(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype i = 0; i < count; ++i) {
        if (finder.toNextBoundary() < 0)
            return -1;
    }
    const qsizetype offset = finder.position();
    return offset < text.size() ? offset : -1;
}

} // namespace

QString savedDocumentName(const QString &path)
{
    const QString name = lastPathComponent(path);
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(QStringLiteral(
        "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")));
    // The prefix is dropped only when something follows the UUID and its
    // separator: a bare "<uuid>-" is shown whole rather than as nothing.
    const qsizetype prefixEnd = offsetAfterCharacters(name, uuidLength + 1);
    if (prefixEnd < 0 || offsetAfterCharacters(name, uuidLength) != uuidLength)
        return name;
    if (!uuid.match(name.left(uuidLength)).hasMatch())
        return name;
    return name.mid(prefixEnd);
}
