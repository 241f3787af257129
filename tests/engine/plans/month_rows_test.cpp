#include "household_fixtures.h"
#include "plans/month_rows.h"

#include <gtest/gtest.h>

namespace {

using Amounts = std::optional<std::vector<Pence>>;

struct RowCase {
    const char *name;
    Item item;
    const char *month;
    std::optional<Pence> planned;
    std::optional<Pence> paid;
    std::optional<Pence> left;
    QStringList dates;
    Amounts scheduled;
    Amounts unpaid;
};

Item withPriceChange(Item item, Pence newAmount, const char *from)
{
    item.future_amount = newAmount;
    item.future_from = QString::fromLatin1(from);
    return item;
}

Item withMonthEntry(Item item, const char *key, std::optional<Pence> amount, std::optional<Pence> paid,
                    std::optional<Pence> statementPaid = std::nullopt)
{
    const QString month = QString::fromLatin1(key);
    if (amount)
        item.monthly_amounts = QMap<QString, Pence>{{month, *amount}};
    if (paid)
        item.monthly_paid = QMap<QString, Pence>{{month, *paid}};
    if (statementPaid)
        item.statement_paid = QMap<QString, Pence>{{month, *statementPaid}};
    return item;
}

const QString weekly = QStringLiteral("weekly");
const QString fortnightly = QStringLiteral("fortnightly");

const RowCase rowCases[] = {
    {"MonthlyBillUnpaid", bill(1, "Rent", 90000, 1), "2026-03", 90000, std::nullopt, 90000,
     dateTexts({"2026-03-01"}), std::vector<Pence>{90000}, std::vector<Pence>{90000}},
    {"PriceChangeMidMonthRepricesLaterWeeks",
     withPriceChange(bill(2, "Milk", 1000, std::nullopt, weekly, QStringLiteral("2026-03-02")), 1200, "2026-03-16"),
     "2026-03", 5600, std::nullopt, 5600,
     dateTexts({"2026-03-02", "2026-03-09", "2026-03-16", "2026-03-23", "2026-03-30"}),
     std::vector<Pence>{1000, 1000, 1200, 1200, 1200}, std::vector<Pence>{1000, 1000, 1200, 1200, 1200}},
    {"MonthAmountSplitsEvenlyOddPenceFirst",
     withMonthEntry(bill(3, "Cleaner", 2000, std::nullopt, weekly, QStringLiteral("2026-02-02")), "2026-02", 1002,
                    std::nullopt),
     "2026-02", 1002, std::nullopt, 1002, dateTexts({"2026-02-02", "2026-02-09", "2026-02-16", "2026-02-23"}),
     std::vector<Pence>{251, 251, 250, 250}, std::vector<Pence>{251, 251, 250, 250}},
    {"MonthAmountKeepsItsValueOverAPriceChange",
     withMonthEntry(withPriceChange(bill(4, "Gym", 3000, 5), 4000, "2026-01-01"), "2026-03", 3500, std::nullopt),
     "2026-03", 3500, std::nullopt, 3500, dateTexts({"2026-03-05"}), std::vector<Pence>{3500},
     std::vector<Pence>{3500}},
    {"PaidComesOffTheEarliestDatesFirst",
     withMonthEntry(bill(5, "Nursery", 100, std::nullopt, fortnightly, QStringLiteral("2026-03-02")), "2026-03",
                    std::nullopt, 150),
     "2026-03", 300, 150, 150, dateTexts({"2026-03-02", "2026-03-16", "2026-03-30"}), std::vector<Pence>{100, 100, 100},
     std::vector<Pence>{0, 50, 100}},
    {"HandEnteredZeroHidesStatementFigure",
     withMonthEntry(bill(6, "Water", 4000, 12), "2026-03", std::nullopt, 0, 4000), "2026-03", 4000, 0, 4000,
     dateTexts({"2026-03-12"}), std::vector<Pence>{4000}, std::vector<Pence>{4000}},
    {"StatementPaidCountsWithoutHandEntry",
     withMonthEntry(bill(7, "Energy", 8000, 20), "2026-03", std::nullopt, std::nullopt, 8500), "2026-03", 8000,
     8500, 0, dateTexts({"2026-03-20"}), std::vector<Pence>{8000}, std::vector<Pence>{0}},
    {"NetRefundIsSentAsIsAndLeavesAllToPay",
     withMonthEntry(bill(8, "Phone", 2500, 3), "2026-03", std::nullopt, std::nullopt, -700), "2026-03", 2500, -700,
     2500, dateTexts({"2026-03-03"}), std::vector<Pence>{2500}, std::vector<Pence>{2500}},
    {"NoAmountLeavesPlannedAndItsListsAbsent", bill(9, "Council tax", std::nullopt, 1), "2026-03", std::nullopt,
     std::nullopt, std::nullopt, dateTexts({"2026-03-01"}), std::nullopt, std::nullopt},
    {"MonthEntryWithoutDateGivesZeroPlanned",
     withMonthEntry(bill(10, "TV licence", 16950, std::nullopt, QStringLiteral("yearly"), QStringLiteral("2026-07-01")),
                    "2026-03", std::nullopt, 500),
     "2026-03", 0, 500, 0, QStringList{}, std::vector<Pence>{}, std::vector<Pence>{}},
    {"UnscheduledMonthlyPlansItsAmountUndated", bill(11, "Window cleaner", 1500, std::nullopt), "2026-03", 1500,
     std::nullopt, 1500, QStringList{}, std::vector<Pence>{}, std::vector<Pence>{}},
    {"UnscheduledWeeklyHasNoPlan", bill(12, "Paper round", 1500, std::nullopt, weekly), "2026-03", std::nullopt,
     std::nullopt, std::nullopt, QStringList{}, std::nullopt, std::nullopt},
    {"IncomeRowsWorkTheSameWay",
     withMonthEntry(income(13, "Salary", 250000, 28), "2026-03", std::nullopt, 100000), "2026-03", 250000, 100000,
     150000, dateTexts({"2026-03-28"}), std::vector<Pence>{250000}, std::vector<Pence>{150000}},
};

void PrintTo(const RowCase &c, std::ostream *out) { *out << c.name; }

class MonthRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(MonthRowTest, PlansTheMonth)
{
    const RowCase &c = GetParam();
    const std::optional<MonthRow> row = monthRow(c.item, PaymentSchedule(c.item), month(c.month));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->row.id, *c.item.id);
    EXPECT_EQ(row->row.kind, c.item.kind);
    EXPECT_EQ(row->row.name, *c.item.name);
    EXPECT_EQ(row->row.day, c.item.day);
    EXPECT_EQ(row->row.planned, c.planned);
    EXPECT_EQ(row->row.paid, c.paid);
    EXPECT_EQ(row->row.left, c.left);
    EXPECT_EQ(row->row.dates, c.dates);
    EXPECT_EQ(row->row.scheduled, c.scheduled);
    EXPECT_EQ(row->row.unpaid, c.unpaid);
    EXPECT_FALSE(row->row.status.has_value());
}

