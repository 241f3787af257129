// Recomputing every money insight of a month from the published records, as
// the home screen does on each drawing, for the household of the performance
// targets. The floor is one pass over the month's plan rows, measured in the
// same run; the target is 2 ms for the whole set.

#include "bench_household.h"
#include "floor_ratio_reporter.h"

#include "bill_insights.h"
#include "insight_panel_lines.h"
#include "month_end.h"
#include "needs_checking.h"
#include "plans/plan_book.h"
#include "selected_month.h"
#include "shortfalls.h"
#include "weekly_outgoings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

struct Published {
    Snapshot snapshot;
    MonthPlan plan;
    std::vector<MonthPlan> safetyPlans;
};

// Built once, on the first call, and kept until the program ends, so the pointers that records()
// hands out stay valid. main calls this before the benchmarks run, which keeps the building out of
// every timing.
const Published &published()
{
    static const Published records = [] {
        const auto household = std::make_shared<const Household>(benchHousehold());
        const PlanBook book(household, benchToday);
        Published p;
        p.snapshot.items = household->items;
        p.snapshot.transactions = household->transactions;
        p.snapshot.today = recordDateText(benchToday);
        const MonthKey now = MonthKey::of(benchToday);
        p.plan = book.monthPlan(now);
        // The displayed month and the one after it, in that order.
        p.safetyPlans = {book.monthPlan(now), book.monthPlan(now.plus(1))};
        return p;
    }();
    return records;
}

// What the Store would hand over: the Bills account and the current bills.
FundingRecords records(QDate displayedMonth)
{
    // Points at the shared snapshot and plan instead of copying them; the pass over the items
    // below is the work done here on every call.
    const Published &p = published();
    FundingRecords r;
    r.snapshot = &p.snapshot;
    r.plan = &p.plan;
    r.safetyPlans = p.safetyPlans;
    for (const Item &item : p.snapshot.items) {
        if (!item.current())
            continue;
        // The first current primary account that is not a funding bill wins, as later ones find
        // r.primary already set. Current bills are all kept, in snapshot order.
        if (item.kind == u"account" && item.is_primary.value_or(false) && !item.funding_bill && !r.primary)
            r.primary = item;
        else if (item.kind == u"bill")
            r.bills.push_back(item);
    }
    r.displayedMonth = displayedMonth;
    r.today = benchToday;
    return r;
}

// A row with no left amount counts as zero. DoNotOptimize uses the sum, so the compiler cannot
// drop the loop.
void rowPassFloor(benchmark::State &state)
{
    for (auto _ : state) {
        Pence left = 0;
        for (const PlanRow &row : published().plan.rows)
            left += row.left.value_or(0);
        benchmark::DoNotOptimize(left);
    }
}

// The records are gathered again inside the timed loop, so their cost is part of the figure. The
// calls up to the attention count work out figures; the Lines calls after it make the panels'
// content from the same records.
void everyInsight(benchmark::State &state)
{
    const QDate month(benchToday.year(), benchToday.month(), 1);
    for (auto _ : state) {
        const FundingRecords r = records(month);
        benchmark::DoNotOptimize(bankCoverage(r.snapshot));
        benchmark::DoNotOptimize(monthEndPrimary(r));
        benchmark::DoNotOptimize(selectedDeposit(r));
        benchmark::DoNotOptimize(selectedAllClosing(r));
        benchmark::DoNotOptimize(weeklyOutgoings(r.plan, month));
        benchmark::DoNotOptimize(weeklyShortfalls(r));
        benchmark::DoNotOptimize(paymentFundingShortfalls(r));
        benchmark::DoNotOptimize(billInsights(r.plan, month));
        int checking = 0;
        for (const PlanRow &row : r.plan->rows)
            checking += needsAttention(row, r.snapshot, benchToday);
        benchmark::DoNotOptimize(checking);
        benchmark::DoNotOptimize(monthFundingLines(r));
        benchmark::DoNotOptimize(monthlyGapLines(r));
        benchmark::DoNotOptimize(weeklyOutgoingsLines(r));
        benchmark::DoNotOptimize(billInsightsLines(r));
    }
}

// Each name both registers its benchmark and finds its result in the reporter, so neither may be
// the beginning of the other.
constexpr const char *floorName = "floor/one pass over the month's rows";
constexpr const char *insightsName = "insights/every figure and panel of a month";

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark(floorName, rowPassFloor)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(insightsName, everyInsight)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    // Besides showing the size of the data, this call builds the published records before any
    // timing starts.
    std::printf("%zu plan rows in the month\n", published().plan.rows.size());
    FloorRatioReporter reporter(floorName, {{insightsName, 2.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
