// Reading a statement, saving its transactions, finding regular payments and
// building a plan, measured through the route handlers (strict JSON check,
// reading, validation, SQL, reply) on a real database file, with the
// engine's malloc settings and its trim after each large request. Each
// figure also comes as a ratio to a floor measured in the same run, so it
// means the same on a slower machine:
// - csv: reading the CSV file and splitting it into lines;
// - commit: inserting the same rows into a bare table in one transaction;
// - discover-plan: one pass grouping the account's transactions by description;
// - build-plan: reading the household inside a transaction, which it must do.

#include "discovery/regular_payments.h"
#include "http/engine_context.h"
#include "http/request.h"
#include "http/routes.h"
#include "http/statement_routes.h"
#include "http/strict_json.h"
#include "process/bounded_memory.h"
#include "records_json.h"
#include "storage/item_document.h"
#include "storage/statement_store.h"
#include "storage/storage.h"

#include <benchmark/benchmark.h>

#include "bench_statement_csv.h"
#include "huge_page_heap.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>

#include <malloc.h>

namespace {

constexpr qint64 account = 1; // the seeded Bills account
const QDate today(2026, 12, 1);
const QString fileHash = QString(64, QLatin1Char('a'));

double seconds(const std::chrono::steady_clock::time_point &since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// 100,000 statement rows over three years, numbered as the application
// numbers repeats within one file.
std::vector<QJsonObject> statementRows(int count)
{
    std::mt19937 random(7);
    std::vector<QJsonObject> rows;
    rows.reserve(count);
    QHash<QString, int> occurrences;
    const QDate first(2023, 12, 1);
    for (int i = 0; i < count; ++i) {
        const QString date = first.addDays(i * 1096LL / count).toString(Qt::ISODate);
        const QString description = QStringLiteral("CPT SHOP %1 LONDON GB").arg(random() % 400);
        const qint64 amount = -qint64(100 + random() % 20'000);
        const QString key = date + QLatin1Char('|') + description + QLatin1Char('|') + QString::number(amount);
        rows.push_back(QJsonObject{
            {"account", account}, {"date", date}, {"description", description}, {"amount", amount},
            {"occurrence", ++occurrences[key]}, {"file_hash", fileHash},
            {"file_name", "statement.csv"}, {"original_path", "/home/user/statement.csv"}});
    }
    return rows;
}

QByteArray commitBody(const std::vector<QJsonObject> &rows)
{
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(row);
    return QJsonDocument(QJsonObject{{"rows", array}}).toJson(QJsonDocument::Compact);
}

Request requestFor(const char *endpoint, const QByteArray &body)
{
    Request request;
    request.endpoint = QString::fromLatin1(endpoint);
    request.rawBody = body;
    // As the HTTP shell reads it: checked strictly, and a tree only for the
    // routes that take one.
    if (!readRequestBody(*findRoute(request.endpoint), request))
        throw std::runtime_error("the benchmark body is not strict JSON");
    request.today = today;
    return request;
}

// A fresh records database in its own directory.
struct Records {
    QTemporaryDir dir;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<EngineContext> context;

    explicit Records(const QString &copyFrom = {})
    {
        const QString path = dir.filePath("records.sqlite3");
        if (!copyFrom.isEmpty())
            QFile::copy(copyFrom, path);
        QDir(dir.path()).mkpath("backups");
        storage = std::make_unique<Storage>(path, dir.filePath("backups"));
        context = std::make_unique<EngineContext>(*storage);
    }
};

// The HTTP shell hands a large request's freed heap back to the system
// after it; without that the next run would find its pages already there.
void trimAfterLargeRequest(benchmark::State &state)
{
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
}

// The 12 MB, 100,000-row Lloyds statement as the application sends it.
void BM_CsvRoute(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statement.csv"));
    const QByteArray csv = lloydsCsv(100'000);
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(csv);
    }
    double floor = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(readAndSplit(path));
        floor = std::min(floor, seconds(start));
    }
    const QByteArray body = "{\"file\":\"" + csv.toBase64() + "\"}";
    Records records;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Reply reply = csvRoute(requestFor("csv", body), *records.context);
        total += seconds(start);
        if (reply.status != 200 || reply.body.size() < 10'000'000)
            state.SkipWithError("the benchmark statement did not read cleanly");
        benchmark::DoNotOptimize(reply.body);
        trimAfterLargeRequest(state);
    }
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["floor_ratio"] = total / double(state.iterations()) / floor;
}

// The floor of a commit: the same rows into a bare table, one transaction.
double bareInsertSeconds(const std::vector<QJsonObject> &rows)
{
    Records records;
    const auto start = std::chrono::steady_clock::now();
    records.storage->write([&](SQLite::Database &db) {
        db.exec("CREATE TEMP TABLE bare(account INTEGER, date TEXT, description TEXT, amount INTEGER, occurrence INTEGER)");
        SQLite::Statement insert(db, "INSERT INTO bare VALUES (?, ?, ?, ?, ?)");
        for (const QJsonObject &row : rows) {
            insert.bind(1, static_cast<int64_t>(row.value("account").toInteger()));
            insert.bind(2, row.value("date").toString().toStdString());
            insert.bind(3, row.value("description").toString().toStdString());
            insert.bind(4, static_cast<int64_t>(row.value("amount").toInteger()));
            insert.bind(5, static_cast<int64_t>(row.value("occurrence").toInteger()));
            insert.exec();
            insert.reset();
        }
    });
    return seconds(start);
}

const std::vector<QJsonObject> &commitRows()
{
    static const std::vector<QJsonObject> rows = statementRows(100'000);
    return rows;
}

const QByteArray &commitText()
{
    static const QByteArray body = commitBody(commitRows());
    return body;
}

// The benchmark statement's rows as another file of the account words
// them: `shop` in place of "CPT SHOP ", `town` in place of " LONDON GB".
QByteArray rewordedBody(QLatin1String shop, QLatin1String town, char hash, const char *fileName)
{
    std::vector<QJsonObject> rows = commitRows();
    for (QJsonObject &row : rows) {
        QString description = row.value("description").toString();
        description.replace(QLatin1String("CPT SHOP "), shop);
        description.replace(QLatin1String(" LONDON GB"), town);
        row.insert("description", description);
        row.insert("file_hash", QString(64, QLatin1Char(hash)));
        row.insert("file_name", fileName);
    }
    return commitBody(rows);
}

// The same payments as the account's other format prints them: another
// file, and descriptions whose payee keys differ from the first file's
// ("Card Payment to SHOP 17 LONDON On 01 Dec" beside "CPT SHOP 17 LONDON
// GB"), so every row is found saved by its leading payee word in common.
const QByteArray &otherFormatText()
{
    static const QByteArray body =
        rewordedBody(QLatin1String("Card Payment to SHOP "), QLatin1String(" LONDON On 01 Dec"), 'b', "statement.pdf");
    return body;
}

// A third file of the same days, worded as an export of days of use
// ("SHOP 17 LONDON"): every row pairs with a payment the first two files
// both printed, through either of their rows.
const QByteArray &thirdFileText()
{
    static const QByteArray body = rewordedBody(QLatin1String("SHOP "), QLatin1String(" LONDON"), 'c', "export.csv");
    return body;
}

// Each figure beside its floor (the mean of those taken beside its timed
// commits) and its target.
void reportCommit(benchmark::State &state, double total, double floorTotal, const char *target)
{
    state.counters["floor_ms"] = floorTotal / double(state.iterations()) * 1e3;
    state.counters["floor_ratio"] = total / floorTotal;
    state.SetLabel(target);
}

// The floor, taken just before a timed commit, so that a machine whose
// speed moves between runs moves both alike; its heap is handed back after
// it, as after a large request.
double floorBesideCommit()
{
    const double floor = bareInsertSeconds(commitRows());
    malloc_trim(0);
    return floor;
}

// Times `body` committed into a fresh database per run, one that already
// holds the `saved` files.
void commitIntoFreshRecords(benchmark::State &state, const std::vector<const QByteArray *> &saved,
                            const QByteArray &body, const char *target)
{
    double floor = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Records records;
        for (const QByteArray *file : saved) {
            statementCommitRoute(requestFor("statement-commit", *file), *records.context);
            malloc_trim(0);
        }
        // The saved files' pages back in the database, as they are long
        // before a household's next file comes.
        records.storage->foldLogBack();
        floor += floorBesideCommit();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const Reply reply = statementCommitRoute(requestFor("statement-commit", body), *records.context);
        total += seconds(start);
        benchmark::DoNotOptimize(reply.body);
        if (!saved.empty() && !reply.body.contains("\"added\":0"))
            state.SkipWithError("the file's rows were not all found saved");
        trimAfterLargeRequest(state);
        state.PauseTiming();
        records.context.reset();
        records.storage.reset();
        state.ResumeTiming();
    }
    reportCommit(state, total, floor, target);
}

void BM_StatementCommitNew(benchmark::State &state)
{
    commitIntoFreshRecords(state, {}, commitText(), "target <= 1500 ms");
}

void BM_StatementCommitDuplicates(benchmark::State &state)
{
    Records records;
    statementCommitRoute(requestFor("statement-commit", commitText()), *records.context);
    records.storage->foldLogBack();
    double floor = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        floor += floorBesideCommit();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const Reply reply = statementCommitRoute(requestFor("statement-commit", commitText()), *records.context);
        total += seconds(start);
        benchmark::DoNotOptimize(reply.body);
        trimAfterLargeRequest(state);
    }
    reportCommit(state, total, floor, "target <= 1000 ms");
}

