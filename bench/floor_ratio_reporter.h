/*
 * ReportRuns notes the time of each successful run as the library hands it over, and Finalize,
 * called after the last benchmark, turns those notes into the second table. The floor may
 * therefore run at any point. The floor and the targets are matched by the start of a benchmark's
 * name, so a suffix the library adds does not hide them.
 */
#pragma once

// The console report, then each figure in milliseconds as a multiple of the
// floor measured in the same run (and beside its target where it has one),
// so the figures mean the same on a slower machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FloorRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit FloorRatioReporter(std::string floorName, std::map<std::string, double> targetMs = {})
        : m_floorName(std::move(floorName)), m_targetMs(std::move(targetMs))
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Aggregate rows and failed runs are left out. The time arrives in the run's own unit:
            // 2 in milliseconds becomes 2 * 1e9 / 1e3 = 2,000,000 ns.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_nanos.emplace_back(run.benchmark_name(), run.GetAdjustedRealTime()
                                                               * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond)
                                                               / benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto floor = std::find_if(m_nanos.begin(), m_nanos.end(),
                                        [&](const auto &entry) { return entry.first.rfind(m_floorName, 0) == 0; });
        // Without a floor above zero there is nothing to divide by, so only the console report
        // appears.
        if (floor == m_nanos.end() || floor->second <= 0)
            return;
        std::printf("\n%-45s %12s %10s %10s\n", "benchmark", "ms", "x floor", "target ms");
        for (const auto &[name, nanos] : m_nanos) {
            const auto target = std::find_if(m_targetMs.begin(), m_targetMs.end(),
                                             [&name = name](const auto &entry) { return name.rfind(entry.first, 0) == 0; });
            std::printf("%-45s %12.4f %10.2f %10s\n", name.c_str(), nanos / 1e6, nanos / floor->second,
                        target == m_targetMs.end() ? "" : std::to_string(target->second).substr(0, 4).c_str());
        }
    }

private:
    std::string m_floorName;
    std::map<std::string, double> m_targetMs;
    // In the order they ran; repeats of one name keep separate rows.
    std::vector<std::pair<std::string, double>> m_nanos;
};
