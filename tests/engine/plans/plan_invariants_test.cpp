// A seeded generator of awkward households, and the rules every reply must
// keep whatever the records hold: rows naming current records, dates inside
// the month, amounts that add up, a household chain that carries forward, a
// forecast with one point a day, a before-payday answer that agrees with
// itself, and replies that the application's strict decoders accept.

#include "forecast/before_payday.h"
#include "forecast/cash_forecast.h"
#include "household_fixtures.h"
#include "plans/plan_book.h"
#include "records_json.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <iostream>
#include <random>

namespace {

// Draws every value from one random engine, so the seed and the order of the draws together decide
// a household. Adding, removing or moving a draw changes what the later draws give, and with that
// the counts the test checks at its end. Standard libraries may also turn the same seed into
// different values, since the distributions' algorithm is left to them.
class HouseholdGenerator {
public:
    explicit HouseholdGenerator(unsigned seed) : m_random(seed) {}

    // Offsets 0 to 364 cover 2026-01-01 to 2026-12-31. This draws from the same engine as next(),
    // so calling it before or after next() gives different households.
    QDate today() { return day("2026-01-01").addDays(pick(0, 364)); }

    Household next(const QDate &today)
    {
        Household household;
        // Ids restart at 1 and accounts are made first, so with three accounts their ids are 1, 2
        // and 3. The transactions and anchors below rely on that when they pick an account by
        // number.
        m_nextId = 1;
        const int accounts = pick(0, 3);
        for (int i = 0; i < accounts; ++i) {
            Item item = account(m_nextId++, QStringLiteral("Account %1").arg(i), maybe(70, money(-50000, 500000)),
                                maybe(80, dateText(day("2025-06-01"), 400)), chance(40));
            // Often a fresh balance, so before-payday answers get worked out.
            if (i == 0 && chance(50))
                item.balance_date = recordDateText(today.addDays(-pick(0, 6)));
            // The pick may name an account, a bill or no item at all, and 0 is never an id.
            if (chance(10))
                item.funding_bill = pick(0, 5);
            if (chance(10))
                item.active = false;
            household.items.push_back(item);
        }
        const int bills = pick(0, 12);
        for (int i = 0; i < bills; ++i)
            household.items.push_back(planned(QStringLiteral("bill"), i));
        const int incomes = pick(0, 4);
        for (int i = 0; i < incomes; ++i)
            household.items.push_back(planned(QStringLiteral("income"), i));
        if (chance(60)) {
            Item settings;
            settings.id = m_nextId++;
            settings.kind = QStringLiteral("settings");
            settings.buffer = maybe(70, money(0, 50000));
            household.items.push_back(settings);
        }
        // The starting value is drawn once, so this makes none, one or two allocations.
        for (int i = pick(0, 2); i > 0; --i) {
            Item allocation;
            allocation.id = m_nextId++;
            allocation.kind = QStringLiteral("allocation");
            allocation.amount = maybe(80, money(0, 30000));
            allocation.active = chance(80);
            household.items.push_back(allocation);
        }

        const qint64 lastId = m_nextId - 1;
        const int transactions = pick(0, 150);
        for (int i = 0; i < transactions; ++i) {
            const std::optional<qint64> match = chance(60) ? std::optional<qint64>(pick(1, int(lastId))) : std::nullopt;
            household.transactions.push_back(payment(i + 1, dateText(day("2025-06-01"), 500), money(-90000, 90000),
                                                     pick(1, std::max(1, accounts)), match));
        }
        // Record dates are year-month-day text, so comparing the strings puts them in calendar
        // order. Ids were given out before the sort and therefore do not follow the dates.
        std::sort(household.transactions.begin(), household.transactions.end(),
                  [](const Transaction &a, const Transaction &b) { return a.date < b.date; });
        for (int i = pick(0, 3); i > 0; --i) {
            // With no accounts the upper bound becomes 1, which keeps the range valid and leaves
            // anchors that name an account the household lacks. Unlike the transactions, anchors
            // stay in the order they were drawn.
            household.anchors.push_back({i, pick(1, std::max(1, accounts)), dateText(day("2025-06-01"), 500),
                                         money(-10000, 400000), QStringLiteral("hash")});
        }
        return household;
    }

private:
    // Makes a bill or an income whose optional fields are each left out some of the time. The
    // fields are drawn independently, so combinations a person would hardly enter turn up, such as
    // a weekly bill with no start.
    Item planned(const QString &kind, int n)
    {
        static const char *const frequencies[] = {"monthly", "weekly", "fortnightly", "quarterly", "yearly", "once"};
        static const char *const payers[] = {"Bills account", "Unknown", "Other bank", "Other"};
        Item item;
        item.id = m_nextId++;
        item.kind = kind;
        item.name = QStringLiteral("%1 %2").arg(kind).arg(n);
        item.amount = maybe(85, money(0, 120000));
        if (chance(70))
            item.day = pick(1, 31);
        if (chance(80))
            item.frequency = QString::fromLatin1(frequencies[pick(0, 5)]);
        // Starts reach from 2024-01-01 to 2027-04-15 and ends from 2025-06-01 to 2027-08-10, so an
        // end can fall before its own start.
        if (chance(75))
            item.start = dateText(day("2024-01-01"), 1200);
        if (chance(20))
            item.end = dateText(day("2025-06-01"), 800);
        if (chance(15)) {
            item.future_amount = money(0, 150000);
            item.future_from = dateText(day("2025-06-01"), 800);
        }
        if (chance(30))
            item.monthly_amounts = monthMap(0, 90000);
        if (chance(30))
            item.monthly_paid = monthMap(0, 90000);
        if (kind == QLatin1String("bill")) {
            if (chance(80))
                item.payment_account = QString::fromLatin1(payers[pick(0, 3)]);
            // The total and the paid amount are drawn apart, so more can be paid than the total,
            // and a total can stand without a paid amount.
            if (chance(25)) {
                item.total = money(0, 2000000);
                item.paid = maybe(70, money(0, 500000));
                if (chance(50))
                    item.paid_through = dateText(day("2025-01-01"), 600);
            }
        } else if (chance(20)) {
            // The field is set, yet to an id that no generated item has.
            item.contribution_for = 0;
        }
        if (chance(10))
            item.active = false;
        return item;
    }

