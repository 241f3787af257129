/*
 * Builds small households around one fixed date and checks what beforePayday makes of them: the
 * next income, the bills kept back until then, the buffer, and what is left or short. payday()
 * supplies the usual household, and tests alter its balance, items or balance date before a
 * PlanBook wraps it. Plain tests check the figures, while the parameterised suite checks the
 * messages given when a detail is missing or out of date.
 */
#include "forecast/before_payday.h"
#include "household_fixtures.h"

#include <gtest/gtest.h>

namespace {

const QDate today = day("2026-03-18");

Household payday(Pence balance = 100000, const char *balanceDate = "2026-03-12")
{
    Household household;
    // Day 21 falls before payday, yet this bill stays out of the expected 10500 because another
    // bank pays it.
    Item otherBankBill = bill(7, "Car insurance", 5000, 21);
    otherBankBill.payment_account = QStringLiteral("Other bank");
    Item allocation;
    allocation.id = 9;
    allocation.kind = QStringLiteral("allocation");
    allocation.amount = 20000;
    Item settings;
    settings.id = 10;
    settings.kind = QStringLiteral("settings");
    settings.buffer = 10000;
    // Later tests reach into this list by position: 0 is the joint account and 5 the salary. An
    // entry inserted before either would shift those edits onto the wrong item, so append new
    // ones.
    household.items = {account(1, "Joint", balance, QString::fromLatin1(balanceDate), true),
                       bill(2, "Rent", 90000, 1),
                       bill(3, "Energy", 8000, 14),  // after the balance date: overdue, still kept back
                       bill(4, "Phone", 2500, 25),   // on payday: it may leave first
                       bill(5, "Gym", 3000, 26),     // after payday
                       income(6, "Salary", 250000, 25),
                       otherBankBill,
                       bill(8, "Water", 3000, 11),   // on or before the balance date
                       allocation,
                       settings};
    return household;
}

// Energy 8000 and phone 2500 make the 10500 reserved; the allocation 20000 and the settings buffer
// 10000 make the 30000. 100000 - 10500 - 30000 leaves 59500.
TEST(BeforePayday, KeepsBackBillsUpToAndIncludingPayday)
{
    const std::optional<BeforePaydayResult> answer = beforePayday(PlanBook(payday(), today));
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ready);
    EXPECT_EQ(answer->reasons, QStringList{});
    EXPECT_EQ(answer->next_date, QStringLiteral("2026-03-25"));
    EXPECT_EQ(answer->payer, QStringLiteral("Salary"));
    EXPECT_EQ(answer->balance, 100000);
    EXPECT_EQ(answer->reserved, 10500);
    EXPECT_EQ(answer->buffer, 30000);
    EXPECT_EQ(answer->shortfall, 0);
    EXPECT_EQ(answer->safe, 59500);
}

// The same 40500 is kept back from a balance of 40000, so 500 is missing and safe must be empty,
// not negative.
TEST(BeforePayday, ShortfallWhenTheBalanceDoesNotCoverWhatIsKeptBack)
{
    const BeforePaydayResult answer = *beforePayday(PlanBook(payday(40000), today));
    EXPECT_TRUE(answer.ready);
    EXPECT_EQ(answer.shortfall, 500);
    EXPECT_FALSE(answer.safe.has_value());
}

TEST(BeforePayday, ReceivedIncomeIsNotNextAndLaterBillsAreKeptBack)
{
    Household household = payday();
    // March's payment equals the full salary of 250000, which moves the next income to 25 April.
    // The window then takes in March's gym on the 26th but not April's.
    household.items[5].monthly_paid = QMap<QString, Pence>{{QStringLiteral("2026-03"), 250000}};
    const BeforePaydayResult answer = *beforePayday(PlanBook(household, today));
    EXPECT_EQ(answer.next_date, QStringLiteral("2026-04-25"));
    // March: energy, phone, gym; April: rent, water, energy, phone.
    EXPECT_EQ(answer.reserved, 8000 + 2500 + 3000 + 90000 + 3000 + 8000 + 2500);
}

