#include "statements/pairing_order.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// A statement dated by posting day or an export by day of use.
FileOrder statement(const char *hash, const char *first, const char *last)
{
    return fileOrder(QString::fromLatin1(hash), FileDating::PostingDays, QString::fromLatin1(first),
                     QString::fromLatin1(last));
}

FileOrder export_(const char *hash, const char *first, const char *last)
{
    return fileOrder(QString::fromLatin1(hash), FileDating::DaysOfUse, QString::fromLatin1(first),
                     QString::fromLatin1(last));
}

struct PairsAgainCase {
    const char *name;
    std::vector<FileOrder> saved; // in pairing order
    std::vector<FileOrder> sent;
    bool again;
};

const PairsAgainCase pairsAgainCases[] = {
    {"StatementAfterTheSavedOnes", {statement("a", "2026-01-01", "2026-01-31")},
     {statement("b", "2026-02-01", "2026-02-28")}, false},
    {"StatementBeforeASavedOne", {statement("b", "2026-02-01", "2026-02-28")},
     {statement("a", "2026-01-01", "2026-01-31")}, true},
    {"ExportBeforeASavedStatement", {statement("b", "2026-02-01", "2026-02-28")},
     {export_("a", "2026-01-01", "2026-01-31")}, false},
    // Exports pair on the day whatever their order; only a statement within
    // a posting's reach of the new export makes the order tell.
    {"ExportBeforeASavedExport", {export_("b", "2026-02-01", "2026-02-28")},
     {export_("a", "2026-01-01", "2026-01-31")}, false},
    {"ExportBeforeAnExportAfterANearStatement",
     {statement("s", "2026-02-14", "2026-03-13"), export_("b", "2026-03-01", "2026-03-31")},
     {export_("a", "2026-01-01", "2026-01-31")}, true},
    {"ExportBeforeAnExportAfterAFarStatement",
     {statement("s", "2026-02-15", "2026-03-13"), export_("b", "2026-03-01", "2026-03-31")},
     {export_("a", "2026-01-01", "2026-01-31")}, false},
    {"NewFilesOutOfOrderAmongThemselves", {},
     {statement("b", "2026-02-01", "2026-02-28"), statement("a", "2026-01-01", "2026-01-31")}, true},
};

class PairsAgain : public testing::TestWithParam<PairsAgainCase> {};

TEST_P(PairsAgain, OnlyWhereANewFileComesBeforeAnotherAndTheOrderTells)
{
    EXPECT_EQ(pairsAgain(GetParam().saved, GetParam().sent), GetParam().again);
}

INSTANTIATE_TEST_SUITE_P(Files, PairsAgain, testing::ValuesIn(pairsAgainCases),
                         [](const testing::TestParamInfo<PairsAgainCase> &info) { return info.param.name; });

struct WayCase {
    const char *name;
    AccountPairingFacts facts;
    PairingChoice::Way way;
    const char *twin; // Beside: the twin's hash
    PairingShortcuts shortcuts = PairingShortcuts::Taken;
};

const FileOrder january = statement("new", "2026-01-01", "2026-01-31");
const FileOrder februaryTwin = statement("twin", "2026-02-01", "2026-02-28");

