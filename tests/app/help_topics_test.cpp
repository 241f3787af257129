/*
 * Checks the help search from its words up to the state of the help screen. The first tests cover
 * how a question is split into words and how topics are ranked by them, the next the table of
 * topics and its texts, and the last how searching, toggling and showing all change which rows are
 * listed and open. Expected results are compared as lists of topic ids, so most checks pin the
 * order as well as the content.
 */
#include "help_centre_state.h"
#include "help_topics.h"
#include "qt_print.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList ids(const std::vector<HelpTopic> &topics)
{
    QStringList result;
    for (const HelpTopic &topic : topics)
        result.append(topic.id);
    return result;
}

// The table's own order, expected whenever a question gives no words to rank by and whenever a
// search finds nothing and the whole table is listed.
const QStringList tableOrder{"start",   "documents", "spend",   "dates",   "annual",    "arrears", "payment",
                             "changes", "moving",    "sharing", "attention", "privacy", "income",  "account"};

struct MatchCase {
    const char *name;
    const char *question;
    QStringList expected;
};

class HelpMatches : public testing::TestWithParam<MatchCase> {};

// The questions are narrow literals holding characters such as the curly apostrophe and the
// ellipsis, so they are read as UTF-8 explicitly.
TEST_P(HelpMatches, RanksTopicsByWordsFound)
{
    EXPECT_EQ(ids(helpMatches(QString::fromUtf8(GetParam().question))), GetParam().expected);
}

