// Which transactions the history lists, in what order, the summary totals and
// the match body.

#include "engine_requests.h"
#include "history_filter.h"

#include <QJsonDocument>

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe an unmatched transaction of account 1 from statement h1, so a row spells
// out only what differs. Passing std::nullopt as the hash makes one that belongs to no statement.
Transaction transaction(qint64 id, const char *date, Pence amount, qint64 account = 1,
                        std::optional<qint64> match = std::nullopt, std::optional<QString> hash = QStringLiteral("h1"))
{
    Transaction t;
    t.id = id;
    t.date = QString::fromLatin1(date);
    t.description = QStringLiteral("Payment %1").arg(id);
    t.amount = amount;
    t.account = account;
    t.match = match;
    t.file_hash = hash;
    return t;
}

// A small history with every oddity the filters must handle.
const std::vector<Transaction> &history()
{
    // Row order matters: 2, 3 and 7 share a date, and the expected lists rely on their order here
    // to settle the tie. Changing a row can alter the expected ids and totals of several cases
    // below.
    static const std::vector<Transaction> list = {
        transaction(1, "2026-03-09", -1200),
        transaction(2, "2026-03-10", -500, 1, 40),               // matched payment
        transaction(3, "2026-03-10", 2500),                      // refund, same day as 2
        transaction(4, "2026-02-28", 0),                         // amount 0
        transaction(5, "2025-12-31", -800, 2, std::nullopt, QStringLiteral("h2")),
        transaction(6, "2026-03-01", 90000, 1, 41, std::nullopt), // no statement hash
        transaction(7, "2026-03-10", -300),                      // same day as 2 and 3
        transaction(8, "2026-01-02", 1500, 2, 40, QStringLiteral("h2")), // matched refund
    };
    return list;
}

// The filter returns positions in the history, counted from 0, not ids. Translating them lets the
// cases name transactions by id: position 1 becomes id 2.
std::vector<qint64> ids(const std::vector<int> &listed)
{
    std::vector<qint64> result;
    for (const int position : listed)
        result.push_back(history()[std::size_t(position)].id);
    return result;
}

struct FilterCase {
    const char *name;
    HistoryFilter filter;
    std::vector<qint64> expected;
};

class HistoryFilters : public testing::TestWithParam<FilterCase> {};

TEST_P(HistoryFilters, ListNewestFirstKeepingSameDayOrder)
{
    EXPECT_EQ(ids(listedTransactions(history(), GetParam().filter)), GetParam().expected);
}

// Account 0 means every account, and an empty hash or month sets no limit. The category is always
// given.
HistoryFilter filter(qint64 account, std::optional<QString> hash, std::optional<QString> month, QString category)
{
    return HistoryFilter{account, std::move(hash), std::move(month), std::move(category)};
}

// Take the everyday case: 1, 2, 5 and 7 are money out, but 2 is matched and drops out. Newest
// first, that leaves 7 (10 March), 1 (9 March) and 5 (December). Transaction 4, with amount 0, is
// not money out, so it appears only under the category for everything. A matched refund such as 8
// still counts as regular, since the sign of the amount does not matter there.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryFilters,
    testing::Values(
        FilterCase{"Everything", filter(0, {}, {}, historyCategory::all), {2, 3, 7, 1, 6, 4, 8, 5}},
        FilterCase{"RegularMeansMatched", filter(0, {}, {}, historyCategory::regular), {2, 6, 8}},
        FilterCase{"EverydayIsUnmatchedMoneyOut", filter(0, {}, {}, historyCategory::everyday), {7, 1, 5}},
        FilterCase{"UnknownCategoryCountsAsEveryday", filter(0, {}, {}, QStringLiteral("Other")), {7, 1, 5}},
        FilterCase{"OneAccount", filter(2, {}, {}, historyCategory::all), {8, 5}},
        FilterCase{"MonthPrefix", filter(0, {}, QStringLiteral("2026-03"), historyCategory::all), {2, 3, 7, 1, 6}},
        FilterCase{"EverydayInAMonth", filter(0, {}, QStringLiteral("2026-03"), historyCategory::everyday), {7, 1}},
        FilterCase{"StatementDropsTransactionsWithoutHash", filter(0, QStringLiteral("h1"), {}, historyCategory::all),
                   {2, 3, 7, 1, 4}},
        FilterCase{"StatementAndAnotherAccount", filter(2, QStringLiteral("h1"), {}, historyCategory::all), {}},
        FilterCase{"YearBoundaryNewestFirst", filter(0, QStringLiteral("h2"), {}, historyCategory::all), {8, 5}}),
    [](const testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

TEST(HistoryTotalsLine, ZeroAmountsCountButAddToNeitherTotal)
{
    // Statement h1 holds 1, 2, 3, 4 and 7. Money in is the refund of 2500 alone; money out is 1200
    // + 500 + 300 = 2000, kept as a positive figure. Transaction 4 adds nothing to either but
    // makes the count 5.
    const std::vector<int> listed = listedTransactions(history(), filter(0, QStringLiteral("h1"), {}, historyCategory::all));
    const HistoryTotals totals = historyTotals(history(), listed);
    EXPECT_EQ(totals.count, 5);
    EXPECT_EQ(totals.moneyIn, 2500);
    EXPECT_EQ(totals.moneyOut, 2000);
    // Totals are held in pence and shown in pounds, so 2500 reads as 25.00.
    EXPECT_EQ(historySummary(totals),
              QStringLiteral("5 transactions \u00B7 Money in \u00A325.00 \u00B7 Money out \u00A320.00"));
    EXPECT_EQ(historySummary(HistoryTotals{}),
              QStringLiteral("0 transactions \u00B7 Money in \u00A30.00 \u00B7 Money out \u00A30.00"));
    // A count of exactly 1 takes the singular word, while 0 takes the plural.
    HistoryTotals one;
    one.count = 1;
    EXPECT_EQ(historySummary(one), QStringLiteral("1 transaction \u00B7 Money in \u00A30.00 \u00B7 Money out \u00A30.00"));
}

TEST(HistoryTitle, FollowsTheEverydayCategoryOnly)
{
    EXPECT_EQ(historyTitle(historyCategory::everyday), QStringLiteral("Everyday & one-off spending"));
    EXPECT_EQ(historyTitle(historyCategory::all), QStringLiteral("All money in & out"));
    EXPECT_EQ(historyTitle(historyCategory::regular), QStringLiteral("All money in & out"));
}

// The caller passes 0 for no match, and the body must turn that into null, so that a 0 is never
// sent as though it were the id of a record. Any other id goes out as a number.
TEST(MatchBody, UnmatchedIsJsonNullNeverZero)
{
    EXPECT_EQ(QJsonDocument(matchBody(12, 0)).toJson(QJsonDocument::Compact), QByteArray(R"({"id":12,"match":null})"));
    EXPECT_EQ(QJsonDocument(matchBody(12, 40)).toJson(QJsonDocument::Compact), QByteArray(R"({"id":12,"match":40})"));
}

} // namespace
