#include "statements/account_identity.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype endingLength = 4;
// UK account numbers have 8 digits, a few older ones 7, some building
// societies 10; shorter runs are reference numbers, not accounts.
constexpr qsizetype shortestAccount = 7;
constexpr qsizetype longestAccount = 10;
constexpr qsizetype sortCodeDigits = 6;

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

bool isSortCode(const QString &value)
{
    static const QRegularExpression pattern(QStringLiteral("^'?\\s*\\d{2}[- ]\\d{2}[- ]\\d{2}\\s*$"));
    return pattern.match(value).hasMatch();
}

std::optional<QString> endingOfNumber(const QString &digits)
{
    if (digits.size() < shortestAccount || digits.size() > longestAccount)
        return std::nullopt;
    return digits.right(endingLength);
}

} // namespace

bool isAccountEnding(const QString &text)
{
    return text.size() == endingLength && digitsOf(text).size() == endingLength;
}

std::optional<QString> accountEndingFromCells(const QStringList &values)
{
    for (const QString &value : values) {
        if (isSortCode(value))
            continue;
        QString digits = digitsOf(value);
        // "20-32-06 13152170": a sort code in front of the number.
        if (digits.size() > longestAccount && digits.size() - sortCodeDigits >= shortestAccount)
            digits = digits.mid(sortCodeDigits);
        if (const std::optional<QString> ending = endingOfNumber(digits))
            return ending;
    }
    return std::nullopt;
}

std::optional<QString> accountEndingFromPdf(const std::vector<PdfPageWords> &pages)
{
    if (pages.empty())
        return std::nullopt;
    QStringList words;
    words.reserve(qsizetype(pages.front().words.size()));
    for (const PdfWord &word : pages.front().words)
        words.append(word.text);
    const QString text = words.join(QLatin1Char(' '));

    static const QRegularExpression labelled(
        QStringLiteral("\\baccount\\s*(?:number|no\\.?|num\\.?)\\s*:?\\s*(\\d{7,10})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = labelled.match(text); match.hasMatch()) {
        if (const std::optional<QString> ending = endingOfNumber(digitsOf(match.captured(1))))
            return ending;
    }
    static const QRegularExpression afterSortCode(QStringLiteral("\\b\\d{2}-\\d{2}-\\d{2}\\s+(\\d{7,10})\\b"));
    if (const QRegularExpressionMatch match = afterSortCode.match(text); match.hasMatch())
        return endingOfNumber(match.captured(1));
    return std::nullopt;
}
