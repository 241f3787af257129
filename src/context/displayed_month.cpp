/*
 * Works out which month is on screen and how it stands to the present one. A plan whose text reads
 * as a month wins over the Store's month, and the relation to the present month picks the note on
 * the figures. Nothing is kept between calls.
 */
#include "displayed_month.h"

#include "dates.h"
#include "month_bounds.h"
#include "stored_values.h"

std::optional<QDate> monthFromPlanText(const QString &text)
{
    QList<qint64> numbers;
    for (const QString &piece : text.split(u'-', Qt::SkipEmptyParts)) {
        if (const std::optional<qint64> number = strictWholeNumber(piece))
            numbers.append(*number);
    }
    // "2025-03" gives 2025 and 3, so 1 March 2025; "2025-03-01" gives three numbers and no month.
    if (numbers.size() != 2)
        return std::nullopt;
    const qint64 year = numbers.at(0);
    const qint64 month = numbers.at(1);
    // QDate has no year 0 and would take negative years as BC; neither is a
    // month the planner can show.
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        return std::nullopt;
    // The range check has to come first, as it keeps the narrowing to int from changing a value.
    const QDate date(int(year), int(month), 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QDate displayedMonth(const std::optional<MonthPlan> &plan, QDate storeMonth)
{
    if (plan) {
        if (const std::optional<QDate> month = monthFromPlanText(plan->month))
            return *month;
    }
    return storeMonth;
}

QDate presentMonth(QDate today)
{
    return firstOfMonth(today);
}

int periodRelation(QDate displayed, QDate present)
{
    // Text order matches date order because the keys are zero-padded: "2025-09" sorts before
    // "2025-10". compare() promises only a sign, hence the reduction to -1, 0 or 1.
    const int order = QString::compare(monthKey(displayed), monthKey(present));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString periodDetail(int relation)
{
    if (relation > 0)
        return QStringLiteral("Planned amounts are estimates. Paid figures are recorded entries only.");
    if (relation < 0)
        return QStringLiteral("Paid figures are recorded entries. Due amounts are plans; missing statements may leave gaps.");
    return QStringLiteral("Paid figures are recorded so far. Due and remaining amounts use your plan.");
}

int monthsToPresent(QDate storeMonth, QDate present)
{
    // Month to month, whatever the days: both are taken to their firsts.
    return monthsBetween(firstOfMonth(storeMonth), firstOfMonth(present));
}