// The second format of the same days after the first: all duplicates, each
// found through the payee check across files.
void BM_StatementCommitOtherFormat(benchmark::State &state)
{
    commitIntoFreshRecords(state, {&commitText()}, otherFormatText(), "target <= 1500 ms");
}

// A third file after the two formats: each row weighed against both rows
// of its payment.
void BM_StatementCommitThirdFile(benchmark::State &state)
{
    commitIntoFreshRecords(state, {&commitText(), &otherFormatText()}, thirdFileText(), "target <= 1500 ms");
}

// The first file downloaded again under another name: a file new to the
// records whose every row is stored already.
void BM_StatementCommitDownloadedAgain(benchmark::State &state)
{
    static const QByteArray body =
        rewordedBody(QLatin1String("CPT SHOP "), QLatin1String(" LONDON GB"), 'd', "statement (1).csv");
    commitIntoFreshRecords(state, {&commitText()}, body, "no target: all duplicates, under another name");
}

// The reference household: 50,000 transactions over ten years. 38 regular
// bills and income are already planned (their payees in statement_keys, their
// payments matched); 12 regular bills are not yet; the rest is everyday
// spending at 300 shops.
QString householdFile(QTemporaryDir &dir)
{
    const QString path = dir.filePath("records.sqlite3");
    QDir(dir.path()).mkpath("backups");
    Storage storage(path, dir.filePath("backups"));
    storage.write([](SQLite::Database &db) {
        std::mt19937 random(11);
        std::vector<CommitRow> rows;
        const QDate first = today.addYears(-10);
        SQLite::Statement item(db, "INSERT INTO items(kind, active, doc, statement_keys, updated_at) "
                                   "VALUES (?, 1, ?, ?, '2026-12-01T00:00:00Z')");
        // Income fortnightly, bills monthly on a fixed day.
        auto regular = [&](const QString &payee, bool income, bool planned) {
            qint64 id = 0;
            if (planned) {
                Item record;
                record.kind = income ? "income" : "bill";
                record.name = payee;
                item.bind(1, record.kind.toStdString());
                item.bind(2, QJsonDocument(itemDocument(record, {})).toJson(QJsonDocument::Compact).toStdString());
                item.bind(3, QString("[\"" + payee + "\"]").toStdString());
                item.exec();
                item.reset();
                id = db.getLastInsertRowid();
            }
            for (QDate day = first.addDays(random() % 28); day < today;
                 day = income ? day.addDays(14) : day.addMonths(1)) {
                CommitRow row{account, day.toString(Qt::ISODate), (income ? "BGC " : "DD ") + payee,
                              income ? 150'000 : -Pence(2'000 + random() % 50), 1, fileHash, "s.csv", "", {}};
                if (id)
                    row.match = id;
                rows.push_back(row);
            }
        };
        // "Q" keeps the made-up payee words clear of the bank codes a key drops.
        for (int i = 0; i < 30; ++i)
            regular(QStringLiteral("PLANNED BILL Q%1%2").arg(QChar('A' + i % 26)).arg(QChar('A' + i / 26)), false, true);
        for (int i = 0; i < 8; ++i)
            regular(QStringLiteral("PLANNED INCOME Q%1").arg(QChar('A' + i)), true, true);
        for (int i = 0; i < 12; ++i)
            regular(QStringLiteral("NEW BILL Q%1").arg(QChar('A' + i)), false, false);
        const int noise = 50'000 - int(rows.size());
        for (int i = 0; i < noise; ++i) {
            const QDate day = first.addDays(qint64(i) * 3650 / noise);
            rows.push_back({account, day.toString(Qt::ISODate), QStringLiteral("VIS SHOP %1").arg(random() % 300),
                            -Pence(100 + random() % 9'000), qint64(1 + i % 3), fileHash, "s.csv", "", {}});
        }
        commitStatement(db, rows, {}, CommitAccount{}, "2026-12-01T00:00:00Z");
    });
    storage.checkpoint();
    return path;
}

QTemporaryDir &householdDir()
{
    static QTemporaryDir dir;
    return dir;
}

const QString &household()
{
    static const QString path = householdFile(householdDir());
    return path;
}

void BM_DiscoverPlan(benchmark::State &state)
{
    Records records(household());
    const Household loaded = records.storage->loadHousehold();
    const auto floorStart = std::chrono::steady_clock::now();
    QHash<QString, qint64> byDescription;
    for (const Transaction &tx : loaded.transactions) {
        if (tx.account == account)
            byDescription[tx.description] += tx.amount;
    }
    const double floor = seconds(floorStart);
    benchmark::DoNotOptimize(byDescription);

    const QByteArray body = R"({"account":1})";
    records.context->records(); // warm: the records are cached per generation
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Reply reply = discoverPlanRoute(requestFor("discover-plan", body), *records.context);
        total += seconds(start);
        benchmark::DoNotOptimize(reply.body);
    }
    state.counters["candidates"] = double(discoverRegularPayments(loaded, account).size());
    state.counters["floor_ratio"] = total / double(state.iterations()) / floor;
}

void BM_BuildPlanTenSelected(benchmark::State &state)
{
    QJsonArray selected;
    {
        Records records(household());
        for (const FoundPayment &found : discoverRegularPayments(records.storage->loadHousehold(), account)) {
            if (selected.size() < 10)
                selected.append(found.candidate.id);
        }
    }
    const QByteArray body = QJsonDocument(QJsonObject{{"account", account}, {"selected", selected},
                                                      {"balance", 123'456}})
                                .toJson(QJsonDocument::Compact);
    double total = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Records records(household());
        const auto floorStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(records.storage->read([](SQLite::Database &db) { return Storage::readHousehold(db); }));
        floorTotal += seconds(floorStart);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const Reply reply = buildPlanRoute(requestFor("build-plan", body), *records.context);
        total += seconds(start);
        benchmark::DoNotOptimize(reply.body);
        state.PauseTiming();
        if (!reply.body.contains("\"created\":10"))
            state.SkipWithError("build-plan did not create the ten selected records");
        records.context.reset();
        records.storage.reset();
        state.ResumeTiming();
    }
    state.counters["floor_ratio"] = total / floorTotal;
}

} // namespace

BENCHMARK(BM_CsvRoute)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StatementCommitNew)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StatementCommitDuplicates)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StatementCommitOtherFormat)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StatementCommitThirdFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StatementCommitDownloadedAgain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DiscoverPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPlanTenSelected)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    restartWithHugePageHeap(argv);
    boundMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
