#include "household_fixtures.h"
#include "plans/derived_fields.h"
#include "plans/own_account_anchors.h"

#include <gtest/gtest.h>

namespace {

const QDate today = day("2026-03-18");

const Item &byId(const std::vector<Item> &items, qint64 id)
{
    for (const Item &item : items) {
        if (item.id == id)
            return item;
    }
    throw std::logic_error("no such item");
}

TEST(StatementPaid, SumsMatchedPaymentsPerMonthWithRefundsReducingBills)
{
    Household household;
    household.items = {account(1, "Bills account", 0, QStringLiteral("2026-03-01"), true),
                       bill(2, "Energy", 8000, 20), income(3, "Salary", 250000, 28), bill(4, "Unmatched", 100, 2)};
    household.transactions = {
        payment(10, "2026-01-20", -8000, 1, 2), payment(11, "2026-02-20", -8000, 1, 2),
        payment(12, "2026-02-25", 1500, 1, 2), // a refund from the supplier
        payment(13, "2026-02-28", 250000, 1, 3), payment(14, "2026-02-28", -999, 1),
        payment(15, "2026-02-28", -1, 1, 1), // matched to an account: not a plan payment
    };
    const std::vector<Item> items = itemsWithDerivedFields(household, today);
    EXPECT_EQ(byId(items, 2).statement_paid,
              (QMap<QString, Pence>{{QStringLiteral("2026-01"), 8000}, {QStringLiteral("2026-02"), 6500}}));
    EXPECT_EQ(byId(items, 3).statement_paid, (QMap<QString, Pence>{{QStringLiteral("2026-02"), 250000}}));
    EXPECT_FALSE(byId(items, 4).statement_paid.has_value());
    EXPECT_FALSE(byId(items, 1).statement_paid.has_value());

    const std::vector<Transaction> marked = transactionsWithPlannerMarks(household);
    std::vector<bool> planner;
    for (const Transaction &transaction : marked)
        planner.push_back(transaction.planner.value_or(false));
    EXPECT_EQ(planner, (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_FALSE(marked[4].planner.has_value());
}

TEST(DerivedFields, EchoedEngineFieldsAreDiscarded)
{
    Household household;
    Item echoed = bill(2, "Energy", 8000, 20);
    echoed.statement_paid = QMap<QString, Pence>{{QStringLiteral("2020-01"), 1}};
    echoed.obligation = Obligation{};
    echoed.payment_progress = BillProgress{};
    echoed.date = QStringLiteral("2026-01-01");
    echoed.amount_from = QStringLiteral("2026-01-01");
    echoed.statement_keys = QStringList{};
    Item echoedAccount = account(1, "Bills account", 500, QStringLiteral("2026-03-10"), true);
    echoedAccount.balance_source = QStringLiteral("statements");
    echoedAccount.balance_anchor_amount = 1;
    household.items = {echoedAccount, echoed};
    const std::vector<Item> items = itemsWithDerivedFields(household, today);
    EXPECT_FALSE(items[1].statement_paid || items[1].obligation || items[1].payment_progress || items[1].date
                 || items[1].amount_from || items[1].statement_keys);
    EXPECT_FALSE(items[0].balance_source || items[0].balance_anchor_amount);
    EXPECT_EQ(items[0].balance, 500);
}

struct BalanceCase {
    const char *name;
    std::optional<Pence> manualBalance;
    const char *manualDate;
    Pence expectedBalance;
    const char *expectedDate;
    bool fromStatements;
};

void PrintTo(const BalanceCase &c, std::ostream *out) { *out << c.name; }

class AccountBalanceTest : public testing::TestWithParam<BalanceCase> {};

// Anchors: an older one, then the latest (2026-03-05, 100000) with a second
// anchor on the same day but a higher id, which wins. Transactions after it:
// -2500 on the 7th and +1000 on the 9th; one on the anchor day is inside it.
TEST_P(AccountBalanceTest, PicksTheNewerOfStatementAndManualBalance)
{
    const BalanceCase &c = GetParam();
    Household household;
    household.items = {account(1, "Bills account", c.manualBalance,
                               c.manualDate ? std::optional<QString>(QString::fromLatin1(c.manualDate)) : std::nullopt,
                               true),
                       account(2, "Savings", 700, QStringLiteral("2026-01-01"))};
    household.anchors = {{1, 1, QStringLiteral("2026-02-01"), 5, QStringLiteral("a")},
                         {3, 1, QStringLiteral("2026-03-05"), 100000, QStringLiteral("c")},
                         {2, 1, QStringLiteral("2026-03-05"), 99999, QStringLiteral("b")}};
    household.transactions = {payment(1, "2026-03-05", -50, 1), payment(2, "2026-03-07", -2500, 1),
                              payment(3, "2026-03-09", 1000, 1), payment(4, "2026-03-10", -7, 2)};
    const std::vector<Item> items = itemsWithDerivedFields(household, today);
    const Item &bills = items[0];
    EXPECT_EQ(bills.balance, c.expectedBalance);
    EXPECT_EQ(bills.balance_date, QString::fromLatin1(c.expectedDate));
    if (c.fromStatements) {
        EXPECT_EQ(bills.balance_source, QStringLiteral("statements"));
        EXPECT_EQ(bills.balance_anchor_date, QStringLiteral("2026-03-05"));
        EXPECT_EQ(bills.balance_anchor_amount, 100000);
        EXPECT_EQ(bills.balance_transaction_count, 2);
    } else {
        EXPECT_FALSE(bills.balance_source || bills.balance_anchor_date || bills.balance_anchor_amount
                     || bills.balance_transaction_count);
    }
    // No anchor: the manual balance stands untouched.
    EXPECT_EQ(items[1].balance, 700);
    EXPECT_FALSE(items[1].balance_source.has_value());
}

const BalanceCase balanceCases[] = {
    {"NoManualBalance", std::nullopt, nullptr, 98500, "2026-03-09", true},
    {"OlderManualBalance", 123, "2026-03-01", 98500, "2026-03-09", true},
    {"EchoOfTheStatementBalance", 98500, "2026-03-09", 98500, "2026-03-09", true},
    {"NewerManualBalance", 4200, "2026-03-10", 4200, "2026-03-10", false},
    {"ManualBalanceWithoutDate", 4200, nullptr, 98500, "2026-03-09", true},
};

INSTANTIATE_TEST_SUITE_P(Accounts, AccountBalanceTest, testing::ValuesIn(balanceCases),
                         [](const testing::TestParamInfo<BalanceCase> &info) { return info.param.name; });

// The Bills account's own statement (current, ending 1234) closes on the
// 5th at £1,000.00; the household's savings statement (ending 3456) is
// saved with it. A later file gives a closing balance on the 8th and a row
// on the 10th: only a file of the account's own account moves the balance,
// as the same rule that chooses the anchors judges it.
struct LaterFileCase {
    const char *name;
    const char *kind;      // the kind its statement keeps; nullptr for none
    const char *ending;    // the ending it prints; nullptr for none
    bool saved = true;     // false: a file no saved statement holds
    bool fileKnown = true; // false: a row saved with no file at all
    bool own = false;      // whether the balance must count it as the account's own
};

void PrintTo(const LaterFileCase &c, std::ostream *out) { *out << c.name; }

class LaterFileBalance : public testing::TestWithParam<LaterFileCase> {};

SavedStatement savedStatement(const char *hash, const char *kind, const char *ending, qint64 transactions)
{
    SavedStatement statement;
    statement.file_hash = QString::fromLatin1(hash);
    statement.account = 1;
    statement.transaction_count = transactions;
    if (kind)
        statement.account_kind = QString::fromLatin1(kind);
    if (ending)
        statement.account_ending = QString::fromLatin1(ending);
    return statement;
}

TEST_P(LaterFileBalance, MovesTheBalanceOnlyForTheAccountsOwnStatements)
{
    const LaterFileCase &c = GetParam();
    std::vector<SavedStatement> statements = {savedStatement("own", "current", "1234", 30),
                                              savedStatement("saver", "savings", "3456", 2)};
    if (c.saved)
        statements.push_back(savedStatement("later", c.kind, c.ending, 2));
    Household household;
    household.items = {account(1, "Bills account", std::nullopt, std::nullopt, true)};
    household.anchors = {{1, 1, QStringLiteral("2026-03-05"), 100000, QStringLiteral("own")}};
    if (c.fileKnown)
        household.anchors.push_back({2, 1, QStringLiteral("2026-03-08"), 50000, QStringLiteral("later")});
    Transaction later = payment(1, "2026-03-10", -2500, 1);
    if (c.fileKnown)
        later.file_hash = QStringLiteral("later");
    household.transactions = {later};
    household.otherAccountFiles = filesOfOtherAccounts(statements, household);

    const Item bills = itemsWithDerivedFields(household, today).front();
    // A row of no file sits after the own statement's closing; a file of
    // the account's own sets a later closing, and its row follows it.
    const Pence anchor = c.own && c.fileKnown ? 50000 : 100000;
    EXPECT_EQ(bills.balance_anchor_amount, anchor);
    EXPECT_EQ(bills.balance, anchor + (c.own ? -2500 : 0));
    EXPECT_EQ(bills.balance_transaction_count, c.own ? 1 : 0);
    EXPECT_EQ(bills.balance_date, c.own ? QStringLiteral("2026-03-10") : QStringLiteral("2026-03-05"));
}

const LaterFileCase laterFileCases[] = {
    {"ItsNextStatement", "current", "1234", true, true, true},
    {"ItsExportOfNoStatedKind", nullptr, "1234", true, true, true},
    {"AFileThatPrintsNoEnding", nullptr, nullptr, true, true, true},
    {"ACurrentAccountThatPrintsNoEnding", "current", nullptr, true, true, true},
    {"TheCard", "card", nullptr, true, true, false},
    {"TheSavingsStatement", "savings", nullptr, true, true, false},
    {"ThePartnersAccount", nullptr, "5678", true, true, false},
    {"ThePartnersCurrentAccount", "current", "5678", true, true, false},
    // The savings account's export: no kind of its own, the savings
    // statement's ending.
    {"TheSavingsAccountsExport", nullptr, "3456", true, true, false},
    // Nothing shows these to be of another account: they count, as they
    // always did.
    {"AFileWithoutAStatement", nullptr, nullptr, false, true, true},
    {"ARowOfNoFile", nullptr, nullptr, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Accounts, LaterFileBalance, testing::ValuesIn(laterFileCases),
                         [](const testing::TestParamInfo<LaterFileCase> &info) { return info.param.name; });

// An instalment plan: 12 monthly payments of £100 on the 10th, total £1,200.
struct ObligationCase {
    const char *name;
    std::optional<Pence> paid;
    const char *paidThrough;
    Pence total;
    std::vector<Transaction> matched;
    QMap<QString, Pence> handEntries;
    const char *end;
    Pence recordedPaid;
    std::optional<Pence> remaining;
    std::optional<QString> finished;
    std::optional<qint64> paymentsLeft;
    std::optional<QString> expectedFinal;
    bool needsBaselineDate;
    QStringList alerts;
};

void PrintTo(const ObligationCase &c, std::ostream *out) { *out << c.name; }

class ObligationTest : public testing::TestWithParam<ObligationCase> {};

TEST_P(ObligationTest, TracksProgressAgainstTheTotal)
{
    const ObligationCase &c = GetParam();
    Household household;
    Item loan = bill(2, "Car loan", 10000, 10);
    loan.total = c.total;
    loan.paid = c.paid;
    if (c.paidThrough)
        loan.paid_through = QString::fromLatin1(c.paidThrough);
    if (!c.handEntries.isEmpty())
        loan.monthly_paid = c.handEntries;
    if (c.end)
        loan.end = QString::fromLatin1(c.end);
    household.items = {account(1, "Bills account", 0, QStringLiteral("2026-03-15"), true), loan};
    household.transactions = c.matched;
    const Item derived = itemsWithDerivedFields(household, today)[1];
    ASSERT_TRUE(derived.obligation.has_value());
    const Obligation &o = *derived.obligation;
    EXPECT_EQ(o.total, c.total);
    EXPECT_EQ(o.recorded_paid, c.recordedPaid);
    EXPECT_EQ(o.remaining, c.remaining);
    EXPECT_EQ(o.finished, c.finished);
    EXPECT_EQ(o.payments_left, c.paymentsLeft);
    EXPECT_EQ(o.expected_final, c.expectedFinal);
    EXPECT_EQ(o.needs_baseline_date, c.needsBaselineDate);
    EXPECT_EQ(o.alerts, c.alerts);
    ASSERT_TRUE(derived.payment_progress.has_value());
    EXPECT_EQ(derived.payment_progress->paid_to_date, c.recordedPaid);
    EXPECT_EQ(derived.payment_progress->remaining, c.remaining);
    EXPECT_EQ(derived.payment_progress->initial_total, c.total);
    EXPECT_EQ(derived.payment_progress->opening_complete, c.remaining.has_value());
    EXPECT_EQ(derived.payment_progress->as_of, QStringLiteral("2026-03-18"));
}

const QString enterOpening = QStringLiteral("Enter the amount paid before your saved statements, or 0 if none.");
const QString addBaseline = QStringLiteral("Add the date your opening paid amount runs up to.");

const ObligationCase obligationCases[] = {
    {"OpeningNotEnteredLeavesRemainingBlank", std::nullopt, nullptr, 120000,
     {payment(1, "2026-02-10", -10000, 1, 2)}, {}, nullptr, 10000, std::nullopt, std::nullopt, std::nullopt,
     std::nullopt, false, {enterOpening}},
    {"OpeningWithoutDateNeedsBaseline", 30000, nullptr, 120000, {payment(1, "2026-02-10", -10000, 1, 2)}, {},
     nullptr, 40000, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, {addBaseline}},
    // Baseline 2026-02-12: January's payment lies inside the opening figure,
    // February's hand entry too; only statement payments after the 12th add.
    {"BaselineMonthCountsOnlyPaymentsAfterIt", 30000, "2026-02-12", 120000,
     {payment(1, "2026-01-10", -10000, 1, 2), payment(2, "2026-02-10", -10000, 1, 2),
      payment(3, "2026-02-20", -10000, 1, 2), payment(4, "2026-03-10", -10000, 1, 2)},
     {{QStringLiteral("2026-02"), 10000}}, nullptr, 50000, 70000, std::nullopt, 7, QStringLiteral("2026-10-10"), false,
     {}},
    // This month's payment on the 10th is made, so the seven left start in
    // April and the last falls after the end date.
    {"LastPaymentAfterEndDateIsFlagged", 0, nullptr, 120000,
     {payment(1, "2026-03-10", -10000, 1, 2)}, {{QStringLiteral("2026-02"), 40000}}, "2026-09-30", 50000, 70000,
     std::nullopt, 7, QStringLiteral("2026-10-10"), false,
     {QStringLiteral("At the current amount the last payment falls after the end date 30/09/2026.")}},
    // Reached £1,200 with the hand entry dated at February's end, fell back
    // under it with a refund on 2 March and reached it again on the 10th:
    // finished is when it stayed reached.
    {"OverpaidIsFinishedAndAlerted", 100000, "2026-01-31", 120000,
     {payment(1, "2026-03-02", 500, 1, 2), payment(2, "2026-03-10", -10000, 1, 2)},
     {{QStringLiteral("2026-02"), 20000}}, nullptr, 129500, 0, QStringLiteral("2026-03-10"), 0, std::nullopt, false,
     {QStringLiteral("Recorded payments are £95.00 more than the total. Check the total and the linked payments.")}},
};

INSTANTIATE_TEST_SUITE_P(Bills, ObligationTest, testing::ValuesIn(obligationCases),
                         [](const testing::TestParamInfo<ObligationCase> &info) { return info.param.name; });

TEST(Obligation, WithoutRegularAmountAsksForIt)
{
    Household household;
    Item debt = bill(2, "Family loan", std::nullopt, std::nullopt);
    debt.total = 50000;
    debt.paid = 0;
    household.items = {debt};
    const Obligation o = *itemsWithDerivedFields(household, today)[0].obligation;
    EXPECT_EQ(o.remaining, 50000);
    EXPECT_FALSE(o.payments_left.has_value());
    EXPECT_FALSE(o.expected_final.has_value());
    EXPECT_EQ(o.alerts, QStringList{QStringLiteral("Add the regular payment amount to estimate the payments left.")});
}

TEST(PoundsText, GroupsThousandsAndKeepsTheSignInFront)
{
    EXPECT_EQ(poundsText(0), QStringLiteral("£0.00"));
    EXPECT_EQ(poundsText(5), QStringLiteral("£0.05"));
    EXPECT_EQ(poundsText(123456), QStringLiteral("£1,234.56"));
    EXPECT_EQ(poundsText(-123456789), QStringLiteral("-£1,234,567.89"));
    EXPECT_EQ(poundsText(100000000000000), QStringLiteral("£1,000,000,000,000.00"));
}

} // namespace
