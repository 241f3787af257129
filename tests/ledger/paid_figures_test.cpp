/*
 * Checks what a record says was paid in one month and in the year so far. An entered amount beats
 * the one matched from statements, month by month, and a month with neither stays absent instead
 * of becoming zero.
 */
#include "ledger_fixtures.h"
#include "paid_figures.h"

#include <gtest/gtest.h>

namespace {

using Amounts = QMap<QString, Pence>;

struct PaidCase {
    const char *name;
    std::optional<Amounts> entered;
    std::optional<Amounts> matched;
    QDate month;
    std::optional<Pence> paid;
    // Sum from January up to and including the month, or nullopt when no month in that span has an
    // amount.
    std::optional<Pence> year;
};

class PaidFigures : public testing::TestWithParam<PaidCase> {};

TEST_P(PaidFigures, PreferTheEnteredAmountOverTheMatchedOne)
{
    Item item = billRecord(1, QStringLiteral("Bill"));
    item.monthly_paid = GetParam().entered;
    item.statement_paid = GetParam().matched;
    EXPECT_EQ(paidFor(&item, GetParam().month), GetParam().paid);
    EXPECT_EQ(yearPaid(&item, GetParam().month), GetParam().year);
}

// Against an entered 1000 for January, the year to March is 1000 + 1200 = 2200: the matched 900
// gives way, April lies after the month and December belongs to the year before. March itself has
// no amount, so its own figure is absent.
const Amounts spread{{"2026-01", 900}, {"2026-02", 1200}, {"2026-04", 500}, {"2025-12", 700}};

INSTANTIATE_TEST_SUITE_P(
    Ledger, PaidFigures,
    testing::Values(
        PaidCase{"enteredZeroWins", Amounts{{"2026-03", 0}}, Amounts{{"2026-03", 5000}}, QDate(2026, 3, 1), 0, 0},
        PaidCase{"matchedWhenNothingEntered", Amounts{}, Amounts{{"2026-03", 5000}}, QDate(2026, 3, 1), 5000, 5000},
        PaidCase{"neither", std::nullopt, std::nullopt, QDate(2026, 3, 1), std::nullopt, std::nullopt},
        PaidCase{"yearTakesJanuaryToTheMonthOnly", Amounts{{"2026-01", 1000}}, spread, QDate(2026, 3, 1), std::nullopt,
                 2200},
        PaidCase{"januaryCountsAlone", Amounts{{"2026-01", 1000}}, spread, QDate(2026, 1, 1), 1000, 1000},
        PaidCase{"nothingInTheSpanIsAbsentNotZero", std::nullopt, Amounts{{"2025-12", 700}}, QDate(2026, 3, 1),
                 std::nullopt, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PaidFigures, WithoutARecordThereIsNoAmount)
{
    EXPECT_EQ(paidFor(nullptr, QDate(2026, 3, 1)), std::nullopt);
    EXPECT_EQ(yearPaid(nullptr, QDate(2026, 3, 1)), std::nullopt);
}

} // namespace
