// The snapshot and the refresh that follows a write, measured through the
// route handlers on a real database file holding the household of the
// performance targets (60 records, 50,000 transactions, 40 statements).
// Each figure is also printed as a ratio to a floor measured in the same run:
// a bare SQLite read of the same rows (every column of items, transactions,
// anchors and statements stepped through once), the least a reply built from
// freshly committed records must do. The check the engine runs on the
// records each time it opens them is measured against the same floor.

#include "bench_household.h"

#include "http/engine_context.h"
#include "http/plan_routes.h"
#include "http/record_routes.h"
#include "http/request.h"
#include "http/strict_json.h"
#include "records_json.h"
#include "storage/item_document.h"
#include "storage/storage.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The reference household written into a fresh records file.
struct Records {
    QTemporaryDir dir;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<EngineContext> context;

    Records()
    {
        QDir(dir.path()).mkpath("backups");
        storage = std::make_unique<Storage>(dir.filePath("records.sqlite3"), dir.filePath("backups"));
        context = std::make_unique<EngineContext>(*storage);
        const Household household = benchHousehold();
        storage->write([&](SQLite::Database &db) {
            // The seeded account is replaced by the household's own first one.
            db.exec("DELETE FROM items");
            SQLite::Statement item(db, "INSERT INTO items(id, kind, active, doc, statement_keys, updated_at) "
                                       "VALUES (?, ?, ?, ?, '[]', '2026-03-18T00:00:00Z')");
            for (const Item &record : household.items) {
                item.bind(1, static_cast<int64_t>(*record.id));
                item.bind(2, record.kind.toStdString());
                item.bind(3, record.current() ? 1 : 0);
                item.bind(4, toJsonBytes(itemDocument(record, {})).toStdString());
                item.exec();
                item.reset();
            }
            SQLite::Statement transaction(db, "INSERT INTO transactions(id, account, date, description, amount, "
                                              "occurrence, match, file_hash, payee_key) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)");
            QStringList hashes;
            for (const Transaction &row : household.transactions) {
                transaction.bind(1, static_cast<int64_t>(row.id));
                transaction.bind(2, static_cast<int64_t>(row.account));
                transaction.bind(3, row.date.toStdString());
                transaction.bind(4, row.description.toStdString());
                transaction.bind(5, static_cast<int64_t>(row.amount));
                if (row.match)
                    transaction.bind(6, static_cast<int64_t>(*row.match));
                else
                    transaction.bind(6);
                transaction.bind(7, row.file_hash->toStdString());
                transaction.bind(8, row.description.toUpper().toStdString());
                transaction.exec();
                transaction.reset();
                if (hashes.isEmpty() || hashes.last() != *row.file_hash)
                    hashes.append(*row.file_hash);
            }
            SQLite::Statement statement(db, "INSERT INTO statements(file_hash, account, name, original_path, saved_at, "
                                            "first_date, last_date) VALUES (?, 1, ?, ?, '2026-03-18T00:00:00Z', "
                                            "'2016-03-18', '2026-03-18')");
            for (const QString &hash : std::as_const(hashes)) {
                statement.bind(1, hash.toStdString());
                statement.bind(2, "statement-" + hash.right(4).toStdString() + ".csv");
                statement.bind(3, "/home/user/statement-" + hash.right(4).toStdString() + ".csv");
                statement.exec();
                statement.reset();
            }
            SQLite::Statement anchor(db, "INSERT INTO balance_anchors(account, date, amount, file_hash) "
                                         "VALUES (?, ?, ?, ?)");
            for (const BalanceAnchor &row : household.anchors) {
                anchor.bind(1, static_cast<int64_t>(row.account));
                anchor.bind(2, row.date.toStdString());
                anchor.bind(3, static_cast<int64_t>(row.amount));
                anchor.bind(4, QString::number(row.id).toStdString());
                anchor.exec();
                anchor.reset();
            }
        });
        storage->checkpoint();
    }

    // A committed write that changes nothing but the generation, as a
    // statement commit or match does for everything cached.
    void bumpGeneration() { storage->write([](SQLite::Database &) {}); }
};

Records &records()
{
    static Records shared;
    return shared;
}

