/*
 * Finds the day a card was used from the text of a bank payment. Three patterns pull day, month
 * and optional year out of the description as printed, without checking that they form a real
 * date. Each candidate is then weighed against the row's own date, and the first that falls on it
 * or within the allowed days before it wins. Reading and weighing are separate steps, so one
 * reading of a text can serve many rows with different dates.
 */
#include "statements/day_of_use.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Only the outer group captures, so in both patterns that insert this text the day is group 1, the
// month group 2 and the year group 3. A capturing group added inside would shift the year.
const char *const monthWords =
    "(JAN(?:UARY)?|FEB(?:RUARY)?|MAR(?:CH)?|APR(?:IL)?|MAY|JUNE?|JULY?|AUG(?:UST)?|SEPT?(?:EMBER)?|OCT(?:OBER)?"
    "|NOV(?:EMBER)?|DEC(?:EMBER)?)";

// "ON 17 SEP", "ON 17SEP26", "On 03 Sep 2026", "ON 17-SEP-2026", and the
// day a card purchase or payment line names: "Card purchase 28 Aug".
const QRegularExpression &onDayAndMonthName()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\b(?:ON|PURCHASE|PAYMENT)\\s+(\\d{1,2})[\\s-]?%1(?:[\\s-]?(\\d{4}|\\d{2}))?\\b")
            .arg(QLatin1String(monthWords)),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// "ON 17-09-2026", "ON 17/09/26", "ON 17/09".
const QRegularExpression &onNumericDay()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\bON\\s+(\\d{1,2})[/.-](\\d{1,2})(?:[/.-](\\d{4}|\\d{2}))?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A stamp in one word: "12SEP", "17SEP26", "04OCT2026".
const QRegularExpression &stampedDay()
{
    // The word boundaries make the stamp stand alone: "REF12SEP" does not match, since F and 1 are
    // both word characters.
    static const QRegularExpression pattern(
        QStringLiteral("\\b(\\d{1,2})%1(\\d{4}|\\d{2})?\\b").arg(QLatin1String(monthWords)),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The first three letters are enough, so "Sept" and "SEPTEMBER" both give 9. An unknown word gives
// 0, which makes an invalid QDate that withinReach refuses.
int monthOf(const QString &word)
{
    static const char *const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const QString prefix = word.left(3).toUpper();
    for (int m = 0; m < 12; ++m) {
        if (prefix == QLatin1String(months[m]))
            return m + 1;
    }
    return 0;
}

std::optional<QDate> withinReach(int day, int month, const QString &year, QDate dated, int maxDaysBefore)
{
    // Both ends count: with a limit of 5, a row dated 10 March accepts 5 to 10 March. Impossible
    // days such as 31 February fail isValid.
    const auto fits = [&](QDate date) {
        return date.isValid() && date <= dated && date.daysTo(dated) <= maxDaysBefore;
    };
    if (!year.isEmpty()) {
        // "26" becomes 2026. A printed year is final: if it does not fit, no other year is tried.
        const int y = year.size() == 2 ? 2000 + year.toInt() : year.toInt();
        const QDate date(y, month, day);
        return fits(date) ? std::optional<QDate>(date) : std::nullopt;
    }
    // Used in late December, posted in January.
    for (const int y : {dated.year(), dated.year() - 1}) {
        // For 30 December on a row dated 2 January 2027, 2027 lies after the row and fails, while
        // 2026 is 3 days before it.
        const QDate date(y, month, day);
        if (fits(date))
            return date;
    }
    return std::nullopt;
}

} // namespace

// Days come out grouped by pattern, not in text order, and "ON 17SEP26" is listed twice, by the
// first and last patterns. The order matters because printedDayOfUse takes the first day that
// fits.
std::vector<PrintedDay> printedDays(const QString &description)
{
    std::vector<PrintedDay> printed;
    // Every form prints the day in digits.
    if (std::none_of(description.begin(), description.end(), [](QChar c) { return c.isDigit(); }))
        return printed;
    for (auto found = onDayAndMonthName().globalMatch(description); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        printed.push_back({match.captured(1).toInt(), monthOf(match.captured(2)), match.captured(3)});
    }
    for (auto found = onNumericDay().globalMatch(description); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        printed.push_back({match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3)});
    }
    for (auto found = stampedDay().globalMatch(description); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        printed.push_back({match.captured(1).toInt(), monthOf(match.captured(2)), match.captured(3)});
    }
    return printed;
}

std::optional<QDate> printedDayOfUse(const std::vector<PrintedDay> &printed, QDate dated, int maxDaysBefore)
{
    if (!dated.isValid())
        return std::nullopt;
    for (const PrintedDay &day : printed) {
        if (const auto use = withinReach(day.day, day.month, day.year, dated, maxDaysBefore))
            return use;
    }
    return std::nullopt;
}

std::optional<QDate> printedDayOfUse(const QString &description, QDate dated, int maxDaysBefore)
{
    // Checked here as well so that no pattern runs for a row without a valid date.
    if (!dated.isValid())
        return std::nullopt;
    return printedDayOfUse(printedDays(description), dated, maxDaysBefore);
}
