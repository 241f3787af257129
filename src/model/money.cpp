#include "money.h"

#include "app_error.h"
#include "text_trim.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const QString poundSign = QStringLiteral("£");

// Magnitude of any 64-bit value, INT64_MIN included, without overflow.
quint64 magnitudeOf(Pence pence)
{
    return pence < 0 ? quint64(0) - quint64(pence) : quint64(pence);
}

QString localPence(quint64 pence, const QLocale &locale)
{
    const QString digits = locale.toString(qulonglong(pence));
    return pence < 10 ? locale.zeroDigit() + digits : digits;
}

// Where the locale puts the pound sign around a positive amount ("£9" in
// en_GB, "9 £" in de_DE). Qt's own negative currency form in en_GB is the
// accounting "(£9)", which is not how a household reads a shortfall, so the
// sign is added separately by the caller.
QString positiveLayout(const QString &number, const QLocale &locale)
{
    QString layout = locale.toCurrencyString(qulonglong(9), poundSign);
    const QString nine = locale.toString(9);
    const qsizetype at = layout.indexOf(nine);
    if (at < 0)
        return poundSign + number;
    return layout.replace(at, nine.size(), number);
}

[[noreturn]] void refuse(const char *message)
{
    throw AppError(QString::fromUtf8(message));
}

constexpr char groupingMessage[] = "Enter pounds and pence, for example 1234.56.";
constexpr char decimalsMessage[] = "Enter pounds with up to two decimal places.";
constexpr char tooLargeMessage[] = "That amount is too large.";

} // namespace

QString currency(std::optional<Pence> pence)
{
    if (!pence)
        return QStringLiteral("—");
    const QLocale locale;
    const quint64 magnitude = magnitudeOf(*pence);
    const QString number = locale.toString(qulonglong(magnitude / 100)) + locale.decimalPoint()
        + localPence(magnitude % 100, locale);
    const QString shown = positiveLayout(number, locale);
    // Always an ASCII hyphen-minus: some locales' minus sign (U+2212) would
    // not be read back by the money parser or match the edit field's text.
    return *pence < 0 ? QLatin1Char('-') + shown : shown;
}

QString editMoney(std::optional<Pence> pence)
{
    if (!pence)
        return QString();
    const quint64 magnitude = magnitudeOf(*pence);
    const quint64 pounds = magnitude / 100;
    const quint64 rest = magnitude % 100;
    return QStringLiteral("%1%2.%3")
        .arg(*pence < 0 ? QStringLiteral("-") : QString())
        .arg(pounds)
        .arg(rest, 2, 10, QLatin1Char('0'));
}

std::optional<Pence> parseMoney(const QString &typed)
{
    QString text = typed.trimmed();
    if (text.startsWith(poundSign))
        text = trimSpacesAndTabs(text.mid(poundSign.size()));
    if (text.isEmpty())
        return std::nullopt;

    // anchoredPattern: a plain "$" would also accept a final line break.
    static const QRegularExpression grouped(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(-?[0-9]{1,3}(,[0-9]{3})+(?:\.[0-9]{1,2})?)")));
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral(R"((-?)([0-9]+)(?:\.([0-9]{1,2}))?)")));

    if (text.contains(u',')) {
        if (!grouped.match(text).hasMatch())
            refuse(groupingMessage);
        text.remove(u',');
    }
    const QRegularExpressionMatch match = plain.match(text);
    if (!match.hasMatch())
        refuse(decimalsMessage);

    // Read the digits as integers: leading zeros are allowed ("007.5"), and
    // anything with more significant digits than the limit is refused before
    // it could overflow.
    QString whole = match.captured(2);
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    constexpr qsizetype maxWholeDigits = 11; // 10,000,000,000 pounds
    if (whole.size() > maxWholeDigits)
        refuse(tooLargeMessage);
    const Pence pounds = whole.toLongLong();
    QString fraction = match.captured(3);
    if (fraction.size() == 1)
        fraction += u'0';
    const Pence pence = pounds * 100 + (fraction.isEmpty() ? 0 : fraction.toLongLong());
    if (pence > maxEnteredPence)
        refuse(tooLargeMessage);
    return match.captured(1).isEmpty() ? pence : -pence;
}
