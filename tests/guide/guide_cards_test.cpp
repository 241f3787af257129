// The guide's cards worked out from records: today's due and review lists,
// changes and renewals, shared costs, and the before-payday texts.

#include "guide_cards.h"
#include "item_of.h"
#include "payday_answer.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-built records to the card and text functions and compares the results as plain text,
// with no Store or engine running. `bill`, `row` and `snapshotOn` fill in the least a case needs,
// and each test then sets the few fields it is about. Money goes in as whole pence and dates as
// year-first text, while the expected texts hold pounds and day-first dates. `s` turns a QString
// into a std::string, so a failed comparison prints readable text.
std::string s(const QString &text) { return text.toStdString(); }

Item bill(qint64 id, const QString &name)
{
    Item b = itemOf(QStringLiteral("bill"), id, name);
    b.payment_account = QStringLiteral("Bills account");
    return b;
}

// The three amounts are optional because a missing figure and a zero are different inputs. The due
// test passes 0 for `left` on a bill paid in full; the contribution test passes no `left` at all,
// to reach the fallback to the record.
PlanRow row(qint64 id, const QString &name, QStringList dates, std::optional<Pence> planned, std::optional<Pence> paid,
            std::optional<Pence> left, const QString &kind = QStringLiteral("bill"))
{
    PlanRow r;
    r.id = id;
    r.kind = kind;
    r.name = name;
    r.dates = std::move(dates);
    r.planned = planned;
    r.paid = paid;
    r.left = left;
    return r;
}

Snapshot snapshotOn(const QString &today, std::vector<Item> items)
{
    Snapshot snapshot;
    snapshot.today = today;
    snapshot.items = std::move(items);
    return snapshot;
}

// The device's own date, handed to `todayItems` beside the engine's day. Both TodayItems tests
// keep the two on 14 November 2026, so a change to one needs the same change to the other.
const QDate deviceToday(2026, 11, 14);

TEST(TodayItems, DueRowsAreUnpaidBillsWhoseDateHasCome)
{
    const std::vector<Item> bills = {bill(1, "Rent"), bill(2, "Water"), bill(3, "Gym"), bill(4, "Energy")};
    const Snapshot snapshot = snapshotOn("2026-11-14", bills);
    const std::vector<PlanRow> rows = {
        row(1, "Rent", {"2026-11-01"}, 90000, 0, 90000),         // earlier this month: still due
        row(2, "Water", {"2026-11-20"}, 3000, 0, 3000),          // later: not yet
        row(3, "Gym", {}, 2000, 0, 2000),                        // no dates: due today
        row(4, "Energy", {"2026-11-02"}, 8000, 8000, 0),         // paid
        row(5, "Gone", {"2026-11-03"}, 1000, 0, 1000),           // no current bill: counts, no card
        row(6, "Salary", {"2026-11-01"}, 200000, 0, 200000, "income"),
    };
    // Rows and cards are counted apart. Rent, Gym and Gone make three due rows; Gone has no match
    // among `bills`, so only two of them become cards. Salary has an early date and money left,
    // but is income and counts in neither.
    const TodayItems items = todayItems(rows, &snapshot, bills, snapshot.today, deviceToday);
    EXPECT_EQ(items.dueRows, 3);
    // An ASSERT rather than an EXPECT, since the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(items.dueCards.size(), 2u);
    EXPECT_EQ(s(items.dueCards[0].title), "Rent");
    EXPECT_TRUE(items.dueCards[0].urgent);
    EXPECT_TRUE(items.dueCards[0].detail.endsWith(QStringLiteral(" · £900.00 to check"))) << s(items.dueCards[0].detail);
    EXPECT_EQ(s(items.dueCards[1].title), "Gym");
    EXPECT_EQ(s(items.dueCards[1].detail), s(QStringLiteral("Needs date · £20.00 to check")));
}