Request request(const char *endpoint, const QByteArray &body = {})
{
    Request made;
    made.endpoint = QString::fromLatin1(endpoint);
    made.rawBody = body;
    if (!body.isEmpty())
        made.body = parseStrictJsonObject(body).value();
    made.today = benchToday;
    return made;
}

// A refresh of a month five years ahead: the displayed month and the one
// after, this month and the next, and every month between (62 distinct
// months, one asked twice).
std::vector<Request> refreshMonthRequests()
{
    const MonthKey now = MonthKey::of(benchToday);
    std::vector<MonthKey> months{now.plus(60), now.plus(61), now, now.plus(1)};
    for (int i = 1; i < 60; ++i)
        months.push_back(now.plus(i));
    std::vector<Request> requests;
    for (const MonthKey month : months)
        requests.push_back(request("month", "{\"month\":\"" + month.text().toLatin1() + "\"}"));
    return requests;
}

void bareReadFloor(benchmark::State &state)
{
    for (auto _ : state) {
        // After a write, as the replies below: it empties the page cache of
        // every reader connection.
        state.PauseTiming();
        records().bumpGeneration();
        state.ResumeTiming();
        std::size_t bytes = records().storage->read([](SQLite::Database &db) {
            std::size_t total = 0;
            for (const char *sql : {"SELECT id, kind, doc, statement_keys FROM items",
                                    "SELECT id, date, description, amount, account, match, file FROM transactions",
                                    "SELECT id, account, date, amount, file_hash FROM balance_anchors",
                                    "SELECT * FROM statements"}) {
                SQLite::Statement query(db, sql);
                const int columns = query.getColumnCount();
                while (query.executeStep()) {
                    for (int i = 0; i < columns; ++i)
                        total += std::size_t(query.getColumn(i).getBytes()) + std::size_t(query.getColumn(i).getInt64());
                }
            }
            return total;
        });
        benchmark::DoNotOptimize(bytes);
    }
}

void stateAfterWrite(benchmark::State &state)
{
    const Request asked = request("state");
    for (auto _ : state) {
        state.PauseTiming();
        records().bumpGeneration();
        state.ResumeTiming();
        benchmark::DoNotOptimize(stateRoute(asked, *records().context).body);
    }
    state.counters["MB"] = double(stateRoute(asked, *records().context).body.size()) / 1e6;
}

void stateCached(benchmark::State &state)
{
    const Request asked = request("state");
    stateRoute(asked, *records().context);
    for (auto _ : state)
        benchmark::DoNotOptimize(stateRoute(asked, *records().context).body);
}

// Saving one bill, alternating its amount so every save changes something;
// the reply is the whole snapshot, built inside the write.
void itemSave(benchmark::State &state)
{
    const Request first = request("item", R"({"id":6,"kind":"bill","name":"Bill 0","amount":1234,"day":5,"frequency":"monthly","start":"2020-01-05"})");
    const Request second = request("item", R"({"id":6,"kind":"bill","name":"Bill 0","amount":4321,"day":5,"frequency":"monthly","start":"2020-01-05"})");
    stateRoute(request("state"), *records().context);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const Reply reply = itemRoute(flip ? first : second, *records().context);
        if (reply.status != 200)
            state.SkipWithError("the item save failed");
        benchmark::DoNotOptimize(reply.body);
    }
}

// `state` and 63 `month` requests in the order a refresh sends them, right
// after a write none of them has seen (everything is read and built anew).
void refreshAfterWrite(benchmark::State &state)
{
    const Request asked = request("state");
    const std::vector<Request> months = refreshMonthRequests();
    for (auto _ : state) {
        state.PauseTiming();
        records().bumpGeneration();
        state.ResumeTiming();
        benchmark::DoNotOptimize(stateRoute(asked, *records().context).body);
        for (const Request &month : months)
            benchmark::DoNotOptimize(monthRoute(month, *records().context).body);
    }
}

// The same right after an item save, whose reply already primed the records,
// the plan book and the snapshot.
void refreshAfterItemSave(benchmark::State &state)
{
    const Request first = request("item", R"({"id":6,"kind":"bill","name":"Bill 0","amount":1234,"day":5,"frequency":"monthly","start":"2020-01-05"})");
    const Request second = request("item", R"({"id":6,"kind":"bill","name":"Bill 0","amount":4321,"day":5,"frequency":"monthly","start":"2020-01-05"})");
    const Request asked = request("state");
    const std::vector<Request> months = refreshMonthRequests();
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        flip = !flip;
        itemRoute(flip ? first : second, *records().context);
        state.ResumeTiming();
        benchmark::DoNotOptimize(stateRoute(asked, *records().context).body);
        for (const Request &month : months)
            benchmark::DoNotOptimize(monthRoute(month, *records().context).body);
    }
}

