/*
 * Checks the figures under a group of ledger rows. ledgerTotals takes this month's rows, next
 * month's rows, the snapshot and the month: due, recorded, still to pay and next month come from
 * the rows, while last month, this year and instalments come from the records matched by id.
 * totalText then turns a figure into pounds, adding "+" when an amount was missing from the sum
 * and a dash when there is nothing to show.
 */
#include "ledger_fixtures.h"
#include "ledger_totals.h"

#include <gtest/gtest.h>

namespace {

// Makes "2026-02" the last month and January to March the span of this year.
const QDate march(2026, 3, 1);

// With withProgress false the record has no progress at all and the remaining argument is ignored;
// with true and nullopt, progress exists but its remaining amount is unknown.
Item debt(qint64 id, std::optional<Pence> remaining, bool withProgress = true)
{
    Item item = billRecord(id, QStringLiteral("Loan %1").arg(id));
    item.bill_type = QStringLiteral("debt");
    if (withProgress) {
        item.payment_progress = BillProgress{};
        item.payment_progress->remaining = remaining;
        item.payment_progress->paid_to_date = 100;
    }
    return item;
}

// Zero and absent read differently: sums over no rows are a true £0.00, while instalments without
// a debt show a dash.
TEST(LedgerTotals, AnEmptyGroupShowsZerosAndNoInstalments)
{
    const LedgerTotals totals = ledgerTotals({}, {}, nullptr, march);
    for (const TotalFigure *figure : {&totals.lastMonth, &totals.due, &totals.recorded, &totals.stillToPay,
                                      &totals.thisYear, &totals.nextMonth, &totals.toDate}) {
        EXPECT_EQ(totalText(*figure), QStringLiteral("£0.00"));
    }
    EXPECT_EQ(totalText(totals.instalmentsLeft), QStringLiteral("\u2014"));
}

// Due is 1000 + 2000, recorded 400 + 500 and still to pay 600 + 1500, orphan included. Last
// month's 300 and the year's 300 + 400 come from the known record alone. To date stays 0 despite
// those 700 pence, so it is not summed from the monthly amounts.
TEST(LedgerTotals, ARowWithoutARecordCountsOnlyInThePlanColumns)
{
    Snapshot snapshot;
    Item known = billRecord(1, QStringLiteral("Known"));
    known.monthly_paid = QMap<QString, Pence>{{"2026-02", 300}, {"2026-03", 400}};
    snapshot.items = {known};
    const std::vector<PlanRow> rows{planRow(1, "bill", "Known", {}, 1000, 400, 600),
                                    planRow(2, "bill", "Orphan", {}, 2000, 500, 1500)};
    const std::vector<PlanRow> next{planRow(2, "bill", "Orphan", {}, 2100), planRow(7, "bill", "Elsewhere", {}, 9999)};
    const LedgerTotals totals = ledgerTotals(rows, next, &snapshot, march);
    EXPECT_EQ(totals.due.value, 3000);
    EXPECT_EQ(totals.recorded.value, 900);
    EXPECT_EQ(totals.stillToPay.value, 2100);
    EXPECT_EQ(totals.nextMonth.value, 2100); // the orphan by its id; bill 7 is not in the group
    EXPECT_EQ(totals.lastMonth.value, 300);
    EXPECT_EQ(totals.thisYear.value, 700);
    EXPECT_EQ(totals.toDate.value, 0);
}

// A missing amount adds nothing but marks its own sum: due is 500 with one unknown, hence
// "£5.00+". Recorded has both values, 100 + 0, and gets no mark. Next month has nothing but an
// unknown and still shows "£0.00+", not a dash.
TEST(LedgerTotals, AMissingPlannedOrLeftMarksThoseSumsPartial)
{
    const std::vector<PlanRow> rows{planRow(1, "bill", "A", {}, std::nullopt, 100, std::nullopt),
                                    planRow(2, "bill", "B", {}, 500, 0, 500)};
    const std::vector<PlanRow> next{planRow(1, "bill", "A", {}, std::nullopt)};
    const LedgerTotals totals = ledgerTotals(rows, next, nullptr, march);
    EXPECT_EQ(totalText(totals.due), QStringLiteral("£5.00+"));
    EXPECT_EQ(totalText(totals.stillToPay), QStringLiteral("£5.00+"));
    EXPECT_EQ(totalText(totals.nextMonth), QStringLiteral("£0.00+"));
    EXPECT_EQ(totalText(totals.recorded), QStringLiteral("£1.00"));
}

struct DebtCase {
    const char *name;
    std::vector<Item> records;
    QString instalments;
};

class InstalmentsLeft : public testing::TestWithParam<DebtCase> {};

TEST_P(InstalmentsLeft, SumsTheRemainingOfDebtRecords)
{
    Snapshot snapshot;
    snapshot.items = GetParam().records;
    // Each record gets a row with its own id, since a record without a row in the group would not
    // be counted.
    std::vector<PlanRow> rows;
    for (const Item &item : GetParam().records)
        rows.push_back(planRow(*item.id, "bill", item.title()));
    EXPECT_EQ(totalText(ledgerTotals(rows, {}, &snapshot, march).instalmentsLeft), GetParam().instalments);
}

// The total is what makes this a debt. The expected £240.00 is the remaining 24000, not the total
// of 48000.
Item recurringWithTotal()
{
    Item item = billRecord(5, QStringLiteral("Phone contract"));
    item.bill_type = QStringLiteral("recurring");
    item.total = 48000;
    item.payment_progress = BillProgress{};
    item.payment_progress->remaining = 24000;
    return item;
}

Item plainBillWithRemaining()
{
    // Not a debt: its remaining amount is not an instalment.
    Item item = billRecord(6, QStringLiteral("Gym"));
    item.payment_progress = BillProgress{};
    item.payment_progress->remaining = 99900;
    return item;
}

// A debt without progress marks the sum as partial only when another debt has a remaining amount:
// 15000 beside it gives "£150.00+". When no debt has one, the result is a dash, not "£0.00+".
INSTANTIATE_TEST_SUITE_P(
    Ledger, InstalmentsLeft,
    testing::Values(DebtCase{"oneDebtWithRemaining", {debt(1, 15000)}, "£150.00"},
                    DebtCase{"debtWithoutProgressBesideOneWithRemaining", {debt(1, 15000), debt(2, 0, false)},
                             "£150.00+"},
                    DebtCase{"noDebtHasRemaining", {debt(1, std::nullopt), debt(2, 0, false)}, "\u2014"},
                    DebtCase{"recurringWithATotalIsADebt", {recurringWithTotal()}, "£240.00"},
                    DebtCase{"ordinaryBillIsNoDebt", {plainBillWithRemaining()}, "\u2014"}),
    [](const auto &info) { return std::string(info.param.name); });

// An entry of 0 means that nothing was paid, so it must beat the 800 matched from the statement;
// testing the value instead of its presence would give 800.
TEST(LedgerTotals, LastMonthUsesTheEnteredAmountEvenWhenZero)
{
    Snapshot snapshot;
    Item item = billRecord(1, QStringLiteral("Bill"));
    item.monthly_paid = QMap<QString, Pence>{{"2026-02", 0}};
    item.statement_paid = QMap<QString, Pence>{{"2026-02", 800}};
    snapshot.items = {item};
    EXPECT_EQ(ledgerTotals({planRow(1, "bill", "Bill")}, {}, &snapshot, march).lastMonth.value, 0);
}

} // namespace
