// The ledger card for a month of the performance household (35 bills and
// 8 incomes, 50,000 transactions), offscreen: building the card, applying a
// filter and redrawing after a refresh. Each figure is printed beside the
// floor measured in the same run (the pure row computation the card draws
// from) and beside its target.

#include "bench_household.h"

#include "bill_rules.h"
#include "dates.h"
#include "fake_store.h"
#include "home.h"
#include "ledger_state.h"
#include "ledger_card.h"
#include "ledger_sections.h"
#include "ledger_totals.h"
#include "plain_header_parts.h"
#include "plans/plan_book.h"
#include "row_marks.h"
#include "shell_look.h"

#include <QApplication>
#include <QLayout>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// The order of the members matters: settings needs the path from dir, ledger needs settings, and
// home is given the store and a pointer to settings. Members are destroyed in reverse, so home
// goes before the store and settings it was given, and the temporary directory goes last.
struct Fixture {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    std::unique_ptr<Home> home;
    std::shared_ptr<LedgerState> ledger = std::make_shared<LedgerState>(settings);

    Fixture()
    {
        // The store is filled with the month, the snapshot and both plans before Home is made from
        // it. The benchmarks dereference the plan, the next plan and the snapshot without a check,
        // so all three must be published here.
        const PlanBook book(benchHousehold(), benchToday);
        Snapshot snapshot;
        snapshot.items = book.items();
        snapshot.transactions = book.transactions();
        snapshot.today = iso(benchToday);
        const MonthKey month = MonthKey::of(benchToday);
        store.publishMonth(QDate(benchToday.year(), benchToday.month(), 1));
        store.publishSnapshot(std::move(snapshot));
        store.publishPlan(book.monthPlan(month));
        store.publishNextPlan(book.monthPlan(month.plus(1)));
        store.publishLoading(false);
        HomeOptions options;
        addPlainHeaderParts(options.parts);
        options.settings = &settings;
        // The fixed day keeps the drawn content the same whatever day the benchmark runs.
        options.today = [] { return benchToday; };
        home = std::make_unique<Home>(store, std::move(options));
    }

    LedgerCardOptions cardOptions() const
    {
        LedgerCardOptions options;
        options.today = [] { return benchToday; };
        return options;
    }
};

// Made on first use, which is inside a benchmark and so after main has created the QApplication.
// The benchmarks call it before their timed loops. All of them share the one fixture, so a change
// one makes to it is seen by the next.
Fixture &fixture()
{
    static Fixture shared;
    return shared;
}

