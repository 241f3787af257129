/*
 * Builds plan books over one small fixed household and compares their plans as JSON bytes, so a
 * difference in any written field shows. One test asks for more months than the cache keeps and
 * another asks from several threads at once; both take the expected text from a separate book that
 * was asked in a plain order. The last test reads the fields a book derives for its items and
 * transactions.
 */
#include "household_fixtures.h"
#include "plans/plan_book.h"
#include "records_json.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const QDate today = day("2026-03-18");

Household household()
{
    Household household;
    Item pay = income(4, "Salary", 180000, 28);
    pay.monthly_paid = QMap<QString, Pence>{{QStringLiteral("2026-02"), 180000}};
    household.items = {account(1, "Joint", 50000, QStringLiteral("2026-03-15"), true),
                       bill(2, "Rent", 95000, 1),
                       bill(3, "Gym", 2500, std::nullopt, QStringLiteral("weekly"), QStringLiteral("2026-01-05")),
                       pay};
    // Money leaving the account is negative here, while the derived statement_paid is expected as
    // a positive 95000 against item 2.
    household.transactions = {payment(1, "2026-03-01", -95000, 1, 2)};
    return household;
}

QByteArray planText(const PlanBook &book, MonthKey month)
{
    return toJsonBytes(toJson(book.monthPlan(month)));
}

TEST(PlanBook, MonthsEvictedFromTheCacheComeBackTheSame)
{
    const PlanBook fresh(household(), today);
    const QByteArray first = planText(fresh, month("2026-04"));
    const QByteArray far = planText(fresh, month("2060-01"));

    const PlanBook busy(household(), today);
    // More distinct months than the cache keeps, the first one among them.
    for (MonthKey m = month("2026-04"); m <= month("2026-04").plus(int(PlanBook::cachedMonths) + 40); m = m.plus(1))
        busy.monthPlan(m);
    // The loop's end is inclusive, so cachedMonths + 41 months were asked and April 2026 was the
    // earliest of them.
    EXPECT_EQ(planText(busy, month("2026-04")), first);
    EXPECT_EQ(planText(busy, month("2060-01")), far);
}

TEST(PlanBook, ConcurrentRequestsSeeTheSamePlans)
{
    const PlanBook sequential(household(), today);
    std::vector<QByteArray> expected;
    for (int i = 0; i < 64; ++i)
        expected.push_back(planText(sequential, month("2026-03").plus(i)));

    const PlanBook shared(household(), today);
    // The outer vector gets its full size before a thread starts, and each thread appends only to
    // its own element, so the results need no lock.
    std::vector<std::vector<QByteArray>> seen(5);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // Each thread walks the months from a different place, as a refresh's
        // five parallel requests do.
        threads.emplace_back([&, t] {
            // Thread 2 starts at offset 26, and at i = 40 it wraps to (40 + 26) % 64 = 2. The
            // check after the joins uses the same formula to find the expected plan.
            for (int i = 0; i < 64; ++i)
                seen[t].push_back(planText(shared, month("2026-03").plus((i + int(t) * 13) % 64)));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (std::size_t t = 0; t < seen.size(); ++t) {
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(seen[t][std::size_t(i)], expected[std::size_t((i + int(t) * 13) % 64)]);
    }
}

TEST(PlanBook, ItemsCarryDerivedFieldsAndTransactionsTheirMarks)
{
    const PlanBook book(household(), today);
    EXPECT_EQ(book.items()[1].statement_paid, (QMap<QString, Pence>{{QStringLiteral("2026-03"), 95000}}));
    ASSERT_EQ(book.transactions().size(), 1u);
    EXPECT_EQ(book.transactions()[0].planner, true);
    // The rent paid from statements leaves nothing of March's rent to pay.
    const MonthPlan march = book.monthPlan(month("2026-03"));
    EXPECT_EQ(march.rows.front().id, 2);
    EXPECT_EQ(march.rows.front().left, 0);
}

} // namespace
