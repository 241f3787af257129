// The bill checklist's rules: whole-word matching, which bills cover which
// template, the card states and the records a mark or "Add bill" makes.

#include "bill_checklist.h"
#include "item_of.h"

#include <gtest/gtest.h>

namespace {

// Leaving out the name makes a bill without one, which is a different case from an empty name.
// Leaving out the key makes a bill that can be matched by its name alone.
Item bill(qint64 id, std::optional<QString> name, std::optional<QString> key = std::nullopt)
{
    Item b = itemOf(QStringLiteral("bill"), id, std::move(name));
    b.checklist_key = std::move(key);
    return b;
}

// Throws on an unknown id, so a misspelt template fails the test instead of testing some other
// template.
const HomeBillTemplate &entry(const QString &id)
{
    for (const HomeBillTemplate &t : firstHomeBills()) {
        if (t.id == id)
            return t;
    }
    throw std::logic_error("no such template");
}

// Lists the ids of the templates that at least one bill matches, in the order of firstHomeBills().
// Expected lists must use that order, and a template matched by two bills appears once.
QStringList covered(const std::vector<Item> &bills)
{
    QStringList ids;
    for (const HomeBillTemplate &t : firstHomeBills()) {
        if (!matchingBills(t, bills).empty())
            ids << t.id;
    }
    return ids;
}

struct MatchCase {
    const char *name;
    const char *billName;
    const char *phrase;
    bool matches;
};

// Rows print by name in test listings.
void PrintTo(const MatchCase &row, std::ostream *out)
{
    *out << row.name;
}

class NameMatching : public testing::TestWithParam<MatchCase> {};

// fromUtf8 is needed because some rows hold characters outside ASCII: read as Latin-1, the four
// bytes of the supplementary letter would become four separate characters and the row would test
// something else.
TEST_P(NameMatching, WholeWordsInARun)
{
    const MatchCase &c = GetParam();
    EXPECT_EQ(checklistNameMatches(QString::fromUtf8(c.billName), QString::fromUtf8(c.phrase)), c.matches);
}

// The phrase's words must appear complete, side by side and in order, whatever their case.
// "North-West Energy" splits into three words, so "energy" matches, while "Electricity" is one
// word and doesn't contain "electric". A phrase with no words at all matches nothing, not
// everything.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameMatching,
    testing::Values(MatchCase{"GroundRentHasRent", "Ground rent", "rent", true},
                    MatchCase{"GroundRentPhrase", "Ground rent", "ground rent", true},
                    MatchCase{"ElectricityIsNotElectric", "Electricity", "electric", false},
                    MatchCase{"PluralIsNotSingular", "Subscriptions", "subscription", false},
                    MatchCase{"HyphenSplitsWords", "North-West Energy", "energy", true},
                    MatchCase{"CaseIgnored", "CITY GAS", "gas", true},
                    MatchCase{"PhraseLongerThanName", "Old", "old address", false},
                    MatchCase{"PhraseNeedsItsOrder", "address old", "old address", false},
                    MatchCase{"DashAndDigits", "Final bill – flat 2", "final bill", true},
                    MatchCase{"PhraseWithoutWords", "Rent", "-- ", false},
                    MatchCase{"EmptyName", "", "rent", false},
                    // A letter outside the basic plane is still a letter, so
                    // it joins its neighbours into one word.
                    MatchCase{"SupplementaryLetterJoinsAWord", "rent\xF0\x90\x90\x80", "rent", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChecklistMatching, AKeyBindsABillToItsTemplateAlone)
{
    // By its name this bill would cover housing, as "Ground rent" does on the next line, but the
    // key overrides the name and ties it to water alone. Without a key one bill can cover two
    // templates.
    EXPECT_EQ(covered({bill(1, QStringLiteral("Rent"), QStringLiteral("water"))}), QStringList({"water"}));
    EXPECT_EQ(covered({bill(1, QStringLiteral("Ground rent"))}), QStringList({"housing", "renewals"}));
    EXPECT_EQ(covered({bill(1, QStringLiteral("City Gas")), bill(2, QStringLiteral("North-West Energy"))}),
              QStringList({"energy"}));
    // No name: titled "Untitled", which covers nothing; an empty name neither.
    EXPECT_TRUE(covered({bill(1, std::nullopt), bill(2, QStringLiteral(""))}).isEmpty());
}

TEST(ChecklistCards, StateFollowsMatchesAndTheNotNeededMarkOnly)
{
    const std::vector<Item> bills = {bill(1, QStringLiteral("Council tax"))};
    const ChecklistCard open = checklistCard(entry("water"), bills, {});
    EXPECT_EQ(open.state, ChecklistState::Open);
    EXPECT_EQ(open.symbol, "circle");
    EXPECT_TRUE(open.showsAddBill);
    EXPECT_EQ(open.toggleMark, notNeededMark);

    // A stored "check" mark has no say in the state: the card is covered because a bill matches.
    // Only the not-needed mark outranks a match, as the next card shows with the same bill.
    const ChecklistCard coveredCard = checklistCard(entry("council"), bills, {{"council", "check"}});
    EXPECT_EQ(coveredCard.state, ChecklistState::Covered);
    EXPECT_EQ(coveredCard.symbol, "checkmark");
    EXPECT_FALSE(coveredCard.showsAddBill);

    const ChecklistCard marked = checklistCard(entry("council"), bills, {{"council", notNeededMark}});
    EXPECT_EQ(marked.state, ChecklistState::NotNeeded);
    EXPECT_EQ(marked.symbol, "minus.circle");
    EXPECT_EQ(marked.toggleTitle, "Include again");
    // toggleMark is what pressing the toggle would store, so it is the opposite of the card's
    // present state.
    EXPECT_EQ(marked.toggleMark, includedMark);
    EXPECT_EQ(marked.text, "Marked not needed for this household");
    EXPECT_FALSE(marked.showsAddBill);
    EXPECT_EQ(marked.bills.size(), 1u); // its bills are still listed
}

TEST(ChecklistRecords, NewBillsAreOneOffOnlyForMovingAndOldAddress)
{
    for (const HomeBillTemplate &t : firstHomeBills()) {
        const Item b = newChecklistBill(t);
        const bool once = t.id == "moving" || t.id == "old";
        EXPECT_EQ(b.frequency, once ? "once" : "monthly") << t.id.toStdString();
        EXPECT_EQ(b.category, "Household");
        // The key is what ties the new bill to its template, because its name starts empty and an
        // empty name matches nothing.
        EXPECT_EQ(b.checklist_key, t.id);
        // The name must be present though empty, and is checked first because the next line reads
        // through it.
        ASSERT_TRUE(b.name);
        EXPECT_TRUE(b.name->isEmpty());
        EXPECT_EQ(b.active, true);
        EXPECT_FALSE(b.id);
    }
}

TEST(ChecklistRecords, AMarkOnNoSettingsMakesARecordWithOnlyTheMap)
{
    const Item fresh = settingsWithMark(std::nullopt, QStringLiteral("water"), notNeededMark);
    EXPECT_EQ(fresh.kind, "settings");
    EXPECT_FALSE(fresh.id);
    EXPECT_FALSE(fresh.active);
    EXPECT_FALSE(fresh.buffer);
    // The extra parentheses keep the commas inside the map from being read as separate macro
    // arguments.
    EXPECT_EQ(fresh.home_checklist, (QMap<QString, QString>{{"water", "not_needed"}}));

    Item existing;
    existing.kind = QStringLiteral("settings");
    existing.id = 7;
    existing.buffer = 50000;
    existing.home_checklist = QMap<QString, QString>{{"water", "not_needed"}};
    // Only the map entry may change. The record keeps its id, so it is still the same settings
    // record, and its buffer of 50000 survives.
    const Item again = settingsWithMark(existing, QStringLiteral("water"), includedMark);
    EXPECT_EQ(again.id, 7);
    EXPECT_EQ(again.buffer, 50000);
    // "Include again" overwrites the entry; it is never removed.
    EXPECT_EQ(again.home_checklist, (QMap<QString, QString>{{"water", "check"}}));
}

} // namespace