TEST(TodayItems, ReviewDatesUpToThirtyDaysAheadUrgentFromTheEnginesToday)
{
    std::vector<Item> bills = {bill(1, "Insurance"), bill(2, "Broadband"), bill(3, "Phone"), bill(4, "Old offer")};
    bills[0].review_date = QStringLiteral("2026-12-14"); // exactly 30 days on: listed
    bills[1].review_date = QStringLiteral("2026-12-15"); // 31 days: not listed
    bills[2].review_date = QStringLiteral("2026-11-20");
    bills[3].review_date = QStringLiteral("2026-10-01"); // passed: still listed, urgent
    // With no plan rows and a null snapshot, the review list has to come from the bills alone. The
    // window includes its last day: 14 November plus 30 days is 14 December.
    const TodayItems items = todayItems({}, nullptr, bills, QStringLiteral("2026-11-14"), deviceToday);
    ASSERT_EQ(items.reviewCards.size(), 3u);
    // Cards follow the review date, not the order of the bills: Old offer is last in the input but
    // its 1 October date puts it first.
    EXPECT_EQ(s(items.reviewCards[0].title), "Old offer");
    EXPECT_TRUE(items.reviewCards[0].urgent);
    EXPECT_EQ(s(items.reviewCards[1].title), "Phone");
    EXPECT_FALSE(items.reviewCards[1].urgent);
    EXPECT_EQ(s(items.reviewCards[2].detail), "Review date: 14/12/2026 · check the offer, renewal or reminder");
}

TEST(ChangeCards, DatedChangesAndProgressFromTheBillsFields)
{
    std::vector<Item> bills = {bill(1, "Broadband"), bill(2, "Insurance"), bill(3, "Loan"), bill(4, "Sofa")};
    bills[0].future_from = QStringLiteral("2026-12-01");
    bills[0].review_date = QStringLiteral("2026-11-30");
    bills[1].future_from = QStringLiteral("2027-01-01"); // no new amount
    bills[2].total = 120000;
    bills[2].payment_progress = BillProgress{};
    // `payment_progress` and `obligation` are each given an empty value before a field is written
    // through `->`, which needs something there to point at.
    bills[2].payment_progress->remaining = 60000;
    bills[2].obligation = Obligation{};
    bills[2].obligation->payments_left = 1;
    bills[3].total = 50000; // no progress and no obligation
    bills[3].bill_type = QStringLiteral("recurring");
    bills[0].future_amount = 4000;
    const ChangeCards cards = changeCards(bills);
    ASSERT_EQ(cards.dated.size(), 2u);
    EXPECT_EQ(s(cards.dated[0].detail), "New payment £40.00 from 01/12/2026 · Review 30/11/2026");
    // An unknown amount shows as a dash, not as £0.00, and the known start date is enough to keep
    // the card.
    EXPECT_EQ(s(cards.dated[1].detail), "New payment — from 01/01/2027");
    // Loan and Sofa are the bills with a total. Loan has 60000 pence remaining, hence £600.00, and
    // its single payment left takes the singular word. Sofa's total alone earns a card, but the
    // amount left stays unknown.
    ASSERT_EQ(cards.progress.size(), 2u);
    EXPECT_EQ(s(cards.progress[0].title), "Loan · instalment progress");
    EXPECT_EQ(s(cards.progress[0].detail), "£600.00 left · 1 estimated payment");
    EXPECT_EQ(s(cards.progress[1].detail), "— left · Confirm opening paid amount and date");
    EXPECT_TRUE(changeCards({bill(5, "Plain")}).dated.empty());
}

TEST(ContributionCards, FiguresFromThePlanRowElseTheRecord)
{
    Item partner;
    partner.kind = QStringLiteral("income");
    partner.id = 10;
    partner.name = QStringLiteral("Sam");
    partner.amount = 30000;
    // Zero stands for the household as a whole, not for "none". An income that is no contribution
    // leaves the field unset.
    partner.contribution_for = 0;
    Item towardsDeleted = partner;
    towardsDeleted.id = 11;
    // No bill here has id 99. The card is still made, and its title falls back to the household
    // wording.
    towardsDeleted.contribution_for = 99;
    Item towardsRent = partner;
    towardsRent.id = 12;
    towardsRent.contribution_for = 1;
    Item salary = partner;
    salary.id = 13;
    // The copy brought `partner`'s 0 with it, which would make the salary a contribution too; it
    // has to be cleared, and then gives no card.
    salary.contribution_for.reset();
    const std::vector<Item> bills = {bill(1, "Rent")};
    // Only the income with id 12 has a plan row, so the other cards show £0.00 received and ask
    // for a date. One penny paid is enough to give this card the checkmark, and the first of its
    // two dates is the one shown.
    const std::vector<PlanRow> rows = {row(12, "Sam", {"2026-11-28", "2026-11-30"}, 30000, 1, std::nullopt, "income")};

    const auto cards = contributionCards({partner, towardsDeleted, towardsRent, salary}, bills, rows);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(s(cards[0].title), "Sam · Household costs");
    EXPECT_EQ(s(cards[0].detail), "£0.00 received · £300.00 expected · Check arrival date");
    EXPECT_EQ(s(cards[0].symbol), "person.2");
    EXPECT_EQ(s(cards[1].title), "Sam · Household costs");
    EXPECT_EQ(s(cards[2].title), "Sam · Rent");
    // A row without `left` falls back to the record's amount.
    EXPECT_EQ(s(cards[2].detail), "£0.01 received · £300.00 expected · 28/11/2026");
    EXPECT_EQ(s(cards[2].symbol), "checkmark");
}

