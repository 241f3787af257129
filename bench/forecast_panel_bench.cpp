// The forecast panel drawing a year's forecast offscreen, against the engine
// computing that forecast for the household of the performance targets.
// Each figure is printed beside two floors measured in the same run: the
// engine's own 365-day forecast (the ratio the panel is judged by) and the
// same chart drawn with two points (what any redraw costs), with the target.

#include "bench_household.h"

#include "forecast/cash_forecast.h"
#include "forecast_chart.h"
#include "forecast_panel.h"
#include "panel_frame.h"
#include "plans/plan_book.h"
#include "shell_look.h"
#include "idle_store.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr double targetMs = 50.0;

const Household &household()
{
    static const Household records = benchHousehold();
    return records;
}

Forecast yearForecast()
{
    static const Forecast forecast = [] {
        const PlanBook book(std::make_shared<const Household>(household()), benchToday);
        return cashForecast(book, benchToday, benchToday.addDays(364), 0);
    }();
    return forecast;
}

// A Store that is never asked: the panel is given its replies directly.
class QuietStore final : public IdleStore {
public:
    QCoro::Task<Forecast> forecast(int, Pence) override { co_return yearForecast(); }
    QCoro::Task<QByteArray> call(QString, std::optional<QByteArray>) override { co_return QByteArray(); }
};

void engineForecast(benchmark::State &state)
{
    const PlanBook book(std::make_shared<const Household>(household()), benchToday);
    for (auto _ : state)
        benchmark::DoNotOptimize(cashForecast(book, benchToday, benchToday.addDays(364), 0));
}

// A reply applied to the open panel and its chart painted, as after a reply.
void redraw(benchmark::State &state, const Forecast &reply)
{
    QuietStore store;
    auto *panel = new ForecastPanel(store, [] { return benchToday; });
    PanelFrame frame(QStringLiteral("A look ahead"), panel);
    frame.show();
    QApplication::processEvents();
    for (auto _ : state) {
        panel->display(reply);
        benchmark::DoNotOptimize(panel->chart()->grab());
    }
}

void panelYear(benchmark::State &state)
{
    redraw(state, yearForecast());
}

void panelTwoPoints(benchmark::State &state)
{
    Forecast small = yearForecast();
    small.points.resize(2);
    redraw(state, small);
}

constexpr const char *engineName = "floor/engine forecast, 365 days";
constexpr const char *smallName = "floor/panel redraw, 2 points";
constexpr const char *yearName = "panel redraw, 365 days";

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_ms[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit)
                    * 1e3;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (!m_ms.count(engineName) || !m_ms.count(smallName) || !m_ms.count(yearName))
            return;
        const double engine = m_ms[engineName];
        const double small = m_ms[smallName];
        const double year = m_ms[yearName];
        std::printf("\n%-34s %10s %14s %14s %10s\n", "benchmark", "ms", "x engine", "x 2-point", "target ms");
        for (const auto &[name, ms] : m_ms)
            std::printf("%-34s %10.3f %14.2f %14.2f %10.1f\n", name.c_str(), ms, ms / engine, ms / small, targetMs);
        std::printf("\npanel redraw of a year: %.3f ms (target <= %.0f ms): %s\n", year, targetMs,
                    year <= targetMs ? "met" : "NOT met");
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyShellLook(app);
    benchmark::RegisterBenchmark(engineName, engineForecast)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(smallName, panelTwoPoints)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(yearName, panelYear)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
