/*
 * Checks which plan rows are flagged for the user to look at. A row's status comes first; a bill
 * whose status raises nothing is then judged by its record, found in the snapshot by id, while
 * income is judged without one. The table tests build a row, a record and a Bills account, and the
 * last test overrides the status by hand.
 */
#include "needs_checking.h"

#include "funding_fixtures.h"

#include <gtest/gtest.h>

namespace {

const QDate today(2026, 11, 10);

PlanRow paidBill()
{
    return planRow(QStringLiteral("bill"), 7, 100, 0, {"2026-11-03"}, 100);
}

// Nothing paid and no payment recorded differ: an empty paid leaves the full 100 outstanding and
// is passed on as empty, while 50 leaves 50 and 100 leaves 0.
PlanRow incomeRow(std::optional<Pence> paid, QStringList dates)
{
    return planRow(QStringLiteral("income"), 7, 100, 100 - paid.value_or(0), std::move(dates), paid);
}

// The id 7 has to match the id in paidBill and incomeRow, otherwise the lookup finds no record and
// the bill cases would be testing a missing one.
Item recordWith(std::optional<QString> account, std::optional<bool> switchPending = std::nullopt,
                std::optional<QString> billType = std::nullopt, std::optional<Pence> total = std::nullopt)
{
    Item item = billRecord(7, std::move(account));
    item.switch_to_primary = switchPending;
    item.bill_type = std::move(billType);
    item.total = total;
    return item;
}

struct CheckingCase {
    const char *name;
    PlanRow row;
    std::optional<Item> record;
    bool expected;
    // False takes the whole snapshot away, so a bill that has a good record is flagged just like
    // one with no record.
    bool loaded = true;
};

class NeedsAttention : public testing::TestWithParam<CheckingCase> {};

TEST_P(NeedsAttention, FollowsStatusThenTheBillsRecord)
{
    const CheckingCase &c = GetParam();
    Household household;
    household.loaded = c.loaded;
    // The Bills account's statements reach 1 November only.
    household.items = {billsAccount(0, QStringLiteral("2026-11-01"))};
    if (c.record)
        household.items.push_back(*c.record);
    const FundingRecords records = household.at(QDate(2026, 11, 1), today);
    EXPECT_EQ(needsAttention(c.row, records.snapshot, today), c.expected);
}

const QString bills = QStringLiteral("Bills account");
const QString otherBank = QStringLiteral("Other bank");

// For a debt, a total of 0 is an answer and an empty one is not, so just the empty one is flagged;
// instalments may leave it empty. Another bank's account is accepted unless a switch to the Bills
// account is pending. Income that has arrived in full passes even though its record names an
// unknown account.
const CheckingCase checkingCases[] = {
    {"PaidBillWithUnknownAccount", paidBill(), recordWith(QStringLiteral("Unknown")), true},
    {"PaidBillWithNoAccount", paidBill(), recordWith(std::nullopt), true},
    {"PaidBillWithoutARecord", paidBill(), std::nullopt, true},
    {"PaidBillWithoutASnapshot", paidBill(), recordWith(bills), true, false},
    {"PaidBillFromBillsAccount", paidBill(), recordWith(bills), false},
    {"UnpaidBillPastItsDateNeedsAStatement", planRow("bill", 7, 100, 100, {"2026-11-05"}), recordWith(bills), true},
    {"UpcomingBill", planRow("bill", 7, 100, 100, {"2026-11-20"}), recordWith(bills), false},
    {"BillWithoutPlannedAmount", planRow("bill", 7, std::nullopt, std::nullopt, {"2026-11-20"}), recordWith(bills),
     true},
    {"IncomePartPaid", incomeRow(50, {"2026-11-03"}), recordWith(std::nullopt), true},
    {"IncomeWithoutDate", incomeRow(std::nullopt, {}), recordWith(bills), true},
    {"IncomeReceivedIgnoresItsRecord", incomeRow(100, {"2026-11-03"}), recordWith(QStringLiteral("Unknown")), false},
    {"IncomeExpected", incomeRow(std::nullopt, {"2026-11-25"}), std::nullopt, false},
    {"OtherBankWithSwitchPending", paidBill(), recordWith(otherBank, true), true},
    {"OtherBankWithoutSwitch", paidBill(), recordWith(otherBank, false), false},
    {"DebtWithoutOverallTotal", paidBill(), recordWith(bills, std::nullopt, QStringLiteral("debt")), true},
    {"DebtWithZeroTotal", paidBill(), recordWith(bills, std::nullopt, QStringLiteral("debt"), 0), false},
    {"InstalmentsWithoutTotal", paidBill(), recordWith(bills, std::nullopt, QStringLiteral("instalments")), false},
};

INSTANTIATE_TEST_SUITE_P(Rows, NeedsAttention, testing::ValuesIn(checkingCases),
                         [](const testing::TestParamInfo<CheckingCase> &info) { return info.param.name; });

// The table tests are registered under the Rows prefix, so this plain test can share the suite
// name NeedsAttention with them.
TEST(NeedsAttention, ServiceStatusOutsideTheCheckingWordsLeavesItToTheRecord)
{
    Household household;
    household.items = {recordWith(bills), itemOf(QStringLiteral("bill"), 8)};
    const FundingRecords records = household.at(QDate(2026, 11, 1), today);
    PlanRow row = planRow(QStringLiteral("bill"), 7, 100, 100, {"2026-11-05"});
    // Replaces the status planRow gave the row. A row with the same date and amounts is flagged in
    // the table above, so the false expected next comes from this status and a record that names
    // its account.
    row.status = QStringLiteral("On hold");
    EXPECT_FALSE(needsAttention(row, records.snapshot, today));
    row.id = 8; // its record names no paying account
    EXPECT_TRUE(needsAttention(row, records.snapshot, today));
}

} // namespace
