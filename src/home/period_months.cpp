/*
 * Works out the month the navigator names, the years its chooser lists and the wording of its
 * buttons. Unusable plan months fall back to the displayed month rather than failing.
 */
#include "period_months.h"

#include "dates.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {
// Used when the plan's month key holds no usable number.
constexpr int fallbackYear = 2026;
constexpr int firstOfferedYear = 2000;
constexpr int lastOfferedYearAtLeast = 2031;
} // namespace

QDate shownMonth(const std::optional<QString> &planMonth, QDate displayedMonth)
{
    if (!planMonth)
        return displayedMonth;
    // Pieces that are not numbers are skipped, so "2026-07" gives 2026 and 7.
    std::vector<qint64> numbers;
    for (const QString &piece : planMonth->split(u'-')) {
        bool ok = false;
        const qint64 value = piece.toLongLong(&ok, 10);
        if (ok)
            numbers.push_back(value);
    }
    const qint64 year = numbers.empty() ? fallbackYear : numbers.front();
    const qint64 month = numbers.empty() ? 1 : numbers.back();
    // The calendar is lenient: month 13 is January of the next year.
    const qint64 totalMonths = year * 12 + (month - 1);
    // Keeps the year within what the int conversion and QDate below can take.
    if (totalMonths < qint64(-9999) * 12 || totalMonths > qint64(9999) * 12 + 11)
        return displayedMonth;
    // Division rounds down, also below zero, so the month part stays within 1 to 12. For 2026 and
    // 13 the total is 24324, giving year 2027 and month 1.
    const qint64 yearPart = totalMonths >= 0 ? totalMonths / 12 : -((-totalMonths + 11) / 12);
    const int monthPart = int(totalMonths - yearPart * 12) + 1;
    const QDate date(int(yearPart), monthPart, 1);
    return date.isValid() ? date : displayedMonth;
}

std::vector<int> navigatorYears(int shownYear)
{
    // A shown year of 2030 extends the list to 2032, while 2026 leaves it at 2031.
    const int last = std::max(lastOfferedYearAtLeast, shownYear + 2);
    std::vector<int> years;
    for (int year = firstOfferedYear; year <= last; ++year)
        years.push_back(year);
    return years;
}

QString shortMonthName(QDate month)
{
    return QLocale().monthName(month.month(), QLocale::ShortFormat);
}

QString navigatorStepAccessibleName(int step, QDate target)
{
    return (step < 0 ? QStringLiteral("Previous month, ") : QStringLiteral("Next month, ")) + monthLabel(target);
}
