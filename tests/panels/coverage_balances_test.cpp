/*
 * Checks how edits to account and pot balances become records to save, and the texts shown around
 * them. planBalanceSaves takes the stored accounts, drafts keyed by record id, an optional id to
 * confirm and a date, and gives back either the copies to send or one error. The fixed date
 * differs from the stored 2026-11-20, so a re-dated copy can be told from one that kept its date.
 * The other tests cover field texts, new pots and status lines.
 */
#include "coverage_balances.h"

#include "panel_records.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

const QDate today(2026, 11, 25);

// A bank account, one read-only balance of each sort, and two pots.
std::vector<Item> accounts()
{
    // A balance_source of "statements" or "unavailable" makes a balance read only; the accounts
    // given no source here are the ones that can be edited.
    Item fromStatements = account(2, QStringLiteral("Current"), 90000);
    fromStatements.balance_source = QStringLiteral("statements");
    Item unavailable = account(3, QStringLiteral("Card"), std::nullopt);
    unavailable.balance_source = QStringLiteral("unavailable");
    // The row text test picks records by position, so list[3] is the pot with id 4. Reordering
    // them changes what it checks.
    return {account(1, QStringLiteral("Bills"), 120000), fromStatements, unavailable,
            account(4, QStringLiteral("Savings Holiday"), 5000, 0), account(5, QStringLiteral("Car"), 0, 21)};
}

struct PlanCase {
    const char *name;
    BalanceDrafts drafts;
    // Id of an account whose balance is confirmed as it stands: it is sent with today's date even
    // without a draft.
    std::optional<qint64> confirm;
    // Each sent copy as "id:balance:date:name:purpose".
    QStringList sent;
    QString error;
};

void PrintTo(const PlanCase &c, std::ostream *out) { *out << c.name; }

// A dash stands for an absent value, which keeps a missing name apart from a blank one. The id is
// dereferenced, so the copy must have one.
QString describe(const Item &copy)
{
    // The last three texts go in through a single arg call, which substitutes them together, so a
    // percent sign and digit inside a name are not taken for a place marker.
    return QStringLiteral("%1:%2:%3:%4:%5")
        .arg(*copy.id)
        .arg(copy.balance ? QString::number(*copy.balance) : QStringLiteral("-"))
        .arg(copy.balance_date.value_or(QStringLiteral("-")), copy.name.value_or(QStringLiteral("-")),
             copy.funding_bill ? QString::number(*copy.funding_bill) : QStringLiteral("-"));
}

class BalanceSaves : public testing::TestWithParam<PlanCase> {};

TEST_P(BalanceSaves, SendsOnlyChangedHandEnteredAccounts)
{
    const PlanCase &c = GetParam();
    const auto plan = planBalanceSaves(accounts(), c.drafts, c.confirm, today);
    if (!c.error.isEmpty()) {
        ASSERT_TRUE(std::holds_alternative<AppError>(plan));
        EXPECT_EQ(std::get<AppError>(plan).message(), c.error);
        return;
    }
    // The streamed message is evaluated only when the assertion fails, which is when the variant
    // does hold an AppError.
    ASSERT_TRUE(std::holds_alternative<std::vector<Item>>(plan)) << std::get<AppError>(plan).what();
    QStringList sent;
    for (const Item &copy : std::get<std::vector<Item>>(plan))
        sent << describe(copy);
    EXPECT_EQ(sent, c.sent);
}

// Fills one map and leaves the others empty, as do the two helpers below, so each row edits one
// kind of field.
BalanceDrafts balances(QMap<qint64, QString> typed)
{
    BalanceDrafts drafts;
    drafts.balances = std::move(typed);
    return drafts;
}

BalanceDrafts names(QMap<qint64, QString> typed)
{
    BalanceDrafts drafts;
    drafts.names = std::move(typed);
    return drafts;
}

BalanceDrafts purposes(QMap<qint64, qint64> chosen)
{
    BalanceDrafts drafts;
    drafts.purposes = std::move(chosen);
    return drafts;
}

