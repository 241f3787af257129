// The application's own Store against the real engine over loopback, with
// the household of the performance targets built through the engine's API
// (60 records, 50,000 transactions over ten years, 70 % matched). Prints a
// table: each figure beside a floor measured in the same run and its target.
// - refresh after a write: Store::refresh (state + month plans, decoding
//   included), the engine's CPU for it and the longest stall of the Store's
//   thread's event loop while it runs;
// - month, forecast and before-payday, each the first read after a write;
// - Store::save of a bill (item, its snapshot, the refresh);
// - start to the first state answer: the engine alone, from exec until its
//   first state reply has been read, and its resident memory then, beside an
//   empty household's start; the same start after the engine was killed
//   following some saves, beside the clean start;
// - start-up: Store::connectService with the household (engine start, probe,
//   first refresh);
// - a 12 MB, 100,000-row CSV statement read, committed, and committed again by
//   direct calls (the client's preparation outside the timing), then another
//   such statement imported through Store::importStatements twice (the second
//   time all duplicates), with the wall time of each step of each import;
// - the longest stall of the Store's thread in refreshes and saves, at
//   start-up and in the imports: everything the Store does on its thread;
// - the engine's resident memory at each step, from /proc.
// Floors: a bare SQLite read of the same rows; an empty round trip (a refused
// request); reading and splitting the CSV file; reading the file raw; an
// empty household's start.
//
// Run it on two cores: taskset -c 0,1 bin/end_to_end_bench
// With STALL_TRACE set, each new longest stretch of work on the Store's thread
// is printed with the CLOCK_MONOTONIC time it ended, to find it in a
// `perf record -k CLOCK_MONOTONIC` of the run.

#include "bench_household.h"
#include "bench_statement_csv.h"

#include "records_json.h"
#include "reply_decoding.h"
#include "statement_import.h"
#include "store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// ---- Running the Store's coroutines on this thread's event loop ------------

// The longest gap between ticks of a 1 ms timer on the Store's thread: how
// long the thread was kept from its events. The thread's own CPU time over
// each gap tells work done on it from time it merely waited for a core (two
// cores shared with the engine and the worker pool).
class StallWatch {
public:
    StallWatch()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_longestBusy = 0;
        m_clock.start();
        m_cpu = threadCpuMs();
        m_timer.start();
    }
    // The longest stall in ms.
    double stopMs()
    {
        tick();
        m_timer.stop();
        return m_longest;
    }
    // The most CPU time the thread spent between two ticks, in ms.
    double busyMs() const { return m_longestBusy; }

private:
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    void tick()
    {
        const double cpu = threadCpuMs();
        m_longest = std::max(m_longest, double(m_clock.restart()));
        if (cpu - m_cpu > m_longestBusy && qEnvironmentVariableIsSet("STALL_TRACE")) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "busy %.1f ms ending at %ld.%09ld\n", cpu - m_cpu, long(now.tv_sec), now.tv_nsec);
        }
        m_longestBusy = std::max(m_longestBusy, cpu - m_cpu);
        m_cpu = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_cpu = 0;
    double m_longest = 0;
    double m_longestBusy = 0;
};

template <class T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T> *value, std::exception_ptr *failure, bool *done)
{
    try {
        *value = co_await task;
    } catch (...) {
        *failure = std::current_exception();
    }
    *done = true;
}

QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr *failure, bool *done)
{
    try {
        co_await task;
    } catch (...) {
        *failure = std::current_exception();
    }
    *done = true;
}

void waitFor(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

template <class T>
T run(QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr failure;
    bool done = false;
    capture(std::move(task), &value, &failure, &done);
    waitFor(done);
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*value);
}

void run(QCoro::Task<> task)
{
    std::exception_ptr failure;
    bool done = false;
    captureVoid(std::move(task), &failure, &done);
    waitFor(done);
    if (failure)
        std::rethrow_exception(failure);
}

// ---- The engine process, seen from /proc ------------------------------------

// The engine this process started: a child running the given executable.
pid_t childRunning(const QString &executable)
{
    const QString wanted = QFileInfo(executable).canonicalFilePath();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != wanted)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
        if (fields.value(1).toInt() == getpid())
            return pid;
    }
    return 0;
}

