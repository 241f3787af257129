#include "forecast/cash_forecast.h"
#include "household_fixtures.h"

#include <gtest/gtest.h>

namespace {

const QDate today = day("2026-03-18");

Item keptBack(qint64 id, const char *kind, Pence amount)
{
    Item item = itemOf(QString::fromLatin1(kind), id);
    if (item.kind == QLatin1String("settings"))
        item.buffer = amount;
    else
        item.amount = amount;
    return item;
}

Pence balanceOn(const Forecast &forecast, const char *date)
{
    for (const Point &point : forecast.points) {
        if (point.date == QLatin1String(date))
            return point.balance;
    }
    ADD_FAILURE() << "no point on " << date;
    return 0;
}

// Bills account (balance date 15 March) and savings (10 March, so stale by
// the 18th). This month's rent, gym and energy are still unpaid: like the
// header's projection, the forecast takes them today, whatever the balance
// date. The phone bill paid from the other bank on the 12th is after the
// savings' balance date, so it is overdue too. All come off on the first day
// with the extra spend.
Household twoAccounts()
{
    Household household;
    Item phone = bill(6, "Phone", 2500, 12);
    phone.payment_account = QStringLiteral("Other bank");
    household.items = {account(1, "Joint", 100000, QStringLiteral("2026-03-15"), true),
                       account(2, "Savings", 50000, QStringLiteral("2026-03-10")),
                       bill(3, "Energy", 8000, 16),
                       bill(4, "Rent", 90000, 1),
                       income(5, "Salary", 250000, 25),
                       phone,
                       bill(7, "Gym", 3000, 14), // before the bills account's balance date
                       keptBack(8, "allocation", 20000),
                       keptBack(9, "settings", 10000)};
    return household;
}

TEST(CashForecast, WalksEveryDayFromTheNewestBalances)
{
    const PlanBook book(twoAccounts(), today);
    const Forecast forecast = cashForecast(book, today, day("2026-04-30"), 5000);

    EXPECT_EQ(forecast.opening, 150000);
    ASSERT_EQ(forecast.points.size(), 44u);
    EXPECT_EQ(forecast.points.front().date, QStringLiteral("2026-03-18"));
    EXPECT_EQ(forecast.points.back().date, QStringLiteral("2026-04-30"));
    EXPECT_EQ(balanceOn(forecast, "2026-03-18"), 41500);
    EXPECT_EQ(balanceOn(forecast, "2026-03-24"), 41500);
    EXPECT_EQ(balanceOn(forecast, "2026-03-25"), 291500);
    // April counts what falls after the balance dates: every bill again.
    EXPECT_EQ(balanceOn(forecast, "2026-04-01"), 201500);
    EXPECT_EQ(balanceOn(forecast, "2026-04-12"), 199000);
    EXPECT_EQ(balanceOn(forecast, "2026-04-14"), 196000);
    EXPECT_EQ(balanceOn(forecast, "2026-04-16"), 188000);
    EXPECT_EQ(forecast.closing, 438000);
    EXPECT_EQ(forecast.safe, 41500 - 30000);
    EXPECT_FALSE(forecast.shortfall.has_value());
    EXPECT_EQ(forecast.spending, (QMap<QString, Pence>{{QStringLiteral("bills"), 207000},
                                                        {QStringLiteral("income"), 500000},
                                                        {QStringLiteral("extra"), 5000}}));
    EXPECT_EQ(forecast.warnings,
              QStringList{QStringLiteral("The balance of Savings is from 10 March 2026. Confirm a newer one.")});
}

TEST(CashForecast, ShortfallIsTheFirstDayTheLowDipsUnderReservedMoney)
{
    Household household;
    household.items = {account(1, "Joint", 20000, QStringLiteral("2026-03-17"), true), bill(2, "Energy", 15000, 20),
                       income(3, "Salary", 50000, 20), bill(4, "Rent", 1000, 22), keptBack(5, "settings", 6000)};
    const Forecast forecast = cashForecast(PlanBook(household, today), today, day("2026-03-31"), 0);
    // On the 20th the bill leaves before the salary lands: 5,000 at its low.
    EXPECT_EQ(forecast.shortfall, QStringLiteral("2026-03-20"));
    EXPECT_EQ(forecast.safe, 0);
    EXPECT_EQ(balanceOn(forecast, "2026-03-20"), 55000);
    EXPECT_EQ(forecast.closing, 54000);
}

TEST(CashForecast, UndatedPaymentsFollowTheProjectionThisMonthAndTheMonthsEdgesLater)
{
    Household household;
    household.items = {account(1, "Joint", 1000, QStringLiteral("2026-03-17"), true),
                       bill(2, "Window cleaner", 300, std::nullopt), income(3, "Lodger", 5000, std::nullopt)};
    const Forecast forecast = cashForecast(PlanBook(household, today), today, day("2026-04-10"), 0);
    EXPECT_EQ(balanceOn(forecast, "2026-03-18"), 700);  // this month's bill falls due today
    EXPECT_EQ(balanceOn(forecast, "2026-03-31"), 700);  // this month's income is not counted
    EXPECT_EQ(balanceOn(forecast, "2026-04-01"), 400);  // April's bill on the 1st
    EXPECT_EQ(forecast.closing, 5400);                  // April's income, clamped to the end
    EXPECT_EQ(forecast.warnings, (QStringList{QStringLiteral("Window cleaner: add the payment date."),
                                              QStringLiteral("Lodger: add the payment date.")}));
}

TEST(CashForecast, UnknownOpeningGivesNoSafeFigureAndSaysWhatIsMissing)
{
    Household household;
    Item old = account(2, "Savings", 100, QStringLiteral("2025-01-05"));
    household.items = {account(1, "Joint", std::nullopt, std::nullopt, true), old,
                       bill(3, "Council tax", std::nullopt, 1), bill(4, "Energy", 100, 20)};
    const Forecast forecast = cashForecast(PlanBook(household, today), today, day("2026-05-31"), -250);
    EXPECT_FALSE(forecast.safe.has_value());
    EXPECT_FALSE(forecast.shortfall.has_value());
    EXPECT_EQ(forecast.opening, 100);
    EXPECT_EQ(forecast.points.front().balance, 350); // a negative extra adds money on day one
    EXPECT_EQ(forecast.warnings,
              (QStringList{QStringLiteral("Add a balance for Joint."),
                           QStringLiteral("The balance of Savings is from 5 January 2025. Confirm a newer one."),
                           QStringLiteral("Council tax: add the amount."),
                           QStringLiteral("No income is expected in this period.")}));
}

TEST(CashForecast, WarningsStopAtFifty)
{
    Household household;
    household.items = {account(1, "Joint", 100, QStringLiteral("2026-03-17"), true)};
    for (qint64 id = 2; id < 80; ++id)
        household.items.push_back(bill(id, QStringLiteral("Bill %1").arg(id), std::nullopt, 20));
    const Forecast forecast = cashForecast(PlanBook(household, today), today, day("2026-03-31"), 0);
    EXPECT_EQ(forecast.warnings.size(), maxForecastWarnings);
}

TEST(CashForecast, TwoYearRangeHasOnePointPerDay)
{
    const Forecast forecast = cashForecast(PlanBook(twoAccounts(), today), today, today.addDays(731), 0);
    ASSERT_EQ(forecast.points.size(), 732u);
    for (std::size_t i = 1; i < forecast.points.size(); ++i)
        EXPECT_EQ(forecast.points[i].date, recordDateText(today.addDays(qint64(i))));
    EXPECT_EQ(forecast.closing, forecast.points.back().balance);
}

} // namespace