INSTANTIATE_TEST_SUITE_P(Rows, MonthRowTest, testing::ValuesIn(rowCases),
                         [](const testing::TestParamInfo<RowCase> &info) { return info.param.name; });

TEST(MonthRows, OnlyCurrentBillsAndIncomeDueOrRecordedGetRows)
{
    Item deleted = bill(2, "Old gym", 3000, 5);
    deleted.active = false;
    Item ended = bill(3, "Finished loan", 5000, 5);
    ended.end = QStringLiteral("2026-01-31");
    Item endedButRecorded = withMonthEntry(bill(4, "Late fee", 500, 5), "2026-03", std::nullopt, 500);
    endedButRecorded.end = QStringLiteral("2026-01-31");
    Item undatedWithinSpan = bill(5, "Window cleaner", 1500, std::nullopt);
    undatedWithinSpan.end = QStringLiteral("2026-03-01");
    Item undatedAfterSpan = bill(6, "Old window cleaner", 1500, std::nullopt);
    undatedAfterSpan.end = QStringLiteral("2026-02-28");
    const std::vector<Item> items{account(1, "Bills account", 0, QStringLiteral("2026-03-01"), true), deleted, ended,
                                  endedButRecorded, undatedWithinSpan, undatedAfterSpan};
    std::vector<PaymentSchedule> schedules(items.begin(), items.end());
    std::vector<qint64> ids;
    for (const MonthRow &row : monthRows(items, schedules, month("2026-03")))
        ids.push_back(row.row.id);
    EXPECT_EQ(ids, (std::vector<qint64>{4, 5}));
}

