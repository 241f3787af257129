// The statement and overview views with the design household (50,000
// transactions): opening the history with every transaction, changing its
// filter, scrolling it to the end, and opening the month overview. Each time
// is printed beside a floor measured in the same run (one pass over the
// transactions, reading each date and amount) and its target; the scroll also
// reports how many rows were drawn, which must stay near one screenful.
//
// Each is repeated five times and reported as mean and median: the first
// repetition also pays for first-time work (fonts, card shadows), and the
// median is the figure to read. Run offscreen with two cores:
//   taskset -c 0,1 build-release/bin/statements_view_bench

#include "bench_household.h"
#include "history_model.h"
#include "history_panel.h"
#include "history_row_delegate.h"
#include "month_overview_page.h"
#include "plans/plan_book.h"
#include "shell_look.h"
#include "idle_store.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsOf(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Publishes a fixed snapshot and plan; the operations are never called.
class BenchStore final : public IdleStore {
public:
    BenchStore()
    {
        const Household household = benchHousehold();
        Snapshot snapshot;
        snapshot.items = household.items;
        snapshot.transactions = household.transactions;
        snapshot.today = recordDateText(benchToday);
        snapshot.statements = std::vector<SavedStatement>{};
        publishSnapshot(snapshot);
        publishMonth(QDate(benchToday.year(), benchToday.month(), 1));
        publishPlan(monthPlan(household, MonthKey::of(benchToday), benchToday));
    }
};

BenchStore &store()
{
    static BenchStore instance;
    return instance;
}

// One pass over the transactions: the least any listing of them can cost.
double floorMs()
{
    static const double measured = [] {
        Clock::duration best = Clock::duration::max();
        for (int run = 0; run < 20; ++run) {
            const auto start = Clock::now();
            qint64 sum = 0;
            for (const Transaction &t : store().snapshot()->transactions)
                sum += t.amount + t.date.size() + (t.match ? 1 : 0);
            benchmark::DoNotOptimize(sum);
            best = std::min(best, Clock::now() - start);
        }
        return millisecondsOf(best);
    }();
    return measured;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void report(benchmark::State &state, double totalMs, qint64 runs, double targetMs)
{
    const double each = totalMs / double(runs);
    state.counters["ms"] = each;
    state.counters["floor_ms"] = floorMs();
    state.counters["ratio_to_floor"] = each / floorMs();
    state.counters["target_ms"] = targetMs;
}

void BM_OpenHistoryWithEveryTransaction(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QWidget *sheet = historyPanelSheet(store(), HistoryPanelOptions{});
        sheet->resize(620, 860);
        sheet->show();
        settle();
        total += millisecondsOf(Clock::now() - start);
        delete sheet;
    }
    report(state, total, state.iterations(), 150);
}
BENCHMARK(BM_OpenHistoryWithEveryTransaction)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ChangeHistoryFilter(benchmark::State &state)
{
    HistoryPanel panel(store(), HistoryPanelOptions{});
    panel.resize(620, 860);
    panel.show();
    settle();
    const QString categories[] = {historyCategory::everyday, historyCategory::regular, historyCategory::all};
    int next = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        panel.setCategory(categories[next++ % 3]);
        settle();
        total += millisecondsOf(Clock::now() - start);
    }
    report(state, total, state.iterations(), 50);
}
BENCHMARK(BM_ChangeHistoryFilter)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScrollHistoryToTheEnd(benchmark::State &state)
{
    HistoryPanel panel(store(), HistoryPanelOptions{});
    panel.resize(620, 860);
    panel.show();
    settle();
    double total = 0;
    int painted = 0;
    for (auto _ : state) {
        panel.list().scrollToTop();
        settle();
        panel.delegate().resetPaintedRows();
        const auto start = Clock::now();
        panel.list().scrollToBottom();
        settle();
        total += millisecondsOf(Clock::now() - start);
        painted = std::max(painted, panel.delegate().paintedRows());
    }
    report(state, total, state.iterations(), 50);
    const int visible = panel.list().viewport()->height() / HistoryRowDelegate::rowHeight + 2;
    state.counters["rows_listed"] = panel.model().rowCount();
    state.counters["rows_drawn"] = painted;
    state.counters["rows_visible"] = visible;
    if (painted > visible)
        state.SkipWithError("more rows were drawn than fit on screen");
}
BENCHMARK(BM_ScrollHistoryToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

// The window the views open in, already on screen as in the application.
QWidget &window()
{
    static QWidget *host = [] {
        auto *widget = new QWidget;
        widget->resize(1280, 900);
        new QVBoxLayout(widget);
        widget->layout()->setContentsMargins(0, 0, 0, 0);
        widget->show();
        settle();
        return widget;
    }();
    return *host;
}

void BM_OpenMonthOverview(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto *page = new MonthOverviewPage(store(), [] { return benchToday; });
        window().layout()->addWidget(page);
        settle();
        total += millisecondsOf(Clock::now() - start);
        delete page;
        settle();
    }
    report(state, total, state.iterations(), 30);
}
BENCHMARK(BM_OpenMonthOverview)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

// The overview's figures alone, without widgets: the share of the opening
// that depends on the number of transactions.
void BM_OverviewFiguresOnly(benchmark::State &state)
{
    for (auto _ : state) {
        OverviewInput input;
        input.snapshot = &store().snapshot();
        input.plan = &store().plan();
        input.monthKey = QStringLiteral("2026-03");
        input.today = QStringLiteral("2026-03-18");
        benchmark::DoNotOptimize(overviewFigures(input));
    }
}
BENCHMARK(BM_OverviewFiguresOnly)->Unit(benchmark::kMillisecond);



} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Europe/London");
    QApplication app(argc, argv);
    applyShellLook(app);
    store();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
