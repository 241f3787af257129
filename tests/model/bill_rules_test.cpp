/*
 * Tests the rules that give a bill its category, subscription mark, payment source, row status and
 * dated payments. Rules with several inputs run as parameterised tests over a table, so a further
 * case is one more table row; plain tests take the category order and the calls made without an
 * item or a snapshot. Status cases join a plan row to a snapshot item by id, and that item's
 * payment account then leads to the account whose balance date is checked. Schedule cases need
 * only a plan row.
 */
#include "bill_rules.h"
#include "item_of.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <ostream>

// Kept outside the unnamed namespace because googletest finds PrintTo by argument-dependent
// lookup, in the namespace of the printed type. Inside it, a failed schedule comparison would no
// longer print date and amount through this function.
void PrintTo(const ScheduledPayment &payment, std::ostream *out)
{
    *out << payment.date.toStdString() << ": " << payment.amount;
}

namespace {

Item bill(const char *name)
{
    // A null title becomes an item with no name at all. Passing the null pointer to fromUtf8 would
    // instead give an optional that holds a null string, which is a different input to the rules.
    return itemOf(QStringLiteral("bill"), std::nullopt,
                  name ? std::optional(QString::fromUtf8(name)) : std::nullopt);
}

struct CategoryCase {
    // Becomes the last part of the test's name, so it must be unique within its table and use only
    // letters, digits and underscores; googletest rejects anything else at start-up. The same
    // holds for the other case tables.
    const char *name;
    const char *title; // nullptr: untitled
    std::optional<QString> stored;
    std::optional<bool> subscription;
    const char *category;
};

class CategoryForTest : public testing::TestWithParam<CategoryCase> {};

TEST_P(CategoryForTest, PrefersAnExactStoredCategoryThenTitleKeywords)
{
    const CategoryCase &c = GetParam();
    Item item = bill(c.title);
    item.category = c.stored;
    item.subscription = c.subscription;
    EXPECT_EQ(categoryFor(item), QString::fromUtf8(c.category));
}

// Keywords match anywhere in the title, even inside a word: "contract" contains "rac" and gives
// Transport, and "Spring" contains "ring". When several groups match, Transport beats Finance and
// Finance beats Household, so "Car insurance loan" is Transport. The subscription flag counts only
// once the keywords have found nothing: Gym with the flag is a subscription, while Energy with it
// stays Household.
const CategoryCase categoryCases[] = {
    {"storedWinsOverKeywords", "Council tax", QStringLiteral("Transport"), std::nullopt, "Transport"},
    {"storedInOtherCaseIgnored", "Council tax", QStringLiteral("transport"), std::nullopt, "Household"},
    {"emptyStoredIgnored", "Netflix", QStringLiteral(""), std::nullopt, "Subscriptions & leisure"},
    {"racInsideWord", "Phone contract", std::nullopt, std::nullopt, "Transport"},
    {"transportBeforeFinance", "Car insurance loan", std::nullopt, std::nullopt, "Transport"},
    {"financeBeforeHousehold", "Mortgage and water", std::nullopt, std::nullopt, "Finance"},
    {"caseInsensitiveTitle", "TESCO BANK card", std::nullopt, std::nullopt, "Finance"},
    {"household", "British Gas", std::nullopt, std::nullopt, "Household"},
    {"ringInsideWord", "Spring clean", std::nullopt, std::nullopt, "Subscriptions & leisure"},
    {"subscriptionFlag", "Gym", std::nullopt, true, "Subscriptions & leisure"},
    {"keywordBeatsSubscriptionFlag", "Energy", std::nullopt, true, "Household"},
    {"untitled", nullptr, std::nullopt, std::nullopt, "Other"},
    {"noKeyword", "Window cleaner", std::nullopt, false, "Other"},
};

INSTANTIATE_TEST_SUITE_P(BillRules, CategoryForTest, testing::ValuesIn(categoryCases),
    [](const auto &info) { return std::string(info.param.name); });

// Order matters here as well as content. It is not the order in which keywords are tried:
// Household leads this list, yet loses to Finance for the title "Mortgage and water".
TEST(BillCategories, AreInDisplayOrder)
{
    const QStringList expected{QStringLiteral("Household"), QStringLiteral("Transport"),
        QStringLiteral("Finance"), QStringLiteral("Subscriptions & leisure"), QStringLiteral("Other")};
    EXPECT_EQ(billCategories(), expected);
}

struct SubscriptionCase {
    const char *name;
    const char *title;
    // Three states: true and false both settle the answer, and only an unset flag lets the title
    // decide.
    std::optional<bool> flag;
    bool subscription;
};

class SubscriptionServiceTest : public testing::TestWithParam<SubscriptionCase> {};

TEST_P(SubscriptionServiceTest, UsesTheFlagElseTitleKeywords)
{
    Item item = bill(GetParam().title);
    item.subscription = GetParam().flag;
    EXPECT_EQ(subscriptionService(&item), GetParam().subscription);
}

// "Ring" is stricter here than in categoryFor: after trimming it must be the whole first word, so
// "Ring doorbell plan" counts while "A spring service" and "Ringtones" do not. The flag also ranks
// differently, since false overrules the Netflix keyword here.
const SubscriptionCase subscriptionCases[] = {
    {"ringWithSpaces", "  Ring \n", std::nullopt, true},
    {"ringFirstWord", "Ring doorbell plan", std::nullopt, true},
    {"ringLaterInTitle", "A spring service", std::nullopt, false},
    {"ringPrefixOfWord", "Ringtones", std::nullopt, false},
    {"keyword", "Apple Storage 200GB", std::nullopt, true},
    {"flagNoBeatsKeyword", "Netflix", false, false},
    {"flagYesWithoutKeyword", "Gym", true, true},
    {"noKeyword", "Council tax", std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(BillRules, SubscriptionServiceTest, testing::ValuesIn(subscriptionCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SubscriptionService, NoItemIsNotASubscription)
{
    EXPECT_FALSE(subscriptionService(nullptr));
}

struct SourceCase {
    const char *name;
    std::optional<QString> account;
    std::optional<QString> method;
    std::optional<bool> switchPending;
    // Also true when the account is unset or "Unknown": a bill is taken to come from the primary
    // account until another one is named.
    bool fromPrimary;
    const char *source;
};

class PaymentAccountTest : public testing::TestWithParam<SourceCase> {};

TEST_P(PaymentAccountTest, FundingAndSourceText)
{
    const SourceCase &c = GetParam();
    Item item = bill("Water");
    item.payment_account = c.account;
    item.payment_method = c.method;
    item.switch_to_primary = c.switchPending;
    EXPECT_EQ(fundsFromPrimary(&item), c.fromPrimary);
    // The expected text joins its parts with a middle dot, which is not ASCII, so it has to be
    // decoded as UTF-8 to compare equal.
    EXPECT_EQ(paymentSource(&item), QString::fromUtf8(c.source));
}

// Parts that are not known are left out together with their separator: "Other" with no method
// gives just "Other", and an "Unknown" method is dropped like an unset one. The pending switch
// comes last, and still appears when there is no method.
const SourceCase sourceCases[] = {
    {"allUnset", std::nullopt, std::nullopt, std::nullopt, true, "Account not confirmed"},
    {"billsAccountFull", QStringLiteral("Bills account"), QStringLiteral("Direct Debit"), true, true,
        "Bills account · Direct Debit · Bills account switch pending"},
    {"unknownBoth", QStringLiteral("Unknown"), QStringLiteral("Unknown"), false, true, "Account not confirmed"},
    {"otherBankCard", QStringLiteral("Other bank"), QStringLiteral("Card"), std::nullopt, false, "Other bank · Card"},
    {"otherUnknownMethod", QStringLiteral("Other"), std::nullopt, std::nullopt, false, "Other"},
    {"switchWithoutMethod", std::nullopt, std::nullopt, true, true,
        "Account not confirmed · Bills account switch pending"},
};

INSTANTIATE_TEST_SUITE_P(BillRules, PaymentAccountTest, testing::ValuesIn(sourceCases),
    [](const auto &info) { return std::string(info.param.name); });

// A missing item and an item without an account read differently: "Account not set" here, "Account
// not confirmed" in the table above.
TEST(PaymentAccount, NoItemCountsAsBillsAccountButHasNoSource)
{
    EXPECT_TRUE(fundsFromPrimary(nullptr));
    EXPECT_EQ(paymentSource(nullptr), QStringLiteral("Account not set"));
}

// One snapshot on 2026-11-25 holding the bills behind the status rows: each
// case names the row it judges and how the accounts look.
enum class Accounts { none, primaryWithoutBalanceDate, primaryNotPrimary, primaryUpToDate, namedBehind, namedUpToDate };

// Items 7, 8 and 9 are the same in every snapshot; only the account added after them varies.
// Status rows refer to those ids, so changing one here turns its rows into the case of a row
// without an item.
Snapshot snapshotWith(Accounts accounts)
{
    Snapshot snapshot;
    snapshot.today = QStringLiteral("2026-11-25");

    Item billsPaid = bill("Council tax");
    billsPaid.id = 7;
    billsPaid.payment_account = QStringLiteral("Bills account");
    // Deleted items still count for the row lookup.
    billsPaid.active = false;
    Item otherBank = bill("Gym");
    otherBank.id = 8;
    // Must equal the account name given in the named cases below, as this bill finds its account
    // by name and not through the primary flag.
    otherBank.payment_account = QStringLiteral("Savings");
    Item unconfirmed = bill("Phone");
    unconfirmed.id = 9;
    unconfirmed.payment_account = QStringLiteral("Unknown");
    snapshot.items = {billsPaid, otherBank, unconfirmed};

    Item account;
    account.kind = QStringLiteral("account");
    account.id = 1;
    switch (accounts) {
    case Accounts::none:
        break;
    case Accounts::primaryWithoutBalanceDate:
        account.is_primary = true;
        snapshot.items.push_back(account);
        break;
    // Carries the right name and a balance date late enough to cover every past date, but not the
    // primary flag. The expected "Needs statement" therefore shows that the flag, and not the
    // name, picks the account for item 7.
    case Accounts::primaryNotPrimary:
        account.is_primary = false;
        account.name = QStringLiteral("Bills account");
        account.balance_date = QStringLiteral("2026-11-30");
        snapshot.items.push_back(account);
        break;
    case Accounts::primaryUpToDate:
        account.is_primary = true;
        account.balance_date = QStringLiteral("2026-11-20");
        snapshot.items.push_back(account);
        break;
    case Accounts::namedBehind:
    case Accounts::namedUpToDate:
        account.name = QStringLiteral("Savings");
        // The two dates lie either side of the boundary. The last due date is 2026-11-20, so a
        // balance of the 19th is behind, and one of the 20th already covers it.
        account.balance_date = QString::fromUtf8(accounts == Accounts::namedBehind ? "2026-11-19" : "2026-11-20");
        snapshot.items.push_back(account);
        break;
    }
    return snapshot;
}

struct StatusCase {
    const char *name;
    PlanRow row;
    Accounts accounts;
    const char *status;
};

PlanRow row(qint64 id, const char *kind, std::optional<Pence> planned, std::optional<Pence> paid,
    QStringList dates, std::optional<QString> status = std::nullopt)
{
    PlanRow r;
    r.id = id;
    r.kind = QString::fromUtf8(kind);
    r.planned = planned;
    r.paid = paid;
    r.dates = std::move(dates);
    r.status = std::move(status);
    return r;
}

// The later date comes first on purpose. Code that took the final entry as the last due date would
// use 2026-11-01, and a balance of 2026-11-19 would wrongly seem to cover it. These lists must
// stay above the table that copies them, because globals in one file are built in order of
// definition.
const QStringList past{QStringLiteral("2026-11-20"), QStringLiteral("2026-11-01")};
const QStringList onToday{QStringLiteral("2026-11-25")};
const QStringList future{QStringLiteral("2026-11-26")};

class RowPaymentStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(RowPaymentStatusTest, GivesTheFirstRuleThatHolds)
{
    // With the 2001 date in use, every due date would lie ahead and the past rows would come out
    // as "Upcoming" or "Expected".
    const Snapshot snapshot = snapshotWith(GetParam().accounts);
    // The snapshot's day decides; a device date far from it changes nothing.
    EXPECT_EQ(rowPaymentStatus(GetParam().row, &snapshot, QDate(2001, 1, 1)), QString::fromUtf8(GetParam().status));
}

// The rows follow the order of the rules. A status from the service wins even over a planned
// amount of 0, then come the missing and zero amounts, then what was paid: 60 against 50 is
// "Paid", 20 against 50 is "Part paid" whatever the dates. Dates come next, and the account is
// consulted only for an unpaid row whose date has arrived. There, an unknown item or account gives
// "Needs checking", and a known one "Needs statement" or "Payment not found".
const StatusCase statusCases[] = {
    {"serviceStatusWins", row(7, "bill", 0, std::nullopt, {}, QStringLiteral("Skipped")), Accounts::none, "Skipped"},
    {"emptyServiceStatusWins", row(7, "bill", std::nullopt, std::nullopt, {}, QStringLiteral("")), Accounts::none, ""},
    {"noPlannedAmount", row(7, "bill", std::nullopt, 100, past), Accounts::none, "Needs details"},
    {"zeroPlanned", row(7, "bill", 0, std::nullopt, past), Accounts::none, "No payment due"},
    {"billPaidInFull", row(7, "bill", 50, 60, past), Accounts::none, "Paid"},
    {"incomeReceived", row(7, "income", 50, 50, past), Accounts::none, "Received"},
    {"partPaid", row(7, "bill", 50, 20, past), Accounts::none, "Part paid"},
    {"noDates", row(7, "bill", 50, std::nullopt, {}), Accounts::none, "Needs date"},
    {"billUpcoming", row(7, "bill", 50, 0, future), Accounts::none, "Upcoming"},
    {"incomeExpected", row(7, "income", 50, std::nullopt, future), Accounts::none, "Expected"},
    {"dueTodayIsNotUpcoming", row(7, "bill", 50, 0, onToday), Accounts::none, "Needs statement"},
    {"rowWithoutItem", row(99, "bill", 50, std::nullopt, past), Accounts::primaryUpToDate, "Needs checking"},
    {"accountUnknown", row(9, "bill", 50, std::nullopt, past), Accounts::primaryUpToDate, "Needs checking"},
    {"noPrimaryAccount", row(7, "bill", 50, std::nullopt, past), Accounts::primaryNotPrimary, "Needs statement"},
    {"primaryWithoutBalanceDate", row(7, "bill", 50, std::nullopt, past), Accounts::primaryWithoutBalanceDate,
        "Needs statement"},
    {"statementCoversLastDate", row(7, "bill", 50, std::nullopt, past), Accounts::primaryUpToDate,
        "Payment not found"},
    {"namedAccountBehind", row(8, "bill", 50, std::nullopt, past), Accounts::namedBehind, "Needs statement"},
    {"namedAccountOnLastDate", row(8, "bill", 50, std::nullopt, past), Accounts::namedUpToDate, "Payment not found"},
};

INSTANTIATE_TEST_SUITE_P(BillRules, RowPaymentStatusTest, testing::ValuesIn(statusCases),
    [](const auto &info) { return std::string(info.param.name); });

// The same row is judged on two days. The day before it is due it is upcoming; on the day itself
// the account matters, and with no snapshot there is none to look up.
TEST(RowPaymentStatus, WithoutSnapshotUsesTheGivenTodayAndCannotCheckTheAccount)
{
    const PlanRow due = row(7, "bill", 50, std::nullopt, future);
    EXPECT_EQ(rowPaymentStatus(due, nullptr, QDate(2026, 11, 25)), QStringLiteral("Upcoming"));
    EXPECT_EQ(rowPaymentStatus(due, nullptr, QDate(2026, 11, 26)), QStringLiteral("Needs checking"));
}

struct ScheduleCase {
    const char *name;
    PlanRow row;
    // True asks for what is still owed on each date, false for the full schedule with payments
    // ignored.
    bool unpaid;
    std::vector<ScheduledPayment> expected;
};

PlanRow scheduleRow(std::optional<Pence> planned, std::optional<Pence> paid, QStringList dates,
    std::optional<std::vector<Pence>> unpaid = std::nullopt, std::optional<Pence> left = std::nullopt)
{
    PlanRow r = row(1, "bill", planned, paid, std::move(dates));
    r.unpaid = std::move(unpaid);
    r.left = left;
    return r;
}

// Deliberately out of order, so a schedule that kept the row's own order would fail.
const QStringList threeDates{QStringLiteral("2026-11-15"), QStringLiteral("2026-11-01"), QStringLiteral("2026-11-08")};
const QString d1 = QStringLiteral("2026-11-01");
const QString d8 = QStringLiteral("2026-11-08");
const QString d15 = QStringLiteral("2026-11-15");

class RowScheduleTest : public testing::TestWithParam<ScheduleCase> {};

TEST_P(RowScheduleTest, GivesDatedPaymentsInDateOrder)
{
    EXPECT_EQ(rowSchedule(GetParam().row, GetParam().unpaid), GetParam().expected);
}

// Splitting 100 over three dates gives 34, 33 and 33. With 50 paid, the first 34 clears d1 and the
// other 16 leaves 17 on d8. Without a planned amount the total is what is left: 20 splits into 7,
// 7 and 6, and 10 paid leaves 0, 4 and 6. Paying too much stops at zero on each date. A list of
// unpaid amounts is used only for the unpaid schedule, and only if it has one amount per date.
const ScheduleCase scheduleCases[] = {
    {"noDates", scheduleRow(100, 0, {}), true, {}},
    {"paidTakenOffEarliestDates", scheduleRow(100, 50, threeDates), true, {{d1, 0}, {d8, 17}, {d15, 33}}},
    {"fullScheduleOddPenceFirst", scheduleRow(100, 50, threeDates), false, {{d1, 34}, {d8, 33}, {d15, 33}}},
    {"unpaidListPairsWithSortedDates", scheduleRow(100, 0, threeDates, std::vector<Pence>{5, 6, 7}), true,
        {{d1, 5}, {d8, 6}, {d15, 7}}},
    {"shortUnpaidListIgnored", scheduleRow(90, 0, threeDates, std::vector<Pence>{5, 6}), true,
        {{d1, 30}, {d8, 30}, {d15, 30}}},
    {"unpaidListIgnoredForFullSchedule", scheduleRow(90, 0, threeDates, std::vector<Pence>{5, 6, 7}), false,
        {{d1, 30}, {d8, 30}, {d15, 30}}},
    {"leftWhenNoPlanned", scheduleRow(std::nullopt, 10, threeDates, std::nullopt, 20), true,
        {{d1, 0}, {d8, 4}, {d15, 6}}},
    {"nothingKnown", scheduleRow(std::nullopt, std::nullopt, {d1}), true, {{d1, 0}}},
    {"overpaid", scheduleRow(100, 500, threeDates), true, {{d1, 0}, {d8, 0}, {d15, 0}}},
    // A credit keeps its shares, with the odd penny on the earliest date, so
    // they add up to the total whichever list is asked for.
    {"negativeTotalFull", scheduleRow(-100, 0, threeDates), false, {{d1, -34}, {d8, -33}, {d15, -33}}},
    {"negativeTotalUnpaid", scheduleRow(-100, 0, threeDates), true, {{d1, -34}, {d8, -33}, {d15, -33}}},
    // A refund recorded as a negative payment takes nothing off.
    {"negativePaid", scheduleRow(90, -20, threeDates), true, {{d1, 30}, {d8, 30}, {d15, 30}}},
};

INSTANTIATE_TEST_SUITE_P(BillRules, RowScheduleTest, testing::ValuesIn(scheduleCases),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