// The card laid out at the window's default width, as the planner shows it.
void layOut(LedgerCard &card)
{
    // heightForWidth gives -1 for a widget whose height does not depend on its width; 3000 then
    // stands in. Activating the layout and delivering the waiting layout requests does the work
    // now, inside the timing, as no event loop is running to do it later.
    card.resize(1240, card.heightForWidth(1240) > 0 ? card.heightForWidth(1240) : 3000);
    card.layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// What every drawing of the card computes before laying anything out.
void rowComputationFloor(benchmark::State &state)
{
    Fixture &f = fixture();
    const MonthPlan &plan = *f.store.plan();
    const Snapshot &snapshot = *f.store.snapshot();
    const QDate month = f.home->displayedMonth();
    for (auto _ : state) {
        SectionInputs inputs;
        inputs.plan = &plan;
        inputs.snapshot = &snapshot;
        inputs.nextPlan = &*f.store.nextPlan();
        // Totals are taken for each section and again for each of its groups, then every row has
        // its status, chip, next date and accessible name worked out. No widget is made here, so
        // the ratio shows what the widgets add.
        for (const QString &kind : {QStringLiteral("bill"), QStringLiteral("income")}) {
            const LedgerSection section = ledgerSection(kind, inputs);
            benchmark::DoNotOptimize(ledgerTotals(section.rows, section.nextRows, &snapshot, month));
            for (const LedgerGroup &group : section.groups) {
                benchmark::DoNotOptimize(ledgerTotals(group.rows, section.nextRows, &snapshot, month));
                for (const PlanRow &row : group.rows) {
                    const QString status = rowPaymentStatus(row, &snapshot, benchToday);
                    benchmark::DoNotOptimize(statusChip(row, &snapshot, {}, benchToday));
                    benchmark::DoNotOptimize(nextCategoryDate(row, &plan, &snapshot, benchToday, 0));
                    benchmark::DoNotOptimize(
                        rowAccessibleName(row, itemForRow(row, &snapshot), plan.month, status, std::nullopt));
                }
            }
        }
    }
}

void buildCard(benchmark::State &state)
{
    // The card is destroyed at the end of each pass, so the figure covers construction, layout and
    // destruction.
    Fixture &f = fixture();
    for (auto _ : state) {
        LedgerCard card(f.home->context(), f.ledger, *f.store.plan(), f.cardOptions());
        layOut(card);
    }
}

void applyFilter(benchmark::State &state)
{
    Fixture &f = fixture();
    LedgerCard card(f.home->context(), f.ledger, *f.store.plan(), f.cardOptions());
    layOut(card);
    bool subscriptions = false;
    for (auto _ : state) {
        // Flipping first makes every pass a real change: subscriptions, all bills, subscriptions
        // and so on. The figure is the mean over both directions.
        subscriptions = !subscriptions;
        f.ledger->billFilter = subscriptions ? ledgerFilter::subscriptions : ledgerFilter::allBills;
        card.render();
        layOut(card);
        // Objects passed to deleteLater wait for an event loop, and none runs here. They are
        // destroyed by hand so they do not pile up from pass to pass, with the clock stopped to
        // keep that out of the figure.
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // The ledger state is shared, so the filter goes back to all bills for whatever runs next.
    f.ledger->billFilter = ledgerFilter::allBills;
}

void redrawAfterRefresh(benchmark::State &state)
{
    Fixture &f = fixture();
    LedgerCard card(f.home->context(), f.ledger, *f.store.plan(), f.cardOptions());
    layOut(card);
    // A copy, so that what is published does not depend on the store's own plan while that is
    // being replaced. Each pass publishes equal records, so this times a redraw in which no figure
    // has changed.
    const MonthPlan plan = *f.store.plan();
    for (auto _ : state) {
        f.store.publishPlan(plan);
        card.render();
        layOut(card);
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

struct BenchmarkRow {
    const char *name;
    void (*function)(benchmark::State &);
    double targetMs; // 0: the floor
};

constexpr const char *floorName = "floor/row computation";

// main registers the benchmarks from this table and the reporter prints from it, so a new row is
// both run and reported, in this order.
const BenchmarkRow benchmarks[] = {
    {floorName, rowComputationFloor, 0},
    {"ledger card/build", buildCard, 30},
    {"ledger card/apply a filter", applyFilter, 10},
    {"ledger card/redraw after a refresh", redrawAfterRefresh, 30},
};

class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Dividing by the unit's multiplier gives seconds, and 1e3 makes them milliseconds:
            // 500 in microseconds is 500 / 1e6 * 1e3 = 0.5. A repeated name keeps its last figure.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_millis[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto floor = m_millis.find(floorName);
        std::printf("\n%-40s %10s %10s %10s\n", "benchmark", "ms", "x floor", "target ms");
        for (const BenchmarkRow &row : benchmarks) {
            const auto found = m_millis.find(row.name);
            // A benchmark left out by a command-line filter, or one that failed, has no figure and
            // gets no row.
            if (found == m_millis.end())
                continue;
            // A ratio of 0 means there was no usable floor. With a floor of 4 ms, a 30 ms build
            // shows 7.50.
            const double ratio = floor != m_millis.end() && floor->second > 0 ? found->second / floor->second : 0;
            std::printf("%-40s %10.3f %10.2f %10s\n", row.name, found->second, ratio,
                        row.targetMs > 0 ? std::to_string(int(row.targetMs)).c_str() : "-");
        }
    }

private:
    std::map<std::string, double> m_millis;
};

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin as the QApplication is constructed, so this must come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Europe/London");
    QApplication app(argc, argv);
    applyShellLook(app);
    for (const BenchmarkRow &row : benchmarks)
        benchmark::RegisterBenchmark(row.name, row.function)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