TEST(MonthRows, OrderedByFirstDateThenIdWithUndatedLast)
{
    const std::vector<Item> items{bill(9, "Undated", 100, std::nullopt), bill(8, "Late", 100, 20),
                                  income(7, "Pay", 100, 5), bill(6, "Same day later id", 100, 5),
                                  bill(3, "Same day", 100, 5), bill(2, "Undated too", 100, std::nullopt)};
    std::vector<PaymentSchedule> schedules(items.begin(), items.end());
    std::vector<qint64> ids;
    for (const MonthRow &row : monthRows(items, schedules, month("2026-03")))
        ids.push_back(row.row.id);
    EXPECT_EQ(ids, (std::vector<qint64>{3, 6, 7, 8, 2, 9}));
}

TEST(MonthRows, TotalsSumEachKindAndCountMissingAmounts)
{
    const std::vector<Item> items{
        withMonthEntry(bill(1, "Rent", 90000, 1), "2026-03", std::nullopt, 90000),
        bill(2, "Energy", 8000, 20),
        bill(3, "Council tax", std::nullopt, 1),
        withMonthEntry(income(4, "Salary", 250000, 28), "2026-03", std::nullopt, -100),
        income(5, "Lodger", std::nullopt, 1),
    };
    std::vector<PaymentSchedule> schedules(items.begin(), items.end());
    const std::vector<MonthRow> rows = monthRows(items, schedules, month("2026-03"));
    const Totals bills = totalsOf(rows, true);
    EXPECT_EQ(bills.known, 98000);
    EXPECT_EQ(bills.missing, 1);
    EXPECT_EQ(bills.paid, 90000);
    EXPECT_EQ(bills.left, 8000);
    const Totals incomes = totalsOf(rows, false);
    EXPECT_EQ(incomes.known, 250000);
    EXPECT_EQ(incomes.missing, 1);
    EXPECT_EQ(incomes.paid, -100);
    EXPECT_EQ(incomes.left, 250000);
}

TEST(MonthRows, EventsAreUnpaidDatedEntriesOrOneUndatedLeft)
{
    const Item partlyPaid = withMonthEntry(bill(1, "Nursery", 100, std::nullopt, fortnightly,
                                                QStringLiteral("2026-03-02")),
                                           "2026-03", std::nullopt, 150);
    const std::vector<RowEvent> dated = monthRow(partlyPaid, PaymentSchedule(partlyPaid), month("2026-03"))->events();
    ASSERT_EQ(dated.size(), 2u);
    EXPECT_EQ(dated[0].date, day("2026-03-16"));
    EXPECT_EQ(dated[0].amount, 50);
    EXPECT_EQ(dated[1].date, day("2026-03-30"));
    EXPECT_EQ(dated[1].amount, 100);

    const Item undated = bill(2, "Window cleaner", 1500, std::nullopt);
    const std::vector<RowEvent> events = monthRow(undated, PaymentSchedule(undated), month("2026-03"))->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].date.has_value());
    EXPECT_EQ(events[0].amount, 1500);
}

TEST(EvenSplit, SumsToTheTotalWhateverItsSign)
{
    EXPECT_EQ(evenSplit(1002, 4), (std::vector<Pence>{251, 251, 250, 250}));
    EXPECT_EQ(evenSplit(-1002, 4), (std::vector<Pence>{-251, -251, -250, -250}));
    EXPECT_EQ(evenSplit(5, 0), std::vector<Pence>{});
}

} // namespace