// Typed pounds become pence, so "1,300.5" is sent as 130050. A changed or confirmed balance takes
// today's date, while a new name or purpose keeps the old one. A bank account accepts -25 but a
// pot refuses -1, and one bad draft refuses the whole plan, even though the 10 typed for account 1
// is valid.
const PlanCase planCases[] = {
    {"nothingChangedSendsNothing", {}, std::nullopt, {}, ""},
    {"confirmReDatesAnUnchangedBalance", {}, 1, {"1:120000:2026-11-25:Bills:-"}, ""},
    {"changedBalanceIsReDated", balances({{1, "1,300.5"}}), std::nullopt, {"1:130050:2026-11-25:Bills:-"}, ""},
    {"bankAccountMayBeNegative", balances({{1, "-25"}}), std::nullopt, {"1:-2500:2026-11-25:Bills:-"}, ""},
    // The stored name is kept as it is: "Savings Holiday", not the field's text.
    {"purposeOnlyKeepsTheDate", purposes({{4, 21}}), std::nullopt, {"4:5000:2026-11-20:Savings Holiday:21"}, ""},
    {"typedNameIsTrimmedAndKeepsTheDate", names({{5, "  Car fund "}}), std::nullopt, {"5:0:2026-11-20:Car fund:21"}, ""},
    {"negativePotRefused", balances({{1, "10"}, {4, "-1"}}), std::nullopt, {}, "The pot balance cannot be negative."},
    {"emptyBalanceRefused", balances({{5, " "}}), std::nullopt, {}, "Enter a balance for Car."},
    {"blankPotNameRefused", names({{4, "   "}}), std::nullopt, {}, "Enter a name for each pot."},
    {"unreadableAmountRefused", balances({{1, "12.345"}}), std::nullopt, {},
     "Enter pounds with up to two decimal places."},
    // Validation runs in record order: the first account's problem wins.
    {"firstProblemWins", balances({{1, "x"}, {4, "-1"}}), std::nullopt, {},
     "Enter pounds with up to two decimal places."},
    // Balances kept from statements are never sent, even when confirmed.
    {"readOnlyNeverSent", balances({{2, "1.00"}}), 2, {}, ""},
};
INSTANTIATE_TEST_SUITE_P(Coverage, BalanceSaves, testing::ValuesIn(planCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoverageBalances, ANamelessAccountNeverGetsUntitledWritten)
{
    Item nameless = record(QStringLiteral("account"), 8);
    nameless.balance = 100;
    // The changed balance forces a copy to be sent. Its name must stay absent, since a display
    // fallback written here would be saved as real data.
    const auto plan = planBalanceSaves({nameless}, balances({{8, "2.00"}}), std::nullopt, today);
    ASSERT_TRUE(std::holds_alternative<std::vector<Item>>(plan));
    const std::vector<Item> &sent = std::get<std::vector<Item>>(plan);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].name.has_value());
    EXPECT_EQ(sent[0].balance, 200);
}

TEST(CoverageBalances, RowTextsFollowTheRecordAndWhatWasTyped)
{
    const std::vector<Item> list = accounts();
    // The stored "Savings Holiday" shows without its first word, while a draft replaces the stored
    // name altogether.
    EXPECT_EQ(potNameText(list[3], {}), QStringLiteral("Holiday"));
    EXPECT_EQ(potNameText(list[3], names({{4, "Trips"}})), QStringLiteral("Trips"));
    EXPECT_EQ(balanceText(list[0], {}), QStringLiteral("1200.00"));
    // A draft is shown as typed: "12.5" is not reformatted to "12.50".
    EXPECT_EQ(balanceText(list[0], balances({{1, "12.5"}})), QStringLiteral("12.5"));
    EXPECT_EQ(balanceDateLine(list[1]), QStringLiteral("Calculated through 2026-11-20"));
    Item undated = list[2];
    undated.balance_date.reset();
    EXPECT_EQ(balanceDateLine(undated), QStringLiteral("Updated date not set"));
    EXPECT_TRUE(readOnlyBalance(list[1]));
    EXPECT_TRUE(readOnlyBalance(list[2]));
    EXPECT_FALSE(readOnlyBalance(list[0]));
}