TEST(BeforePayday, OnTheSameDayTheLargerIncomeThenTheOlderRecordIsNext)
{
    Household household = payday();
    household.items.push_back(income(11, "Lodger", 40000, 25));
    household.items.push_back(income(12, "Child benefit", 250000, 25));
    // Salary and Child benefit tie at 250000, ahead of Lodger's 40000; the salary wins with id 6
    // against 12.
    EXPECT_EQ(beforePayday(PlanBook(household, today))->payer, QStringLiteral("Salary"));
    household.items[5].amount = 30000;
    EXPECT_EQ(beforePayday(PlanBook(household, today))->payer, QStringLiteral("Child benefit"));
}

struct ReasonCase {
    const char *name;
    Household household;
    QStringList reasons;
};

void PrintTo(const ReasonCase &c, std::ostream *out) { *out << c.name; }

class BeforePaydayReasonTest : public testing::TestWithParam<ReasonCase> {};

TEST_P(BeforePaydayReasonTest, SaysWhichFiguresToCheckFirst)
{
    const ReasonCase &c = GetParam();
    const BeforePaydayResult answer = *beforePayday(PlanBook(c.household, today));
    EXPECT_EQ(answer.reasons, c.reasons);
    EXPECT_EQ(answer.ready, c.reasons.isEmpty());
    if (!answer.ready) {
        EXPECT_FALSE(answer.safe || answer.shortfall);
    }
}

Household edited(Household household, const std::function<void(std::vector<Item> &)> &change)
{
    change(household.items);
    return household;
}

// Reasons are compared whole and in order. Seen from the 18th, a balance of 12 March passes, one
// of 1 March is stale, and one of 19 March is already in the future.
const ReasonCase reasonCases[] = {
    {"ReadyWithEverythingInPlace", payday(), {}},
    {"NoPrimaryAccount",
     edited(payday(), [](std::vector<Item> &items) {
         items[0].is_primary.reset();
         items.push_back(account(20, "Current", 5, QStringLiteral("2026-03-17")));
     }),
     {QStringLiteral("Choose which bank account your bills are paid from.")}},
    {"NoBalance", edited(payday(), [](std::vector<Item> &items) { items[0].balance.reset(); }),
     {QStringLiteral("Confirm today’s balance of Joint.")}},
    {"StaleBalance", payday(100000, "2026-03-01"),
     {QStringLiteral("The balance of Joint is from 1 March 2026. Confirm today’s balance.")}},
    {"FutureBalance", payday(100000, "2026-03-19"), {QStringLiteral("The balance date of Joint is in the future.")}},
    {"NoIncomeAhead", edited(payday(), [](std::vector<Item> &items) { items[5].active = false; }),
     {QStringLiteral("Add the income you expect next, with its date.")}},
    {"BillDetailsByName",
     edited(payday(),
            [](std::vector<Item> &items) {
                // This bill has an amount but is weekly and undated, and the expected list asks
                // for both its amount and its date.
                items.push_back(bill(21, "Window cleaner", 1500, std::nullopt, QStringLiteral("weekly")));
                items.push_back(bill(22, "Council tax", std::nullopt, 1));
                // Both details are missing here, yet no reason is expected because another bank
                // pays the bill.
                Item elsewhere = bill(23, "Allotment", std::nullopt, std::nullopt);
                elsewhere.payment_account = QStringLiteral("Other bank");
                items.push_back(elsewhere);
            }),
     {QStringLiteral("Add the amount for Council tax."), QStringLiteral("Add the amount for Window cleaner."),
      QStringLiteral("Add the payment date for Window cleaner.")}},
};

// Case names become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Reasons, BeforePaydayReasonTest, testing::ValuesIn(reasonCases),
                         [](const testing::TestParamInfo<ReasonCase> &info) { return info.param.name; });

TEST(BeforePayday, NoAnswerWithoutAnyAccountBillOrIncome)
{
    Household household;
    Item settings;
    settings.id = 1;
    settings.kind = QStringLiteral("settings");
    Item deletedBill = bill(2, "Old", 100, 1);
    // An inactive bill counts as absent, which leaves nothing to answer about until the income is
    // added below.
    deletedBill.active = false;
    household.items = {settings, deletedBill};
    EXPECT_FALSE(beforePayday(PlanBook(household, today)).has_value());
    household.items.push_back(income(3, "Salary", 100, 25));
    EXPECT_TRUE(beforePayday(PlanBook(household, today)).has_value());
}

} // namespace
