#include "bill_document_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

const QStringList &billDocumentSuffixes()
{
    static const QStringList suffixes{QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"),
                                      QStringLiteral("jpeg")};
    return suffixes;
}

std::optional<QString> openableBillDocument(const QString &dataDirectory, const QString &storedPath)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("bill-documents/([A-Za-z0-9_.-]+)")));
    const QRegularExpressionMatch match = shape.match(storedPath);
    // A relative folder would be read from wherever Tallowmere was started.
    if (!QDir::isAbsolutePath(dataDirectory) || !match.hasMatch())
        return std::nullopt;
    const QString name = match.captured(1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    if (!billDocumentSuffixes().contains(QFileInfo(name).suffix().toLower()))
        return std::nullopt;

    const QString folder = QDir(dataDirectory).filePath(billDocumentsFolder);
    const QString path = QDir(folder).filePath(name);
    // The entries themselves, not what a link would lead to: a folder
    // replaced by a link would lead the canonical paths below elsewhere
    // together.
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalPath != canonicalFolder + u'/' + name)
        return std::nullopt;
    return canonicalPath;
}