struct PotCase {
    const char *name;
    QString typedName;
    QString amount;
    std::optional<Pence> balance;
    QString error;
};

void PrintTo(const PotCase &c, std::ostream *out) { *out << c.name; }

class NewPot : public testing::TestWithParam<PotCase> {};

TEST_P(NewPot, NeedsANameAndABalanceOfZeroOrMore)
{
    const PotCase &c = GetParam();
    const auto pot = newPotRecord(c.typedName, c.amount, 21, today);
    if (!c.error.isEmpty()) {
        ASSERT_TRUE(std::holds_alternative<AppError>(pot));
        EXPECT_EQ(std::get<AppError>(pot).message(), c.error);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Item>(pot));
    const Item &made = std::get<Item>(pot);
    EXPECT_FALSE(made.id.has_value());
    EXPECT_EQ(made.kind, QStringLiteral("account"));
    EXPECT_EQ(made.name, QStringLiteral("Rainy day"));
    EXPECT_EQ(made.active, true);
    EXPECT_EQ(made.balance, c.balance);
    EXPECT_EQ(made.balance_date, QStringLiteral("2026-11-25"));
    // The caller passes no bank, so newPotRecord has to fill this in itself.
    EXPECT_EQ(made.pot_bank, QStringLiteral("Savings"));
    EXPECT_EQ(made.funding_bill, 21);
    EXPECT_FALSE(made.is_primary.has_value());
}

// Defined before potCases, which copies it during initialisation. A blank name, an empty amount
// and a negative amount share this text, while an unreadable amount keeps its own message.
const QString potNeeded = QStringLiteral("Enter a pot name and a balance of zero or more.");
const PotCase potCases[] = {
    {"zeroAccepted", " Rainy day ", "0", 0, ""},
    {"amountAccepted", "Rainy day", "£1,000", 100000, ""},
    {"blankName", "  ", "10", std::nullopt, potNeeded},
    {"emptyAmount", "Rainy day", "", std::nullopt, potNeeded},
    {"negativeAmount", "Rainy day", "-1", std::nullopt, potNeeded},
    {"unreadableAmount", "Rainy day", "1.234", std::nullopt, "Enter pounds with up to two decimal places."},
};
INSTANTIATE_TEST_SUITE_P(Coverage, NewPot, testing::ValuesIn(potCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoverageBalances, LinesAndTones)
{
    // The first text wins over the second, and the standing hint appears only when both are empty.
    EXPECT_EQ(coverageStatus(QStringLiteral("Oops"), QStringLiteral("Saved")).text, QStringLiteral("Oops"));
    EXPECT_EQ(coverageStatus(QString(), QStringLiteral("Saved · shortfall updated")).text,
              QStringLiteral("Saved · shortfall updated"));
    EXPECT_EQ(coverageStatus(QString(), QString()).text,
              QStringLiteral("Edit an amount here. Press Return, leave the field or choose Done to save."));

    // The flag adds the plus sign, even after the dash that stands for an unknown amount.
    EXPECT_EQ(extraBeyondPots(std::nullopt, true).text, QStringLiteral("Next 30 days · extra beyond pots: —+"));
    EXPECT_EQ(extraBeyondPots(0, false).text, QStringLiteral("Next 30 days · extra beyond pots: £0.00"));
    EXPECT_EQ(extraBeyondPots(0, false).tone.red, palette::green.red);
    EXPECT_EQ(extraBeyondPots(4550, true).text, QStringLiteral("Next 30 days · extra beyond pots: £45.50+"));
    EXPECT_EQ(extraBeyondPots(4550, true).tone.red, palette::coral.red);
    EXPECT_EQ(fundsDueLine(std::nullopt), QString());
    EXPECT_EQ(fundsDueLine(QStringLiteral("2026-12-01")), QStringLiteral("Have the funds available before 2026-12-01."));
}

} // namespace