// A check of the records on a connection of its own (its page cache empty, as
// at start; the file in the operating system's cache), mapped as the engine's
// check connection is.
void checkOnOpening(benchmark::State &state, const char *pragma)
{
    const std::string path = records().storage->path().toStdString();
    for (auto _ : state) {
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        db.exec("PRAGMA mmap_size=268435456");
        SQLite::Statement check(db, pragma);
        if (!check.executeStep() || check.getColumn(0).getString() != "ok")
            state.SkipWithError("the records did not pass their check");
    }
}

// The pages alone: the floor of the check the engine runs.
void quickCheckOnOpening(benchmark::State &state)
{
    checkOnOpening(state, "PRAGMA quick_check");
}

// The check the engine runs each time it opens the records: pages, and every
// index against its table.
void integrityCheckOnOpening(benchmark::State &state)
{
    checkOnOpening(state, "PRAGMA integrity_check");
}

// The whole opening at start: connection, check, version and generation.
void storageOpening(benchmark::State &state)
{
    const QString path = records().storage->path();
    const QString backups = QFileInfo(path).absolutePath() + QStringLiteral("/backups");
    for (auto _ : state)
        benchmark::DoNotOptimize(std::make_unique<Storage>(path, backups));
}

struct BenchmarkRow {
    const char *name;
    void (*function)(benchmark::State &);
    const char *target;
};

constexpr const char *floorName = "floor/bare SQLite read of the rows";

const BenchmarkRow benchmarks[] = {
    {floorName, bareReadFloor, "-"},
    {"state/after a write", stateAfterWrite, "120 ms"},
    {"state/cached", stateCached, "30 ms"},
    {"item/save with its snapshot", itemSave, "150 ms"},
    {"refresh/state + 63 months after a write", refreshAfterWrite, "150 ms"},
    {"refresh/state + 63 months after an item save", refreshAfterItemSave, "150 ms"},
    {"open/quick_check of the records (pages only)", quickCheckOnOpening, "-"},
    {"open/integrity_check of the records (as at start)", integrityCheckOnOpening, "-"},
    {"open/records opened and checked", storageOpening, "-"},
};

// The console report, then each figure with its target and as a multiple of
// the floor.
class FloorRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const double toNanos = benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond)
                / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_nanos.push_back({run.benchmark_name(), run.GetAdjustedRealTime() * toNanos,
                               run.GetAdjustedCPUTime() * toNanos});
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto floor = std::find_if(m_nanos.begin(), m_nanos.end(),
                                        [](const Figure &entry) { return entry.name.rfind(floorName, 0) == 0; });
        if (floor == m_nanos.end() || floor->real <= 0 || floor->cpu <= 0)
            return;
        // On a loaded machine the wall clock also counts time spent waiting
        // for a core; the CPU time of this single-threaded work does not.
        std::printf("\n%-50s %10s %10s %10s %10s %10s\n", "benchmark", "ms", "cpu ms", "target", "x floor",
                    "cpu x floor");
        for (const Figure &figure : m_nanos) {
            const char *target = "-";
            for (const BenchmarkRow &row : benchmarks) {
                if (figure.name.rfind(row.name, 0) == 0)
                    target = row.target;
            }
            std::printf("%-50s %10.3f %10.3f %10s %10.2f %10.2f\n", figure.name.c_str(), figure.real / 1e6,
                        figure.cpu / 1e6, target, figure.real / floor->real, figure.cpu / floor->cpu);
        }
    }

private:
    struct Figure {
        std::string name;
        double real;
        double cpu;
    };
    std::vector<Figure> m_nanos;
};

} // namespace

int main(int argc, char **argv)
{
    for (const BenchmarkRow &row : benchmarks)
        benchmark::RegisterBenchmark(row.name, row.function)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    records(); // written once, outside every timing
    FloorRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