    // Covers June 2025 to June 2027, the same months the test walks. A month drawn twice
    // overwrites its first amount, so four draws can leave fewer than four entries.
    QMap<QString, Pence> monthMap(Pence low, Pence high)
    {
        QMap<QString, Pence> map;
        for (int i = pick(1, 4); i > 0; --i)
            map.insert(MonthKey{2025, 6}.plus(pick(0, 24)).text(), money(low, high));
        return map;
    }

    // Both ends are included, and low must not exceed high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // The pick runs from 1 to 100, so 0 would never succeed and 100 always would.
    bool chance(int percent) { return pick(1, 100) <= percent; }
    Pence money(Pence low, Pence high) { return std::uniform_int_distribution<Pence>(low, high)(m_random); }
    // The value is an argument, so it is drawn before the chance and is used up even when it is
    // then dropped. Whether a field is present therefore does not shift the draws that follow.
    template <class T>
    std::optional<T> maybe(int percent, T value) { return chance(percent) ? std::optional<T>(value) : std::nullopt; }
    QString dateText(const QDate &from, int spanDays) { return recordDateText(from.addDays(pick(0, spanDays))); }

    std::mt19937 m_random;
    qint64 m_nextId = 1;
};

// Checks each row against the item it names, then adds the rows up again and compares the sums
// with the plan's own totals. A failed ASSERT leaves only this function; the caller carries on
// with the same month.
void checkRows(const MonthPlan &plan, MonthKey month, const std::vector<Item> &items)
{
    QSet<qint64> ids;
    Totals bills;
    Totals incomes;
    for (const PlanRow &row : plan.rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_FALSE(ids.contains(row.id));
        ids.insert(row.id);
        const auto item = std::find_if(items.begin(), items.end(), [&](const Item &i) { return i.id == row.id; });
        // The checks below dereference the iterator, so a row naming no item has to stop here.
        ASSERT_NE(item, items.end());
        EXPECT_TRUE(item->current());
        EXPECT_EQ(item->kind, row.kind);
        EXPECT_TRUE(row.kind == QLatin1String("bill") || row.kind == QLatin1String("income"));
        EXPECT_FALSE(row.status.has_value());

        for (qsizetype i = 0; i < row.dates.size(); ++i) {
            const std::optional<QDate> date = parseRecordDate(row.dates[i]);
            ASSERT_TRUE(date.has_value());
            EXPECT_EQ(MonthKey::of(*date), month);
            // Strictly ascending text means the dates are in calendar order and no day appears
            // twice.
            if (i > 0) {
                EXPECT_LT(row.dates[i - 1], row.dates[i]);
            }
        }
        // A row with a planned amount must also carry what is left and one scheduled and one
        // unpaid amount for each date.
        if (row.planned) {
            ASSERT_TRUE(row.scheduled && row.unpaid && row.left);
            ASSERT_EQ(row.scheduled->size(), std::size_t(row.dates.size()));
            ASSERT_EQ(row.unpaid->size(), std::size_t(row.dates.size()));
            Pence scheduled = 0;
            Pence unpaid = 0;
            for (std::size_t i = 0; i < row.scheduled->size(); ++i) {
                // A payment can be partly settled but never below zero, and no more can be unpaid
                // than was scheduled.
                EXPECT_GE((*row.unpaid)[i], 0);
                EXPECT_LE((*row.unpaid)[i], (*row.scheduled)[i]);
                scheduled += (*row.scheduled)[i];
                unpaid += (*row.unpaid)[i];
            }
            // A row may have a planned amount and no date in the month. Its lists are then empty
            // and add up to 0, so they are compared with the row's amounts only when there are
            // dates.
            if (!row.dates.isEmpty()) {
                EXPECT_EQ(scheduled, *row.planned);
                EXPECT_EQ(unpaid, *row.left);
            }
            EXPECT_GE(*row.left, 0);
            // Overpaying leaves nothing and a negative paid amount counts as none: 95000 planned
            // with 100000 paid leaves 0, and with -2000 paid leaves 95000.
            EXPECT_EQ(*row.left, std::max<Pence>(0, *row.planned - std::max<Pence>(0, row.paid.value_or(0))));
        } else {
            EXPECT_FALSE(row.left || row.scheduled || row.unpaid);
        }
        // A row without a planned amount adds one to missing and nothing to known. What was paid
        // is added as it stands, negative or not, unlike in the check of what is left.
        Totals &totals = row.kind == QLatin1String("bill") ? bills : incomes;
        totals.known += row.planned.value_or(0);
        totals.missing += row.planned ? 0 : 1;
        totals.paid += row.paid.value_or(0);
        totals.left += row.left.value_or(0);
    }
    EXPECT_EQ(plan.bills.known, bills.known);
    EXPECT_EQ(plan.bills.missing, bills.missing);
    EXPECT_EQ(plan.bills.paid, bills.paid);
    EXPECT_EQ(plan.bills.left, bills.left);
    EXPECT_EQ(plan.income.known, incomes.known);
    EXPECT_EQ(plan.income.missing, incomes.missing);
    EXPECT_EQ(plan.income.paid, incomes.paid);
    EXPECT_EQ(plan.income.left, incomes.left);
    EXPECT_FALSE(plan.remaining.has_value());
}

// A summary that is not ready must say it is incomplete and give no amounts. A ready one must
// balance, for example 50000 + 180000 - 97500 = 132500.
void checkHousehold(const HouseholdSummary &summary, MonthKey month)
{
    if (!summary.ready) {
        EXPECT_TRUE(summary.incomplete);
        EXPECT_FALSE(summary.opening || summary.closing || summary.top_up || summary.by);
        return;
    }
    ASSERT_TRUE(summary.opening && summary.closing);
    EXPECT_EQ(*summary.closing, *summary.opening + summary.income - summary.bills);
    // A date only comes with a top-up; an overdrawn balance that no payment
    // takes lower needs a top-up without one.
    if (summary.top_up) {
        EXPECT_GT(*summary.top_up, 0);
    }
    if (summary.by) {
        EXPECT_TRUE(summary.top_up.has_value());
        const std::optional<QDate> by = parseRecordDate(summary.by);
        ASSERT_TRUE(by.has_value());
        EXPECT_EQ(MonthKey::of(*by), month);
    }
}

// For each seed, compares two books over the same household month by month, then checks a year's
// forecast and the before-payday answer from the ordered book. The trace names the seed, which is
// enough to build the failing household again.
TEST(PlanInvariants, HoldForSeededRandomHouseholds)
{
    constexpr unsigned households = 300;
    const MonthKey first{2025, 6};
    // Both ends are walked, which makes 25 months for each household.
    const MonthKey last{2027, 6};
    // How often the interesting paths were taken, so a generator change that
    // stops exercising them shows up.
    int readyMonths = 0;
    int topUps = 0;
    int readyAnswers = 0;
    int shortfalls = 0;
    for (unsigned seed = 1; seed <= households; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        HouseholdGenerator generator(seed);
        const QDate today = generator.today();
        const Household household = generator.next(today);

        // Ask the months in a scrambled order of one book and in calendar
        // order of another: the memoised chain must not depend on the order.
        const PlanBook scrambled(household, today);
        const PlanBook ordered(household, today);
        std::vector<MonthKey> months;
        for (MonthKey m = first; m <= last; m = m.plus(1))
            months.push_back(m);
        std::vector<MonthKey> shuffled = months;
        // The shuffle has its own engine, so it takes no draws from the generator.
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
        // The plans are thrown away here; the calls only fill the book's stored months in this
        // order. The loop below asks again and compares the bytes with the ordered book.
        for (MonthKey m : shuffled)
            scrambled.monthPlan(m);

        std::optional<HouseholdSummary> previous;
        for (MonthKey m : months) {
            const MonthPlan plan = ordered.monthPlan(m);
            EXPECT_EQ(plan.month, m.text());
            checkRows(plan, m, ordered.items());
            const QByteArray body = toJsonBytes(toJson(plan));
            EXPECT_EQ(body, toJsonBytes(toJson(scrambled.monthPlan(m))));
            // Decoding the reply and writing it again must give the same bytes, so a field the
            // decoder drops or alters shows up.
            EXPECT_EQ(toJsonBytes(toJson(decodeReply<MonthPlan>(body))), body);
            EXPECT_EQ(plan.household.has_value(), ordered.primaryAccount().has_value());
            if (plan.household) {
                checkHousehold(*plan.household, m);
                readyMonths += plan.household->ready ? 1 : 0;
                topUps += plan.household->top_up ? 1 : 0;
                // Today's month starts again from the balance as it stands.
                if (previous && previous->ready && plan.household->ready && m != MonthKey::of(today)) {
                    EXPECT_EQ(plan.household->opening, previous->closing);
                }
            }
            // Taken over even when it is absent or not ready, so the next opening is only ever
            // compared with the month directly before it.
            previous = plan.household;
        }

        // The start and the end both count, so 364 days later gives 365 points.
        const QDate end = today.addDays(364);
        const Forecast forecast = cashForecast(ordered, today, end, 1234);
        // An ASSERT, because front() and back() below need at least one point.
        ASSERT_EQ(forecast.points.size(), 365u);
        EXPECT_EQ(forecast.points.front().date, recordDateText(today));
        EXPECT_EQ(forecast.points.back().date, recordDateText(end));
        EXPECT_EQ(forecast.closing, forecast.points.back().balance);
        if (forecast.safe) {
            EXPECT_GE(*forecast.safe, 0);
        }
        EXPECT_LE(forecast.warnings.size(), maxForecastWarnings);
        const QByteArray forecastBody = toJsonBytes(toJson(forecast));
        EXPECT_EQ(toJsonBytes(toJson(decodeReply<Forecast>(forecastBody))), forecastBody);

        // No answer at all is accepted, and the rest is then skipped.
        const std::optional<BeforePaydayResult> answer = beforePayday(ordered);
        if (answer) {
            EXPECT_GE(answer->reserved, 0);
            if (answer->ready) {
                ++readyAnswers;
                shortfalls += answer->shortfall && *answer->shortfall > 0 ? 1 : 0;
                ASSERT_TRUE(answer->balance && answer->shortfall);
                // With 95000 reserved, a buffer of 10000 and a balance of 80000 the shortfall is
                // 25000 and no safe amount may be given. With a balance of 120000 the shortfall is
                // 0 and a safe amount must be there.
                EXPECT_EQ(*answer->shortfall,
                          std::max<Pence>(0, answer->reserved + answer->buffer - *answer->balance));
                EXPECT_EQ(answer->safe.has_value(), *answer->shortfall == 0);
            } else {
                EXPECT_FALSE(answer->reasons.isEmpty());
            }
            const QByteArray answerBody = toJsonBytes(toJson(*answer));
            EXPECT_EQ(toJsonBytes(toJson(*decodeBeforePaydayReply(answerBody))), answerBody);
        }
    }
    std::cout << "ready months " << readyMonths << ", top-ups " << topUps << ", ready answers " << readyAnswers
              << ", shortfalls " << shortfalls << '\n';
    // At most 300 × 25 = 7500 months can be ready, so these floors leave room for ordinary changes
    // and fail when a path is hardly reached any more.
    EXPECT_GT(readyMonths, 500);
    EXPECT_GT(topUps, 50);
    EXPECT_GT(readyAnswers, 5);
    EXPECT_GT(shortfalls, 0);
}

} // namespace