const WayCase wayCases[] = {
    {"NoSavedFileNear", {{{statement("far", "2026-06-01", "2026-06-30")}, {january}, false}}, PairingChoice::InOrder,
     ""},
    // Two files' pairings touch only what lies within two postings' reach
    // (28 days) of each one's days.
    {"SavedFileJustOutOfReach", {{{statement("far", "2026-03-01", "2026-03-31")}, {january}, false}},
     PairingChoice::InOrder, ""},
    {"SavedFileJustInReach", {{{statement("twin", "2026-02-28", "2026-03-31")}, {january}, false}},
     PairingChoice::Beside, "twin"},
    {"OneSavedFileNear", {{{februaryTwin}, {january}, false}}, PairingChoice::Beside, "twin"},
    {"TwoSavedFilesNear",
     {{{februaryTwin, export_("csv", "2026-01-10", "2026-02-10")}, {january}, false}}, PairingChoice::Again, ""},
    // A saved file before the new one in the order, near the pair: the
    // shortcut would not see what it shares with them.
    {"AnotherSavedFileNearThePair",
     {{{statement("dec", "2025-12-01", "2025-12-31"), februaryTwin}, {january}, false}}, PairingChoice::Again, ""},
    {"SavedFileSentAgain", {{{februaryTwin}, {january}, true}}, PairingChoice::Again, ""},
    {"TwoNewFiles", {{{februaryTwin}, {january, export_("b", "2026-01-01", "2026-01-31")}, false}},
     PairingChoice::Again, ""},
    // What is stored beside the twin's payments on their days was saved
    // otherwise (a payment typed in, a file of another commit's pairing).
    {"PaymentsStoredBesideTheTwin", {{{februaryTwin}, {january}, false}, true, true}, PairingChoice::Again, ""},
    {"ShortcutsRefused", {{{februaryTwin}, {january}, false}}, PairingChoice::Again, "",
     PairingShortcuts::Refused},
    // Where the order does not tell, or the saved files kept no rows to
    // pair again from, the new file is paired as though it came last.
    {"OrderDoesNotTell",
     {{{export_("b", "2026-02-01", "2026-02-28")}, {export_("a", "2026-01-01", "2026-01-31")}, false}},
     PairingChoice::InOrder, ""},
    {"SavedFileKeptNoRows", {{{februaryTwin}, {january}, false}, false}, PairingChoice::InOrder, ""},
};

class ChoiceOfPairing : public testing::TestWithParam<WayCase> {};

TEST_P(ChoiceOfPairing, TakesAShortcutOnlyWhereNothingElseIsNear)
{
    const PairingChoice choice = choosePairing(GetParam().facts, GetParam().shortcuts);
    EXPECT_EQ(choice.way, GetParam().way);
    EXPECT_EQ(choice.way == PairingChoice::Beside ? choice.twin.twin.hash : QString(),
              QString::fromLatin1(GetParam().twin));
}

INSTANTIATE_TEST_SUITE_P(Files, ChoiceOfPairing, testing::ValuesIn(wayCases),
                         [](const testing::TestParamInfo<WayCase> &info) { return info.param.name; });

TEST(ChoiceOfPairing, BesideNamesTheDaysThatMustHoldNothingElse)
{
    const std::optional<NearTwin> twin = nearTwin({{februaryTwin}, {january}, false});
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->twin.hash, QStringLiteral("twin"));
    EXPECT_EQ(twin->quietFrom, QStringLiteral("2025-12-04"));
    EXPECT_EQ(twin->quietTo, QStringLiteral("2026-03-28"));
}

TEST(FilesOfCommit, ASpanIsThePrintedPeriodOnlyWhereItHoldsEveryRow)
{
    const std::vector<CommitRow> rows = {
        {1, "2026-01-05", "A", -100, 1, "p", "p.pdf", "", {}, FileDating::PostingDays},
        {1, "2026-01-20", "B", -100, 1, "p", "p.pdf", "", {}, FileDating::PostingDays},
        {2, "2026-01-09", "C", -100, 1, "q", "q.pdf", "", {}, FileDating::PostingDays},
        {1, "2026-01-03", "D", -100, 1, "c", "c.csv", "", {}, FileDating::DaysOfUse},
    };
    const std::map<QString, StatementPeriod> periods = {
        {"p", {"2026-01-01", "2026-01-31"}},
        {"q", {"2026-01-10", "2026-01-31"}}, // leaves a row out
    };
    const FilesOfCommit files = filesOfCommit(rows, periods);
    EXPECT_EQ(files.inOrder, (std::vector<QString>{"p", "q", "c"}));
    const FileOrder &p = files.byHash.at("p").order;
    EXPECT_EQ(std::tie(p.first, p.last, p.byDayOfUse), std::tuple(QString("2026-01-01"), QString("2026-01-31"), false));
    const FileOrder &q = files.byHash.at("q").order;
    EXPECT_EQ(std::tie(q.first, q.last), std::tuple(QString("2026-01-09"), QString("2026-01-09")));
    EXPECT_TRUE(files.byHash.at("c").order.byDayOfUse);
    EXPECT_EQ(files.byHash.at("p").accounts, (std::set<qint64>{1}));
}

} // namespace