// A question left with no words gives the whole table, while one with words that match nothing,
// such as "xyz", gives an empty list; callers rely on that difference. Topics with equal scores
// are expected in order of id, not of the table: "rent" gives account, arrears, start, although
// start leads the table. In the last case sharing comes first and the other thirteen follow by id.
INSTANTIATE_TEST_SUITE_P(
    Questions, HelpMatches,
    testing::Values(
        MatchCase{"housemate_paid", "Has my housemate paid?", {"sharing", "payment"}},
        // "current" in the account and arrears words contains "rent".
        MatchCase{"rent_inside_current", "rent", {"account", "arrears", "start"}},
        MatchCase{"payment_inside_repayment", "payment", {"arrears", "payment"}},
        MatchCase{"empty", "", tableOrder},
        MatchCase{"only_punctuation", "  ?!… ", tableOrder},
        MatchCase{"only_stop_words", "How do I?", tableOrder},
        MatchCase{"more_stop_words", "What can I do?", tableOrder},
        MatchCase{"nothing_matches", "xyz", {}},
        MatchCase{"digits_are_words", "2026", {}},
        MatchCase{"upper_case", "BACKUP", {"privacy"}},
        // The curly apostrophe separates words just like the straight one.
        // "s" is a query word of its own and occurs in every topic.
        MatchCase{"curly_apostrophe", "housemate’s share", {"sharing", "account", "annual", "arrears",
                                                            "attention", "changes", "dates", "documents",
                                                            "income", "moving", "payment", "privacy",
                                                            "spend", "start"}}),
    [](const testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

TEST(HelpMatches, RepeatedQueryWordCountsEachTime)
{
    // "bill bill" scores 2 wherever "bill" appears, so those topics lead.
    const auto once = helpMatches(QStringLiteral("bill"));
    // Repeating the only word doubles each score alike, so the order must not change. The check
    // that the list is not empty keeps two empty lists from passing as equal.
    const auto twice = helpMatches(QStringLiteral("bill bill"));
    EXPECT_EQ(ids(once), ids(twice));
    EXPECT_FALSE(once.empty());
    // "bill bill" must outrank a topic that matches one other word once.
    const auto mixed = helpMatches(QStringLiteral("bill bill housemate"));
    // Stops the test here if the list is empty, since front() on an empty vector is undefined.
    // Topics with "bill" score at least 2 and sharing scores 1 for "housemate", so sharing cannot
    // lead.
    ASSERT_FALSE(mixed.empty());
    EXPECT_NE(mixed.front().id, QStringLiteral("sharing")) << "sharing has housemate but no bill";
}

// Words come out in lower case, and "my" is dropped as a stop word while the "s" after the
// apostrophe stays. Duplicates are kept, which the scoring of repeated words depends on.
TEST(HelpQueryWords, SplitsOnEveryNonWordCharacterAndDropsStopWords)
{
    EXPECT_EQ(helpQueryWords(QStringLiteral("Has my housemate's share-paid?")),
              (QStringList{"has", "housemate", "s", "share", "paid"}));
    EXPECT_EQ(helpQueryWords(QStringLiteral("pay pay")), (QStringList{"pay", "pay"}));
    // Accented letters and marks stay inside words.
    EXPECT_EQ(helpQueryWords(QStringLiteral("Café naïve")), (QStringList{"café", "naïve"}));
}

// Comparing with the fixed list pins the number, order and uniqueness of the topics at once. A
// lookup by an unknown id answers nullptr, so the pointer is asserted before its texts are read.
TEST(HomeHelp, TableHasFourteenUniqueTopicsWithTheirTexts)
{
    EXPECT_EQ(ids(homeHelp()), tableOrder);
    const HelpTopic *sharing = helpTopic(QStringLiteral("sharing"));
    ASSERT_NE(sharing, nullptr);
    EXPECT_EQ(sharing->question, QStringLiteral("Who has paid their share?"));
    EXPECT_TRUE(sharing->answer.startsWith(QStringLiteral("Open Home guide → Shared costs.")));
    EXPECT_TRUE(helpTopic(QStringLiteral("arrears"))->answer.contains(QStringLiteral("Energy – current bill")));
    EXPECT_EQ(helpTopic(QStringLiteral("nope")), nullptr);
}

#if !defined(Q_OS_MACOS)
// Built only where the system is not macOS. Each check in the loop prints the topic's id, so a
// failure tells which answer holds the unwanted wording.
TEST(HomeHelp, AnswersNameThisDesktopsComputerNotAMac)
{
    for (const HelpTopic &topic : homeHelp()) {
        EXPECT_FALSE(topic.answer.contains(QStringLiteral("Mac"))) << topic.id.toStdString();
        EXPECT_FALSE(topic.answer.contains(QStringLiteral("iCloud"))) << topic.id.toStdString();
        // The export here holds no application.
        EXPECT_FALSE(topic.answer.contains(QStringLiteral("complete app"))) << topic.id.toStdString();
    }
    const HelpTopic *privacy = helpTopic(QStringLiteral("privacy"));
    ASSERT_NE(privacy, nullptr);
    EXPECT_TRUE(privacy->answer.startsWith(QStringLiteral("The app runs on your computer. ")));
    EXPECT_TRUE(privacy->answer.contains(QStringLiteral("kept separately on this computer:")));
    EXPECT_TRUE(privacy->answer.contains(QStringLiteral("Settings \u2192 Export records & documents includes them")));
    EXPECT_TRUE(privacy->answer.contains(QStringLiteral("store in a cloud folder or share")));
}
#endif

TEST(HelpCentreState, SearchOpensExactlyTheMatchedTopics)
{
    HelpCentreState state;
    state.question = QStringLiteral("Has my housemate paid?");
    // Running the search copies the question into submitted and opens the matches. The listing
    // follows submitted, not question, which is why the later edit to "backup" has no effect until
    // a search is run.
    runHelpSearch(state);
    EXPECT_EQ(state.submitted, state.question);
    EXPECT_EQ(state.expanded, (QSet<QString>{"sharing", "payment"}));
    const HelpListing listing = helpListing(state);
    EXPECT_FALSE(listing.noMatch);
    EXPECT_EQ(ids(listing.topics), (QStringList{"sharing", "payment"}));

    // Editing the field without submitting leaves the list and open rows alone.
    state.question = QStringLiteral("backup");
    EXPECT_EQ(ids(helpListing(state).topics), (QStringList{"sharing", "payment"}));
    EXPECT_EQ(state.expanded.size(), 2);
}

TEST(HelpCentreState, BlankSearchClosesEveryRowButCountsAsSubmitted)
{
    HelpCentreState state;
    // One row starts open, so the test can tell a search that closes rows from one that leaves
    // them alone. The three spaces are kept in submitted as typed, not trimmed.
    state.expanded = {QStringLiteral("start")};
    state.question = QStringLiteral("   ");
    runHelpSearch(state);
    EXPECT_EQ(state.submitted, QStringLiteral("   "));
    EXPECT_TRUE(state.expanded.isEmpty());
    EXPECT_EQ(ids(helpListing(state).topics), tableOrder);
}

// Unlike a blank question, which lists the same whole table with every row closed, a question made
// only of stop words counts all fourteen topics as matched and opens them.
TEST(HelpCentreState, StopWordsOpenEveryTopic)
{
    HelpCentreState state;
    state.question = QStringLiteral("How do I?");
    runHelpSearch(state);
    EXPECT_EQ(state.expanded.size(), 14);
}

TEST(HelpCentreState, NoMatchListsEverythingClosedUnderTheNotice)
{
    HelpCentreState state;
    state.question = QStringLiteral("xyz");
    runHelpSearch(state);
    // The matcher finds nothing for "xyz", but the listing falls back to the whole table and
    // raises noMatch, so the reader is never left with an empty page.
    const HelpListing listing = helpListing(state);
    EXPECT_TRUE(listing.noMatch);
    EXPECT_EQ(ids(listing.topics), tableOrder);
    EXPECT_TRUE(state.expanded.isEmpty());

    // Both texts are cleared, and an empty submitted question does not count as a failed search,
    // so the notice goes away.
    showAllHelpTopics(state);
    EXPECT_TRUE(state.question.isEmpty());
    EXPECT_TRUE(state.submitted.isEmpty());
    EXPECT_FALSE(helpListing(state).noMatch);
}

// "dates" is toggled twice and ends closed, while "income", opened in between, stays open.
TEST(HelpCentreState, ToggleChangesOnlyThatRow)
{
    HelpCentreState state;
    toggleHelpTopic(state, QStringLiteral("dates"));
    toggleHelpTopic(state, QStringLiteral("income"));
    toggleHelpTopic(state, QStringLiteral("dates"));
    EXPECT_EQ(state.expanded, (QSet<QString>{"income"}));
}

} // namespace
