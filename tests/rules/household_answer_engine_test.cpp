// The household card and the header answer "Do I need to put money in?" for
// the same month: the engine's household summary, saved and fetched through
// the real engine, against the figures the application's own rules work out
// from the records the Store publishes. For the current month the header
// shows the month-end projection; for a later month it carries that money
// forward, and the ledger marks the bills the carried money cannot pay.

#include "month_end.h"
#include "event_waits.h"
#include "selected_month.h"
#include "shortfalls.h"

#include "../service/task_wait.h"
#include "answer_households.h"
#include "dates.h"
#include "header_figures.h"
#include "qt_print.h"
#include "real_engine_store.h"
#include "store.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#ifdef TALLOWMERE_ENGINE_PATH

namespace {

struct HouseholdCase {
    const char *name;
    std::vector<Item> (*records)(const Item &billsAccount, QDate today);
    // The current month's answer is an estimate: the card says so and tile 3
    // is starred.
    bool estimate;
};

void PrintTo(const HouseholdCase &c, std::ostream *out) { *out << c.name; }

// What the header and the ledger tell for one month.
struct HeaderAnswer {
    std::optional<Pence> opening;
    std::optional<Pence> closing;
    std::optional<Pence> topUp;
    std::optional<QString> by;
};

HeaderAnswer headerAnswer(const FundingRecords &records)
{
    if (monthRelation(records) == 0) {
        const MonthEndProjection projection = monthEndPrimary(records);
        return {records.primary->balance, projection.amount,
                projection.add.value_or(0) > 0 ? projection.add : std::nullopt, projection.by};
    }
    const SelectedMonthDeposit deposit = selectedDeposit(records);
    HeaderAnswer answer{deposit.available, *deposit.available + deposit.income - deposit.bills, std::nullopt,
                        std::nullopt};
    // The money needed is the deepest gap the ledger marks "Insufficient
    // funds", or the overdraft carried in; the date is the first bill marked.
    Pence needed = std::max<Pence>(0, -*deposit.available);
    for (const auto &[id, shortfall] : paymentFundingShortfalls(records)) {
        needed = std::max(needed, shortfall);
        for (const PlanRow &row : records.plan->rows) {
            if (row.id == id && !row.dates.isEmpty() && (!answer.by || row.dates.front() < *answer.by))
                answer.by = row.dates.front();
        }
    }
    if (needed > 0)
        answer.topUp = needed;
    return answer;
}

class HouseholdAnswerAgreesWithTheHeader : public testing::TestWithParam<HouseholdCase> {};

TEST_P(HouseholdAnswerAgreesWithTheHeader, ForThisMonthAndTheNextTwo)
{
    QTemporaryDir dir;
    StoreOptions options = realEngineStoreOptions(QStringLiteral(TALLOWMERE_ENGINE_PATH),
                                                  dir.filePath(QStringLiteral("data")), dir.path());
    pinEngineClock(options);
    const QDate today = engineTestMoment().date();
    const std::unique_ptr<Store> opened = connectedRealEngineStore(options);
    Store &store = *opened;
    ASSERT_TRUE(store.error().isEmpty()) << store.error().toStdString();
    ASSERT_TRUE(store.primaryAccount().has_value());
    for (Item &record : GetParam().records(*store.primaryAccount(), today))
        awaitTask(store.save(record));

    const QDate first(today.year(), today.month(), 1);
    std::optional<HouseholdSummary> previous;
    for (int ahead = 0; ahead < 3; ++ahead) {
        const QDate month = first.addMonths(ahead);
        SCOPED_TRACE(monthKey(month).toStdString());
        if (ahead > 0) {
            store.moveMonth(1);
            ASSERT_TRUE(waitUntil(
                [&] { return !store.changingMonth() && store.plan() && store.plan()->month == monthKey(month); },
                30000));
        }
        const FundingRecords records = fundingRecords(store, month, today);
        ASSERT_NE(records.plan, nullptr);
        ASSERT_TRUE(records.plan->household.has_value());
        const HouseholdSummary &card = *records.plan->household;
        ASSERT_TRUE(card.ready);
        const HeaderAnswer header = headerAnswer(records);
        EXPECT_EQ(card.opening, header.opening);
        EXPECT_EQ(card.closing, header.closing);
        EXPECT_EQ(card.top_up, header.topUp);
        EXPECT_EQ(card.by, header.by);
        EXPECT_EQ(card.closing, *card.opening + card.income - card.bills) << "the card prints this sum";
        if (ahead == 0) {
            EXPECT_EQ(card.bills, monthEndPrimary(records).bills);
            EXPECT_EQ(card.income, monthEndPrimary(records).income);
            // The card's estimate line shows exactly when tile 3 is starred.
            const bool starred = monthEndForecastTile(monthEndPrimary(records)).value.endsWith(u'*');
            EXPECT_EQ(starred, GetParam().estimate);
            EXPECT_EQ(card.incomplete, GetParam().estimate);
        } else {
            // Every bill is paid from the Bills account, so tile 3's forecast
            // over all banks is the card's closing.
            EXPECT_EQ(card.closing, selectedAllClosing(records));
            EXPECT_EQ(card.bills, selectedDeposit(records).bills);
            EXPECT_EQ(card.income, selectedDeposit(records).income);
            EXPECT_EQ(card.opening, previous->closing);
            // Carried in from an estimate, it is one itself.
            EXPECT_TRUE(card.incomplete || !previous->incomplete);
        }
        previous = card;
    }
    store.shutdown();
}

const HouseholdCase households[] = {
    {"RentOfAnEarlierDayUnmatched", answer_households::rentUnmatched, true},
    {"BillAndIncomeDatedToday", answer_households::setUpToday, false},
    {"BalanceFromAStatementAYearOld", answer_households::yearOldStatement, true},
    {"BalanceConfirmedTenDaysAgo", answer_households::staleBalance, true},
    {"BillWithoutAnAmount", answer_households::billWithoutAmount, true},
    {"NothingLeftToPayThisMonth", answer_households::nothingUnpaid, false},
    {"OverdrawnBillsAccount", answer_households::overdrawn, false},
};

INSTANTIATE_TEST_SUITE_P(Households, HouseholdAnswerAgreesWithTheHeader, testing::ValuesIn(households),
                         [](const testing::TestParamInfo<HouseholdCase> &info) { return info.param.name; });

} // namespace

#endif
