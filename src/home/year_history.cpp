/*
 * Reduces saved transactions to one calendar year's totals and monthly flows, and supplies the
 * wording and axis scale that present them. yearHistory picks the year's records by date prefix,
 * totals them through moneyFlow, then repeats this on each month's share. chartScale expects
 * pounds, so amounts pass through chartPounds first.
 */
#include "year_history.h"

#include "dates.h"
#include "month_records.h"

#include <QLocale>

YearHistory yearHistory(const std::optional<Snapshot> &snapshot, QDate displayedMonth)
{
    YearHistory history;
    history.year = monthKey(displayedMonth).left(4);
    if (snapshot) {
        for (const Transaction &transaction : snapshot->transactions) {
            if (transaction.date.startsWith(history.year))
                history.records.push_back(transaction);
        }
    }
    const MoneyFlow year = moneyFlow(history.records);
    history.income = year.moneyIn;
    history.spending = year.moneyOut;
    for (int month = 1; month <= 12; ++month) {
        // The zero padding is what makes the prefix match the stored date text: month 3 of 2026
        // looks for "2026-03".
        const QString prefix = history.year + u'-' + chartMonthCategory(month);
        std::vector<Transaction> records;
        for (const Transaction &transaction : history.records) {
            if (transaction.date.startsWith(prefix))
                records.push_back(transaction);
        }
        if (records.empty())
            continue;
        const MoneyFlow flow = moneyFlow(records);
        history.months.push_back({month, flow.moneyIn, flow.moneyOut});
    }
    return history;
}

QString yearHistoryTitle(const QString &year)
{
    return year + QStringLiteral(" · the bigger picture");
}

QString chartMonthCategory(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString fullMonthName(int month)
{
    return QLocale().monthName(month, QLocale::LongFormat);
}

double chartPounds(Pence pence)
{
    return double(pence) / 100.0;
}

ChartScale chartScale(double largestPounds)
{
    constexpr int steps = 4;
    // Also catches a NaN, for which no step would ever be enough.
    if (!(largestPounds > steps))
        return {double(steps), steps};
    for (double magnitude = 1;; magnitude *= 10) {
        for (const double multiple : {1.0, 2.0, 5.0}) {
            const double step = multiple * magnitude;
            // For 130 pounds, a step of 20 reaches only 4 × 20 = 80, so the next one, 50, is taken
            // and the axis ends at 200.
            if (step * steps >= largestPounds)
                return {step * steps, steps};
        }
    }
}
