// The migration of a household of 50,000 payments saved by an earlier
// version of the records (the one before this one, and the first), as a
// start opens it: the check of the file, the copy taken before and its
// check, each step in its own transaction, and the check after. Beside it
// in the same run: the open of the same household already at this version
// (the start without a migration: what the migration adds is the
// difference), and the floor, a copy of the same file by VACUUM INTO (a
// migration copies the records before it changes them, so it can do no
// less). Each iteration works on a fresh copy of the prepared file, copied
// outside the timing.
//
//   taskset -c 0,1 build/bin/migration_bench

#include "earlier_version_records.h"
#include "floor_ratio_reporter.h"

#include "storage/database_copy.h"
#include "storage/storage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int payments = 50'000;

// The household written once for each version, kept for the whole run.
QString preparedRecords(int version)
{
    static QTemporaryDir dir;
    static std::map<int, QString> prepared;
    if (const auto found = prepared.find(version); found != prepared.end())
        return found->second;
    const QString path = dir.filePath(QStringLiteral("records-v%1.sqlite3").arg(version));
    earlier_records::createVersionOne(path);
    earlier_records::migrateUpTo(path, version);
    // Migrated all the way, the records were given their household id.
    earlier_records::writeHousehold(path, payments, version != Storage::schemaVersion);
    prepared.emplace(version, path);
    return path;
}

// A fresh copy of the prepared records of `version`, and a folder for the
// copies a migration keeps (not the records' own backups folder, so the
// engine logs no line each time).
struct Run {
    QTemporaryDir dir;
    QString records = dir.filePath("records.sqlite3");
    QString copies = dir.filePath("copies");

    explicit Run(int version) { QFile::copy(preparedRecords(version), records); }
};

void openRecords(benchmark::State &state, int version)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>(version);
        state.ResumeTiming();
        {
            Storage storage(run->records, run->copies);
            benchmark::DoNotOptimize(storage.generation());
        }
        state.PauseTiming();
        if (version != Storage::schemaVersion) {
            SQLite::Database db(run->records.toStdString(), SQLite::OPEN_READONLY);
            if (db.execAndGet("PRAGMA user_version").getInt64() != Storage::schemaVersion)
                state.SkipWithError("the records were not migrated");
        }
        run.reset();
        state.ResumeTiming();
    }
}

void BM_FloorCopyOfTheRecords(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>(Storage::schemaVersion - 1);
        state.ResumeTiming();
        {
            SQLite::Database db(run->records.toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement vacuum(db, "VACUUM INTO ?");
            vacuum.bind(1, run->dir.filePath("copy.sqlite3").toStdString());
            vacuum.exec();
        }
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
}

// The parts of a migration that are no SQL of its own: the full check of
// the records every start runs before it writes, and the check a copy
// before a migration passes (once before it takes its name, and again when
// the copies are pruned after the migration).
void BM_PartCheckOnOpening(benchmark::State &state)
{
    const QString records = preparedRecords(Storage::schemaVersion - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Storage::inspect(records, true));
}

void BM_PartCheckOfACopy(benchmark::State &state)
{
    const QString records = preparedRecords(Storage::schemaVersion - 1);
    for (auto _ : state) {
        if (databaseFileProblem(records))
            state.SkipWithError("the records did not pass the check");
    }
}

void BM_OpenAtThisVersion(benchmark::State &state)
{
    openRecords(state, Storage::schemaVersion);
}

void BM_MigrateFromVersion(benchmark::State &state)
{
    openRecords(state, int(state.range(0)));
}

} // namespace

BENCHMARK(BM_FloorCopyOfTheRecords)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PartCheckOnOpening)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PartCheckOfACopy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenAtThisVersion)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MigrateFromVersion)
    ->Arg(Storage::schemaVersion - 1)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char **argv)
{
    // Written before the timing starts.
    preparedRecords(1);
    preparedRecords(Storage::schemaVersion - 1);
    preparedRecords(Storage::schemaVersion);
    benchmark::Initialize(&argc, argv);
    FloorRatioReporter reporter("BM_FloorCopyOfTheRecords");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
