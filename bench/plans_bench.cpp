// Plans, forecast and before-payday against the household of the performance
// targets. Every figure is also printed as a ratio to a floor measured in the
// same run (one pass over the 50,000 transactions, the least any derived
// computation must do), so the figures mean the same on a slower machine.
//
// To add a benchmark, add a row to `benchmarks` below.

#include "bench_household.h"
#include "floor_ratio_reporter.h"

#include "forecast/before_payday.h"
#include "forecast/cash_forecast.h"
#include "plans/derived_fields.h"
#include "plans/plan_book.h"
#include "records_json.h"

#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const Household &household()
{
    static const Household records = benchHousehold();
    return records;
}

// The engine keeps the records it read and lends them to the book, as here.
std::shared_ptr<const Household> sharedHousehold()
{
    static const auto shared = std::make_shared<const Household>(household());
    return shared;
}

// A refresh of a month five years ahead: the displayed month and the one
// after, this month and the next, and every month between (62 distinct
// months, one asked twice).
std::vector<MonthKey> refreshMonths()
{
    const MonthKey now = MonthKey::of(benchToday);
    std::vector<MonthKey> months{now.plus(60), now.plus(61), now, now.plus(1)};
    for (int i = 1; i < 60; ++i)
        months.push_back(now.plus(i));
    return months;
}

QByteArray encoded(const MonthPlan &plan) { return toJsonBytes(toJson(plan)); }

void transactionPassFloor(benchmark::State &state)
{
    for (auto _ : state) {
        QHash<qint64, Pence> byMatch;
        for (const Transaction &transaction : household().transactions) {
            if (transaction.match)
                byMatch[*transaction.match] += transaction.amount;
        }
        benchmark::DoNotOptimize(byMatch);
    }
}

void derivedFields(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(itemsWithDerivedFields(household(), benchToday));
}

void plannerMarks(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(transactionsWithPlannerMarks(household()));
}

void planBookBuild(benchmark::State &state)
{
    for (auto _ : state) {
        PlanBook book(sharedHousehold(), benchToday);
        benchmark::DoNotOptimize(book.items().data());
    }
}

void monthFirstAfterWrite(benchmark::State &state)
{
    const MonthKey month = MonthKey::of(benchToday).plus(1);
    for (auto _ : state) {
        const PlanBook book(sharedHousehold(), benchToday);
        benchmark::DoNotOptimize(encoded(book.monthPlan(month)));
    }
}

void monthWarm(benchmark::State &state)
{
    const PlanBook book(sharedHousehold(), benchToday);
    const std::vector<MonthKey> months = refreshMonths();
    for (MonthKey month : months)
        book.monthPlan(month);
    std::vector<double> micros;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(encoded(book.monthPlan(months[next++ % months.size()])));
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void refreshAfterWrite(benchmark::State &state)
{
    const std::vector<MonthKey> months = refreshMonths();
    for (auto _ : state) {
        const PlanBook book(sharedHousehold(), benchToday);
        for (MonthKey month : months)
            benchmark::DoNotOptimize(encoded(book.monthPlan(month)));
    }
}

void forecastYear(benchmark::State &state)
{
    const PlanBook book(sharedHousehold(), benchToday);
    for (auto _ : state)
        benchmark::DoNotOptimize(toJsonBytes(toJson(cashForecast(book, benchToday, benchToday.addDays(364), 0))));
}

void beforePaydayAnswer(benchmark::State &state)
{
    const PlanBook book(sharedHousehold(), benchToday);
    for (auto _ : state)
        benchmark::DoNotOptimize(toJsonBytes(toJson(*beforePayday(book))));
}

struct BenchmarkRow {
    const char *name;
    void (*function)(benchmark::State &);
};

constexpr const char *floorName = "floor/one pass over transactions";

const BenchmarkRow benchmarks[] = {
    {floorName, transactionPassFloor},
    {"derived item fields", derivedFields},
    {"transactions with planner marks", plannerMarks},
    {"plan book/build after a write", planBookBuild},
    {"month/first after a write", monthFirstAfterWrite},
    {"month/warm", monthWarm},
    {"refresh/63 months after a write", refreshAfterWrite},
    {"forecast/365 days, warm", forecastYear},
    {"before-payday/warm", beforePaydayAnswer},
};

} // namespace

int main(int argc, char **argv)
{
    for (const BenchmarkRow &row : benchmarks)
        benchmark::RegisterBenchmark(row.name, row.function)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    FloorRatioReporter reporter(floorName);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
