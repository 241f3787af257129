#include "month_bounds.h"

#include "dates.h"

namespace {
// The planner's records start here; earlier months are never offered.
const QString earliestMonthKey = QStringLiteral("2000-01");
} // namespace

QDate firstOfMonth(QDate date)
{
    return QDate(date.year(), date.month(), 1);
}

bool monthAllowed(QDate month)
{
    return month.isValid() && monthKey(month) >= earliestMonthKey;
}

std::optional<QDate> monthsAfter(QDate month, int count)
{
    const QDate result = month.addMonths(count);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

int monthsBetween(QDate from, QDate to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    int months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    // Only whole months count: the 20th to the 10th of the next month is none.
    if (months > 0 && to.day() < from.day())
        --months;
    else if (months < 0 && to.day() > from.day())
        ++months;
    return months;
}