TEST(NewRecords, GuideButtonsStartUnsavedRecords)
{
    const Item oneOff = newOneOffBill();
    EXPECT_EQ(oneOff.kind, "bill");
    EXPECT_EQ(oneOff.frequency, "once");
    EXPECT_FALSE(oneOff.category);
    EXPECT_FALSE(oneOff.id);
    const Item contribution = newHouseholdContribution();
    EXPECT_EQ(contribution.kind, "income");
    EXPECT_EQ(contribution.frequency, "monthly");
    EXPECT_EQ(contribution.contribution_for, 0);
    // Present but empty is not the same as unset, so presence is settled before the name is read.
    ASSERT_TRUE(contribution.name);
    EXPECT_TRUE(contribution.name->isEmpty());
    // Both kinds of new record are income; what tells them apart is `contribution_for`, unset here
    // and 0 above.
    EXPECT_FALSE(newExpectedIncome().contribution_for);
}

// One before-payday answer and the view expected from it: the optional fields go into the answer,
// while `until`, `figure` and `coral` are the expectations. `name` also becomes the test's name,
// so it has to be unique and hold only letters, digits and underscores.
struct PaydayCase {
    const char *name;
    bool ready;
    std::optional<Pence> safe, shortfall;
    std::optional<QString> nextDate, payer;
    const char *until;
    const char *figure;
    bool coral;
};

// Rows print by name in test listings.
void PrintTo(const PaydayCase &row, std::ostream *out)
{
    *out << row.name;
}

class PaydayTexts : public testing::TestWithParam<PaydayCase> {};

TEST_P(PaydayTexts, FigureAndToneFollowTheShortfall)
{
    const PaydayCase &c = GetParam();
    BeforePaydayResult answer;
    answer.ready = c.ready;
    answer.safe = c.safe;
    answer.shortfall = c.shortfall;
    answer.next_date = c.nextDate;
    answer.payer = c.payer;
    // The same for every case, as the reserved text does not hang on the shortfall. The balance is
    // left unset, which is why the view is expected to show a dash for it.
    answer.reserved = 12000;
    const PaydayView view = paydayView(answer);
    EXPECT_EQ(s(view.until), c.until);
    EXPECT_EQ(s(view.figure), c.figure);
    EXPECT_EQ(view.shortfall, c.coral);
    EXPECT_EQ(s(view.balance), "—");
    EXPECT_EQ(s(view.reserved), "£120.00");
}

// The tone turns just above zero: shortfalls of -1 and 0 still show what is left, while 1 gives
// "Add £0.01" even with 5000 in `safe`. A date with no payer reads "Next income"; a payer with no
// date leaves the line empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaydayTexts,
    testing::Values(
        PaydayCase{"OnlyRequiredFields", true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "",
                   "— left after planned bills", false},
        PaydayCase{"NegativeShortfallIsSafe", true, 5000, -1, QString("2026-11-28"), std::nullopt,
                   "Until Sat 28 Nov 26 · Next income", "£50.00 left after planned bills", false},
        PaydayCase{"ZeroShortfallIsSafe", true, 0, 0, QString("2026-11-28"), QString("Acme Ltd"),
                   "Until Sat 28 Nov 26 · Acme Ltd", "£0.00 left after planned bills", false},
        PaydayCase{"OnePennyShort", true, 5000, 1, std::nullopt, QString("Acme Ltd"), "", "Add £0.01", true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