// User and system CPU seconds the process has used.
double cpuSeconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // Fields after the command's closing parenthesis; utime and stime are the
    // 14th and 15th of the whole line.
    const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double statusMiB(pid_t pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double residentMiB(pid_t pid) { return statusMiB(pid, "VmRSS:"); }
double peakResidentMiB(pid_t pid) { return statusMiB(pid, "VmHWM:"); }

// Starts counting the peak resident size afresh.
void resetPeak(pid_t pid)
{
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// ---- The table ----------------------------------------------------------------

void printHeader()
{
    std::printf("%-56s %12s %12s %8s  %s\n", "figure", "measured", "floor", "ratio", "target");
}

void printRow(const char *figure, double measured, const char *unit, std::optional<double> floor,
              const char *target)
{
    char value[32];
    char floorText[32] = "-";
    char ratio[16] = "-";
    std::snprintf(value, sizeof value, "%.1f %s", measured, unit);
    if (floor) {
        std::snprintf(floorText, sizeof floorText, "%.1f %s", *floor, unit);
        if (*floor > 0)
            std::snprintf(ratio, sizeof ratio, "%.1fx", measured / *floor);
    }
    std::printf("%-56s %12s %12s %8s  %s\n", figure, value, floorText, ratio, target);
    std::fflush(stdout);
}

quint16 freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

QByteArray quoted(const QString &text)
{
    return toJsonBytes(QJsonObject{{"t", text}}).mid(5).chopped(1);
}

// ---- The bench ------------------------------------------------------------------

class EndToEnd {
public:
    EndToEnd()
    {
        StoreOptions options;
        options.environment = QProcessEnvironment::systemEnvironment();
        options.environment.insert(QStringLiteral("TALLOWMERE_PORT"), QString::number(freePort()));
        options.environment.insert(QStringLiteral("TALLOWMERE_DATA_DIR"), m_dir.filePath(QStringLiteral("data")));
        options.engineExecutable = QStringLiteral(TALLOWMERE_ENGINE_PATH);
        options.applicationDirectory = m_dir.path();
        options.requestTimeout = std::chrono::milliseconds(120'000);
        m_store = std::make_unique<Store>(options);
    }

    ~EndToEnd()
    {
        m_store->shutdown();
        for (int i = 0; i < 500 && m_store->launchedEngineRunning(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    void connect()
    {
        run(m_store->connectService());
        if (!m_store->error().isEmpty())
            throw std::runtime_error(m_store->error().toStdString());
        m_engine = childRunning(QStringLiteral(TALLOWMERE_ENGINE_PATH));
    }

    pid_t engine() const { return m_engine; }
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    Store &store() { return *m_store; }

    QByteArray call(const char *endpoint, std::optional<QByteArray> body)
    {
        return run(m_store->call(QString::fromLatin1(endpoint), std::move(body)));
    }

    // The household of the performance targets, through the engine's API:
    // every record saved through `item`, the transactions committed one
    // statement at a time with their matches.
    void buildHousehold()
    {
        const Household household = benchHousehold();
        std::map<qint64, qint64> ids;
        const std::optional<Item> seeded = m_store->primaryAccount();
        for (const Item &record : household.items) {
            if (record.kind == QLatin1String("settings"))
                continue;
            Item sent = record;
            if (record.is_primary && seeded)
                sent.id = seeded->id; // the seeded bills account becomes the household's
            else
                sent.id.reset();
            const QByteArray reply = call("item", toJsonBytes(toJson(sent)));
            const Snapshot stored = decodeReply<Snapshot>(reply);
            qint64 newest = 0;
            for (const Item &item : stored.items) {
                if (sent.id ? item.id == sent.id : item.kind == record.kind)
                    newest = std::max(newest, item.id.value_or(0));
            }
            ids[*record.id] = newest;
        }
        m_account = ids[1];

        std::map<QString, std::vector<const Transaction *>> byFile;
        for (const Transaction &row : household.transactions)
            byFile[*row.file_hash].push_back(&row);
        std::vector<const BalanceAnchor *> anchors;
        for (const BalanceAnchor &anchor : household.anchors)
            anchors.push_back(&anchor);
        std::size_t file = 0;
        for (const auto &[hash, rows] : byFile) {
            const QByteArray hashText = hash.toLatin1();
            const QByteArray name = "statement-" + QByteArray::number(qulonglong(file)) + ".csv";
            QHash<QString, int> occurrences;
            QByteArray body("{\"rows\":[");
            for (const Transaction *row : rows) {
                const QString key = row->date + QLatin1Char('|') + row->description + QLatin1Char('|')
                    + QString::number(row->amount);
                if (body.back() != '[')
                    body += ',';
                body += "{\"account\":" + QByteArray::number(ids[row->account]) + ",\"date\":\""
                    + row->date.toLatin1() + "\",\"description\":" + quoted(row->description)
                    + ",\"amount\":" + QByteArray::number(row->amount)
                    + ",\"occurrence\":" + QByteArray::number(++occurrences[key]) + ",\"file_hash\":\"" + hashText
                    + "\",\"file_name\":\"" + name + "\",\"original_path\":\"/home/user/" + name + "\"";
                if (row->match)
                    body += ",\"match\":" + QByteArray::number(ids[*row->match]);
                body += '}';
            }
            body += "],\"balance_anchors\":[";
            for (std::size_t i = file; i < anchors.size(); i += byFile.size()) {
                if (body.back() != '[')
                    body += ',';
                body += "{\"account\":" + QByteArray::number(m_account) + ",\"date\":\""
                    + anchors[i]->date.toLatin1() + "\",\"amount\":" + QByteArray::number(anchors[i]->amount)
                    + ",\"file_hash\":\"" + hashText + "\"}";
            }
            body += "]}";
            call("statement-commit", body);
            ++file;
        }
        // A bill to save again and a transaction to match again.
        for (const Item &item : decodeReply<Snapshot>(call("item", toJsonBytes(toJson(household.items[5]))))
                                    .items) {
            if (item.kind == QLatin1String("bill"))
                m_bill = item;
        }
        m_matchTarget = m_bill.id.value_or(0);
    }

    qint64 account() const { return m_account; }
    // The bill transaction 1 is matched to and from.
    qint64 matchTarget() const { return m_matchTarget; }

    // A write other than `item`: one transaction matched to a bill and back.
    void matchWrite()
    {
        m_matched = !m_matched;
        call("transaction-match", "{\"id\":1,\"match\":"
                                      + (m_matched ? QByteArray::number(m_matchTarget) : QByteArray("null")) + "}");
    }

    void itemWrite()
    {
        m_bill.amount = m_bill.amount.value_or(0) + 1;
        call("item", toJsonBytes(toJson(m_bill)));
    }

    // Every current bank account but the bills one made inactive, then
    // refreshed.
    void closeOtherBankAccounts()
    {
        run(m_store->refresh(false));
        for (Item account : m_store->items(QStringLiteral("account"))) {
            if (!account.funding_bill && account.id != m_account) {
                account.active = false;
                call("item", toJsonBytes(toJson(account)));
            }
        }
        run(m_store->refresh(false));
    }

    // The same write as the editor makes it: Store::save, which decodes the
    // snapshot the engine answers with and refreshes.
    void storeSave()
    {
        m_bill.amount = m_bill.amount.value_or(0) + 1;
        m_bill = run(m_store->save(m_bill));
    }

    // Every column of every row of the records, stepped through once in one
    // read transaction: the least a reply built from fresh records costs.
    double bareReadMs() const
    {
        SQLite::Database db(m_dir.filePath(QStringLiteral("data/records.sqlite3")).toStdString(),
                            SQLite::OPEN_READONLY);
        QElapsedTimer clock;
        clock.start();
        db.exec("BEGIN");
        qint64 cells = 0;
        for (const char *table : {"items", "transactions", "balance_anchors", "statements"}) {
            SQLite::Statement select(db, std::string("SELECT * FROM ") + table);
            while (select.executeStep()) {
                for (int i = 0; i < select.getColumnCount(); ++i)
                    cells += select.getColumn(i).getBytes();
            }
        }
        db.exec("COMMIT");
        benchmark::DoNotOptimize(cells);
        return double(clock.nsecsElapsed()) / 1e6;
    }

    // A request the engine refuses at once: the cost of the round trip alone.
    double emptyRoundTripMs()
    {
        QElapsedTimer clock;
        clock.start();
        try {
            call("month", "{\"month\":\"2026-13\"}");
        } catch (...) {
        }
        return double(clock.nsecsElapsed()) / 1e6;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Store> m_store;
    pid_t m_engine = 0;
    qint64 m_account = 0;
    Item m_bill;
    qint64 m_matchTarget = 0;
    bool m_matched = false;
};

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// ---- Start to the first state answer ------------------------------------------

// One request with the token on a blocking socket: the reply's status, or 0
// when nothing listens on the port yet. Reads the reply to its end (the
// engine closes every connection after its reply).
int exchange(quint16 port, const QByteArray &token, const QByteArray &head, const QByteArray &body)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return 0;
    }
    const QByteArray request = head + "\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nX-Quillstead-Token: "
        + token + "\r\n\r\n" + body;
    ::send(fd, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL);
    QByteArray reply;
    char buffer[1 << 16];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
        if (reply.size() < 16)
            reply.append(buffer, qsizetype(got));
    }
    ::close(fd);
    return reply.startsWith("HTTP/1.1 ") ? reply.mid(9, 3).toInt() : -1;
}

int getState(quint16 port, const QByteArray &token)
{
    return exchange(port, token, "GET /api/state HTTP/1.1", {});
}

int post(quint16 port, const QByteArray &token, const char *endpoint, const QByteArray &body)
{
    return exchange(port, token,
                    "POST /api/" + QByteArray(endpoint) + " HTTP/1.1\r\nContent-Type: application/json\r\n"
                        "Content-Length: " + QByteArray::number(body.size()),
                    body);
}

struct ColdStart {
    double ms = 0;          // from exec to the end of the first state reply
    double residentMiB = 0; // the engine's resident memory just after it
};

// The writes an engine is killed after.
using Writes = std::vector<std::pair<const char *, QByteArray>>;

// The engine started on the data folder `data` as the application starts it
// (output appended to its log), timed from exec until the first `state`
// answer has been read whole, connecting again every millisecond until it
// listens; then stopped, or, given `writesThenKill`, sent those (each must
// answer 200) and killed with SIGKILL, its journal left as a crash leaves it.
ColdStart coldStart(const QString &data, const Writes &writesThenKill = {})
{
    const QByteArray token = "0F3C2B1A-9D8E-4F7A-B6C5-D4E3F2A1B0C9";
    const quint16 port = freePort();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLOWMERE_TOKEN"), QString::fromLatin1(token));
    environment.insert(QStringLiteral("TALLOWMERE_PORT"), QString::number(port));
    environment.insert(QStringLiteral("TALLOWMERE_DATA_DIR"), data);
    environment.insert(QStringLiteral("TALLOWMERE_PARENT_PID"), QString::number(getpid()));
    environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                       withHugePageHeap(environment.value(QStringLiteral("GLIBC_TUNABLES"))));
    QDir().mkpath(data);
    QProcess engine;
    engine.setProcessEnvironment(environment);
    engine.setProgram(QStringLiteral(TALLOWMERE_ENGINE_PATH));
    engine.setStandardInputFile(QProcess::nullDevice());
    engine.setStandardOutputFile(data + QStringLiteral("/native-launcher.log"), QIODevice::Append);
    engine.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    engine.start();
    if (!engine.waitForStarted(10'000))
        throw std::runtime_error("the engine could not be started");
    int status = 0;
    while ((status = getState(port, token)) == 0) {
        if (clock.elapsed() > 30'000 || engine.state() == QProcess::NotRunning)
            throw std::runtime_error("the engine did not answer state after its start");
        ::usleep(1000);
    }
    ColdStart result{msSince(clock), residentMiB(pid_t(engine.processId()))};
    if (status != 200)
        throw std::runtime_error("the first state after start failed with " + std::to_string(status));
    if (writesThenKill.empty()) {
        engine.terminate();
    } else {
        for (const auto &[endpoint, body] : writesThenKill) {
            if (const int written = post(port, token, endpoint, body); written != 200)
                throw std::runtime_error(std::string(endpoint) + " before the kill failed with "
                                         + std::to_string(written));
        }
        engine.kill();
    }
    engine.waitForFinished(10'000);
    return result;
}


constexpr int repeats = 7;

} // namespace

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/London");
    QCoreApplication app(argc, argv);
    EndToEnd bench;
    StallWatch stalls;
    double refreshStall = 0;
    double refreshBusy = 0;
    double moveStall = 0;
    try {
        bench.connect();
        QElapsedTimer building;
        building.start();
        bench.buildHousehold();
        run(bench.store().refresh(false));
        std::printf("household built through the API in %.1f s; engine pid %d\n\n", msSince(building) / 1000,
                    int(bench.engine()));

        std::vector<double> bare;
        std::vector<double> empty;
        for (int i = 0; i < repeats; ++i) {
            bench.matchWrite();
            bare.push_back(bench.bareReadMs());
            empty.push_back(bench.emptyRoundTripMs());
        }
        const double bareFloor = median(bare);
        const double emptyFloor = median(empty);
        printHeader();

        // The Store's refresh after a write, and the engine's CPU for it.
        for (const bool item : {true, false}) {
            std::vector<double> wall;
            std::vector<double> cpu;
            std::vector<double> writes;
            for (int i = 0; i < repeats; ++i) {
                QElapsedTimer writeClock;
                writeClock.start();
                item ? bench.itemWrite() : bench.matchWrite();
                writes.push_back(msSince(writeClock));
                const double cpuBefore = cpuSeconds(bench.engine());
                QElapsedTimer clock;
                clock.start();
                stalls.start();
                run(bench.store().refresh(false));
                refreshStall = std::max(refreshStall, stalls.stopMs());
                refreshBusy = std::max(refreshBusy, stalls.busyMs());
                wall.push_back(msSince(clock));
                cpu.push_back((cpuSeconds(bench.engine()) - cpuBefore) * 1000);
            }
            printRow(item ? "Store.refresh after an item save, wall" : "Store.refresh after a transaction-match, wall",
                     median(wall), "ms", bareFloor, "<= 300 ms (goal 150)");
            printRow("  engine CPU for it", median(cpu), "ms", bareFloor, "<= 150 ms");
            printRow(item ? "  the item save itself, with its snapshot" : "  the transaction-match itself",
                     median(writes), "ms", emptyFloor, "-");
        }

        // The first read after a write.
        const QByteArray farMonth = "{\"month\":\"" + QDate::currentDate().addMonths(60).toString("yyyy-MM").toLatin1()
            + "\"}";
        const QDate today = QDate::currentDate();
        const QByteArray forecastBody = "{\"start\":\"" + today.toString(Qt::ISODate).toLatin1() + "\",\"end\":\""
            + today.addDays(364).toString(Qt::ISODate).toLatin1() + "\",\"extra\":0}";
        const std::pair<const char *, QByteArray> reads[] = {
            {"month", farMonth}, {"forecast", forecastBody}, {"before-payday", "{}"}};
        for (const auto &[endpoint, body] : reads) {
            std::vector<double> times;
            for (int i = 0; i < repeats; ++i) {
                bench.matchWrite();
                QElapsedTimer clock;
                clock.start();
                bench.call(endpoint, body);
                times.push_back(msSince(clock));
            }
            const std::string figure = std::string("first ") + endpoint + " after a transaction-match";
            printRow(figure.c_str(), median(times), "ms", bareFloor, "<= 25 ms");
        }
        printRow("  empty round trip (floor of a single call)", emptyFloor, "ms", std::nullopt, "-");

        // A month move: the refresh from the published snapshot and the
        // plans already fetched, then the new month's plans.
        {
            std::vector<double> wall;
            double moveBusy = 0;
            for (int i = 0; i < repeats; ++i) {
                for (const int step : {1, -1}) {
                    QElapsedTimer clock;
                    clock.start();
                    stalls.start();
                    bench.store().moveMonth(step);
                    while (bench.store().changingMonth())
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                    moveStall = std::max(moveStall, stalls.stopMs());
                    moveBusy = std::max(moveBusy, stalls.busyMs());
                    wall.push_back(msSince(clock));
                }
            }
            printRow("Store.moveMonth and back (cached refresh), wall", median(wall), "ms", bareFloor, "-");
            printRow("longest stall of the Store's event loop, month moves", moveStall, "ms", std::nullopt,
                     "<= 50 ms");
            printRow("  longest stretch of work on the Store's thread", moveBusy, "ms", std::nullopt, "<= 50 ms");
        }

        // Store::save as the editor calls it.
        {
            std::vector<double> wall;
            for (int i = 0; i < repeats; ++i) {
                QElapsedTimer clock;
                clock.start();
                stalls.start();
                bench.storeSave();
                refreshStall = std::max(refreshStall, stalls.stopMs());
                refreshBusy = std::max(refreshBusy, stalls.busyMs());
                wall.push_back(msSince(clock));
            }
            printRow("Store.save of a bill (item, snapshot, refresh), wall", median(wall), "ms", bareFloor,
                     "-");
        }
        printRow("longest stall of the Store's event loop, refresh/save", refreshStall, "ms", std::nullopt,
                 "<= 50 ms");
        printRow("  longest stretch of work on the Store's thread", refreshBusy, "ms", std::nullopt, "<= 50 ms");

        // Start-up with the household: the engine started, probed and the
        // first refresh published; also the resident memory after it.
        bench.store().shutdown();
        while (bench.store().launchedEngineRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        // The engine alone, from exec to its first state answer, against the
        // same for an empty household (process start, records opened and
        // checked, one small reply): what the household itself adds.
        {
            QTemporaryDir emptyDir;
            std::vector<double> household;
            std::vector<double> householdRss;
            std::vector<double> empty;
            std::vector<double> emptyRss;
            for (int i = 0; i < repeats; ++i) {
                const ColdStart full = coldStart(bench.dataDir());
                household.push_back(full.ms);
                householdRss.push_back(full.residentMiB);
                const ColdStart bare = coldStart(emptyDir.filePath(QStringLiteral("data")));
                empty.push_back(bare.ms);
                emptyRss.push_back(bare.residentMiB);
            }
            printRow("start to first state answer (exec to reply read)", median(household), "ms", median(empty),
                     "<= 400 ms");
            printRow("  slowest of the runs", *std::max_element(household.begin(), household.end()), "ms",
                     std::nullopt, "-");
            printRow("engine resident right after that first state", median(householdRss), "MiB", median(emptyRss),
                     "<= 80 MB");

            // The same start after a crash: the engine killed after some
            // saves, so the start checks its journal on a copy, keeps the
            // pair as it found it and replays it. Against the clean start.
            Writes writes;
            for (int i = 0; i < 10; ++i) {
                writes.emplace_back("item", "{\"kind\":\"settings\",\"buffer\":" + QByteArray::number(100 * i) + "}");
                writes.emplace_back("transaction-match",
                                    "{\"id\":1,\"match\":"
                                        + (i % 2 ? QByteArray("null") : QByteArray::number(bench.matchTarget())) + "}");
            }
            std::vector<double> afterKill;
            for (int i = 0; i < repeats; ++i) {
                coldStart(bench.dataDir(), writes);
                afterKill.push_back(coldStart(bench.dataDir()).ms);
            }
            printRow("start after a kill, to first state answer", median(afterKill), "ms", median(household),
                     "<= 400 ms, about the clean start");
            printRow("  slowest of the runs", *std::max_element(afterKill.begin(), afterKill.end()), "ms",
                     std::nullopt, "-");
        }
        QElapsedTimer startClock;
        startClock.start();
        stalls.start();
        bench.connect();
        const double startupStall = stalls.stopMs();
        const double startupBusy = stalls.busyMs();
        const double startupMs = msSince(startClock);
        printRow("start-up: connectService + first refresh, wall", startupMs, "ms", bareFloor, "-");
        printRow("longest stall of the Store's event loop, start-up", startupStall, "ms", std::nullopt, "<= 50 ms");
        printRow("  longest stretch of work on the Store's thread", startupBusy, "ms", std::nullopt, "<= 50 ms");
        const double startRss = residentMiB(bench.engine());
        for (int i = 0; i < 10; ++i)
            bench.call("state", std::nullopt);
        const double stateRss = residentMiB(bench.engine());

        // A 12 MB, 100,000-row CSV statement: read, committed, committed again,
        // each a direct call. The client's side (reading and base64, decoding
        // the rows, writing the commit body) is done outside the timing: these
        // rows are the engine and the round trip.
        QTemporaryDir csvDir;
        const QString csvPath = csvDir.filePath(QStringLiteral("statement.csv"));
        const QByteArray csv = lloydsCsv(100'000);
        {
            QFile file(csvPath);
            if (!file.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write the CSV statement");
            file.write(csv);
        }
        QElapsedTimer splitClock;
        splitClock.start();
        readAndSplit(csvPath);
        const double splitFloor = msSince(splitClock);

        resetPeak(bench.engine());
        const QByteArray readBody = statementReadBody(csv);
        QElapsedTimer csvClock;
        csvClock.start();
        const QByteArray parsed = bench.call("csv", readBody);
        const double csvMs = msSince(csvClock);
        const ParsedStatement statement = decodeReply<ParsedStatement>(parsed);
        const CommitRows rows = commitRows(statement, bench.account(), QStringLiteral("statement.csv"), csvPath);
        const QByteArray commitText = commitBodyText(rows, balanceAnchor(statement, bench.account()));
        double commitMs[2] = {};
        for (double &ms : commitMs) {
            QElapsedTimer clock;
            clock.start();
            bench.call("statement-commit", commitText);
            ms = msSince(clock);
        }
        const double importPeak = peakResidentMiB(bench.engine());
        const double importRss = residentMiB(bench.engine());
        const double importAnon = statusMiB(bench.engine(), "RssAnon:");
        const double importFile = statusMiB(bench.engine(), "RssFile:");

        printRow("csv 12 MB / 100,000 rows, read by the engine", csvMs, "ms", splitFloor, "<= 1500 ms");
        printRow("statement-commit of those rows", commitMs[0], "ms", splitFloor, "<= 1500 ms");
        printRow("statement-commit again, all duplicates", commitMs[1], "ms", splitFloor, "<= 1000 ms");
        printRow("engine resident after start-up with the household", startRss, "MiB", std::nullopt, "<= 80 MB");
        printRow("engine resident after ten cached state calls", stateRss, "MiB", std::nullopt, "<= 80 MB");
        printRow("engine peak growth during the import", importPeak - stateRss, "MiB", std::nullopt,
                 "<= 200 MB");
        printRow("engine resident after the import", importRss, "MiB", std::nullopt, "< 100 MB");
        printRow("  of which heap and other private memory", importAnon, "MiB", std::nullopt, "-");
        printRow("  of which mapped records file and code", importFile, "MiB", std::nullopt, "-");

        // Another account's statement of the same size and days, every row
        // new, imported the way the application does it; then again, all
        // duplicates. It prints another account number (ending 5678, the
        // household's 4321) and pays other payees with other references, so
        // no row is taken for one the first statement saved, by account or
        // by payee.
        QByteArray otherCsv = csv;
        // No longer than the first statement's, which is near the 12 MB a
        // file may have.
        otherCsv.replace(",87654321,", ",12345678,")
            .replace("GROCER & SONS \xA3 STORE 0001", "BAKERS & KIN \xA3 SHOP 00002")
            .replace("NORTHERN WATER SERVICES LIMITED REFERENCE 0012345678", "SOUTHERN POWER NETWORKS PLC REFERENCE 0087654321")
            .replace("ACME LTD SALARY", "KITE LTD SALARY")
            .replace("NUMBER 0042", "NUMBER 0043")
            .replace("CAF\xC9 ROMA CONTACTLESS 0099", "BISTRO ZO CONTACTLESS 0098");
        if (otherCsv.size() > csv.size())
            throw std::runtime_error("the other account's statement is larger than the first");
        const QString otherPath = csvDir.filePath(QStringLiteral("other statement.csv"));
        {
            QFile file(otherPath);
            if (!file.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write the CSV statement");
            file.write(otherCsv);
        }
        // The Store imports only into a household's one bank account: the
        // savings account is closed first.
        bench.closeOtherBankAccounts();
        double importMs[2] = {};
        Store::ImportSteps importSteps[2];
        double importStall = 0;
        double importBusy = 0;
        for (double &ms : importMs) {
            QElapsedTimer clock;
            clock.start();
            stalls.start();
            run(bench.store().importStatements({QUrl::fromLocalFile(otherPath)}));
            importStall = std::max(importStall, stalls.stopMs());
            importBusy = std::max(importBusy, stalls.busyMs());
            ms = msSince(clock);
            importSteps[&ms - importMs] = bench.store().lastImportSteps();
            const QString notice = bench.store().notice();
            if (!notice.contains(QStringLiteral("transactions added")) || notice.contains(QLatin1Char(':')))
                throw std::runtime_error("the import did not go through: " + notice.toStdString() + " "
                                         + bench.store().error().toStdString());
            std::printf("  import: %s\n", qPrintable(notice.section(QLatin1Char('\n'), 0, 0)));
            // The first import saves every row, the second none: anything else
            // measures another flow than the rows below name.
            const qsizetype rows = statement.rows.size();
            const QString expected = &ms == importMs ? QStringLiteral("%1 transactions added \u00B7 0 already saved").arg(rows)
                                                     : QStringLiteral("0 transactions added \u00B7 %1 already saved").arg(rows);
            if (!notice.startsWith(expected))
                throw std::runtime_error("the import of another account's statement saved other rows than expected: "
                                         + notice.toStdString());
            bench.store().dismissNotice();
        }
        // No target of its own: the user sees its progress; the steps that
        // have targets are the rows above.
        printRow("statement import through the Store (csv, commit, refresh, discover-plan), wall", importMs[0],
                 "ms", splitFloor, "-");
        printRow("  again, all duplicates, wall", importMs[1], "ms", splitFloor, "-");
        // Where each import's time went, step by step, each beside its floor:
        // the file read raw; the CSV read and split for the steps over every
        // row; a bare read of the records, now holding both statements, for
        // the steps that read them all.
        QElapsedTimer rawClock;
        rawClock.start();
        {
            QFile file(otherPath);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read the CSV statement");
            benchmark::DoNotOptimize(file.readAll());
        }
        const double rawReadFloor = msSince(rawClock);
        const double recordsFloor = bench.bareReadMs();
        for (int i = 0; i < 2; ++i) {
            const Store::ImportSteps &steps = importSteps[i];
            std::printf("  where the import%s went:\n", i == 0 ? "" : " of duplicates");
            printRow("    reading the file, base64 body (worker)", steps.readFile, "ms", rawReadFloor, "-");
            printRow("    csv read by the engine, reply received", steps.engineRead, "ms", splitFloor, "-");
            printRow("    rows decoded, commit body written (worker)", steps.prepare, "ms", splitFloor, "-");
            printRow("    statement-commit, reply received", steps.commit, "ms", splitFloor,
                     i == 0 ? "<= 1500 ms" : "<= 1000 ms");
            printRow("    refresh (state and month plans, decoded)", steps.refresh, "ms", recordsFloor, "-");
            printRow("    discover-plan", steps.discover, "ms", recordsFloor, "-");
            const double stepsMs = steps.readFile + steps.engineRead + steps.prepare + steps.commit + steps.refresh
                + steps.discover;
            printRow("    the rest (the Store between steps)", importMs[i] - stepsMs, "ms", std::nullopt, "-");
        }
        // The refresh's largest part taken apart: the state reply of the
        // records now held, built already, as received; then its decoding.
        {
            bench.call("state", std::nullopt);
            QElapsedTimer stateClock;
            stateClock.start();
            const QByteArray stateBody = bench.call("state", std::nullopt);
            const double receivedMs = msSince(stateClock);
            stateClock.restart();
            benchmark::DoNotOptimize(decodeReply<Snapshot>(stateBody));
            const double decodedMs = msSince(stateClock);
            stateClock.restart();
            benchmark::DoNotOptimize(decodeReplyThroughTree<Snapshot>(stateBody));
            const double treeMs = msSince(stateClock);
            char figure[96];
            std::snprintf(figure, sizeof figure, "    of a refresh: the state reply (%.1f MB), built, received",
                          double(stateBody.size()) / 1e6);
            printRow(figure, receivedMs, "ms", recordsFloor, "-");
            printRow("    of a refresh: that reply decoded", decodedMs, "ms", recordsFloor, "-");
            printRow("      the same through a tree of the whole text", treeMs, "ms", recordsFloor, "-");
        }
        printRow("longest stall of the Store's event loop, imports", importStall, "ms", std::nullopt, "<= 50 ms");
        printRow("  longest stretch of work on the Store's thread", importBusy, "ms", std::nullopt, "<= 50 ms");
        printRow("longest stall of the Store's event loop, all flows",
                 std::max({refreshStall, moveStall, startupStall, importStall}), "ms", std::nullopt, "<= 50 ms");
        std::printf("\nfloors: bare SQLite read of the records %.1f ms; empty round trip %.2f ms; "
                    "reading and splitting the CSV %.1f ms; start figures against an empty household's start\n",
                    bareFloor, emptyFloor, splitFloor);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "end_to_end_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
