#include "store.h"

#include "dates.h"
#include "json_text.h"
#include "loopback_http.h"
#include "platform_words.h"
#include "engine_start_failure.h"
#include "prior_funding.h"
#include "statement_file.h"
#include "statement_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QPromise>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <QCoroFuture>
#include <QCoroProcess>
#include <QCoroTimer>

#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <coroutine>
#include <memory>
#include <type_traits>

using namespace std::chrono_literals;

namespace {

constexpr qint64 defaultPort = 8879;
// The engine's identity in its `state` reply.
constexpr qint64 engineApiVersion = 8;
const QString engineProduct = QStringLiteral("tallowmere");

const QString interruptedMessage = QStringLiteral(
    "The connection to your local records service was interrupted. Reload before trying that change again, "
    "to avoid saving it twice.");
const QString couldNotLoadMessage = QStringLiteral("Could not load your figures.");
const QString unexpectedFailureMessage = QStringLiteral("Something went wrong in Tallowmere. Please try again.");

// The endpoints that only read: a call to one of them may be repeated after
// the engine has been brought back. A writing call is never sent twice.
bool isReadingEndpoint(const QString &endpoint)
{
    return endpoint == QLatin1String("state") || endpoint == QLatin1String("month")
        || endpoint == QLatin1String("forecast") || endpoint == QLatin1String("before-payday");
}

// The engine cannot be reached, went away mid-call or did not answer in time:
// the failures after which a reading call brings the engine back.
class ConnectionFailure : public AppError {
public:
    ConnectionFailure(QString message, TransportError::Kind kind) : AppError(std::move(message)), m_kind(kind) {}
    TransportError::Kind kind() const noexcept { return m_kind; }

private:
    TransportError::Kind m_kind;
};

// The identity a probe must find beside a correct proof.
bool isOurEngine(const QByteArray &body)
{
    const QJsonValue document = parseJsonText(body, nullptr);
    if (!document.isObject())
        return false;
    const QJsonObject identity = document.toObject();
    return exactJsonInteger(identity.value(QStringLiteral("api_version"))) == engineApiVersion
        && identity.value(QStringLiteral("product")).toString() == engineProduct;
}

std::optional<qint64> generationOf(const QByteArray &header)
{
    bool ok = false;
    const qint64 value = header.toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

// The text of a failure caught at the Store's boundary. Only AppError carries
// text meant for the user; anything else gets a plain sentence.
QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &error) {
        return error.message();
    } catch (const DecodeError &error) {
        return unreadableReply(error).message();
    } catch (...) {
        return unexpectedFailureMessage;
    }
}

template <class T>
T decodeOrThrow(const QByteArray &body)
{
    try {
        return decodeReply<T>(body);
    } catch (const DecodeError &error) {
        throw unreadableReply(error);
    }
}

// ---- Awaiting the network and the thread pool ----
//
// Decoding a large reply (the snapshot is megabytes) or preparing a statement
// of 100,000 rows takes long enough to freeze the window, so it runs on the
// shared thread pool. A job sees only the values moved into it and hands back
// a value; the coroutine that awaits it resumes on the Store's thread.

// Awaits a future on the awaiting thread, its exception rethrown with its
// type. The watcher is the owner's child, so a coroutine of a Store that is
// destroyed while an exchange or a job runs is never resumed into the
// destroyed Store: what it was waiting for is dropped instead. (QCoro's own
// QFuture awaiter resumes whatever became of the Store.)
template <class T>
class OwnedFuture {
public:
    OwnedFuture(QObject *owner, QFuture<T> future) : m_owner(owner), m_future(std::move(future)) {}

    bool await_ready() const { return m_future.isFinished(); }

    void await_suspend(std::coroutine_handle<> coroutine)
    {
        auto *watcher = new QFutureWatcher<T>(m_owner);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, coroutine] {
            watcher->deleteLater();
            coroutine.resume();
        });
        watcher->setFuture(m_future);
    }

    // Taken, not copied: a decoded snapshot is large.
    T await_resume() { return m_future.takeResult(); }

private:
    QObject *m_owner;
    QFuture<T> m_future;
};

// Runs `work` on the thread pool; what it throws reaches the awaiter.
// Hold the result in a named variable and await that: GCC 12 corrupts the
// heap when the awaiter is a temporary made from a lambda inside the
// co_await.
template <class Work>
OwnedFuture<std::invoke_result_t<Work &>> offThread(QObject *owner, Work work)
{
    using T = std::invoke_result_t<Work &>;
    QFuture<T> future = QtConcurrent::run([work = std::move(work)](QPromise<T> &promise) mutable {
        try {
            promise.addResult(work());
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
    return OwnedFuture<T>(owner, std::move(future));
}

// The record `sent` as the engine stored it, from the snapshot the engine
// answered `item` with.
Item savedRecordIn(const QByteArray &reply, const Item &sent)
{
    const Snapshot stored = decodeOrThrow<Snapshot>(reply);
    const Item *found = nullptr;
    if (sent.id) {
        for (const Item &item : stored.items) {
            if (item.id == sent.id) {
                found = &item;
                break;
            }
        }
    } else {
        // A new record: the engine gives it the largest id of its kind.
        for (const Item &item : stored.items) {
            if (item.kind == sent.kind && (!found || item.id.value_or(0) > found->id.value_or(0)))
                found = &item;
        }
    }
    // A saved record missing from the reply is not replaced by another of its
    // kind: the editor would go on editing, and then overwrite, the wrong one.
    if (!found)
        throw AppError(QStringLiteral("Could not find the saved record."));
    return *found;
}

// Frees a value on the thread pool: the records of a large household take
// tens of milliseconds to free.
template <class T>
void releaseOffThread(T value)
{
    QThreadPool::globalInstance()->start([released = std::make_shared<T>(std::move(value))]() mutable {
        released.reset();
    });
}

// What the worker makes of one statement the engine has read.
struct PreparedCommit {
    QByteArray body;
    QString latestDate;
    std::optional<QString> accountEnding;
};

// 32 random bytes as unpadded base64url: within the engine's nonce alphabet
// and length.
QByteArray freshNonce()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Waits for a fetch whose outcome no longer matters.
template <class T>
QCoro::Task<> settle(QCoro::Task<T> &task)
{
    try {
        co_await task;
    } catch (...) {
        // The refresh already failed with an earlier error, which is the one
        // reported.
    }
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

int monthsBetween(QDate from, QDate to)
{
    return (to.year() - from.year()) * 12 + (to.month() - from.month());
}

QDate firstOfMonth(QDate date)
{
    return QDate(date.year(), date.month(), 1);
}

// A backup file name from the engine is joined to the backups folder, so it
// must be a plain name that cannot point anywhere else.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

} // namespace

qint64 enginePortFrom(const QProcessEnvironment &environment)
{
    if (!environment.contains(QStringLiteral("TALLOWMERE_PORT")))
        return defaultPort;
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = environment.value(QStringLiteral("TALLOWMERE_PORT"));
    if (!pattern.match(text).hasMatch())
        return defaultPort;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // A number that is no TCP port cannot form the engine's address.
    if (!ok || value < 1 || value > 65535)
        return defaultPort;
    return value;
}

DataDirectory dataDirectoryFrom(const QProcessEnvironment &environment)
{
    if (!environment.contains(QStringLiteral("TALLOWMERE_DATA_DIR"))) {
        return DataDirectory{
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tallowmere"),
            std::nullopt};
    }
    const QString path = environment.value(QStringLiteral("TALLOWMERE_DATA_DIR"));
    // An empty or relative value would put the records, backups and log into
    // whatever folder Tallowmere was started from.
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        return DataDirectory{
            path,
            QStringLiteral("TALLOWMERE_DATA_DIR must name a full folder path, such as /home/you/Tallowmere. "
                           "Change it, or remove it to use the usual folder, then reopen Tallowmere.")};
    }
    return DataDirectory{QDir::cleanPath(path), std::nullopt};
}

QString backupProgramMessage(const QByteArray &output)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(output);
    if (decoder.hasError())
        text.clear();
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return QStringLiteral("The export could not be completed.");
    return lines.last();
}

Store::Store(StoreOptions options, QObject *parent)
    : StoreApi(parent)
    , m_options(std::move(options))
    , m_port(enginePortFrom(m_options.environment))
    , m_dataDirectory(dataDirectoryFrom(m_options.environment))
{
    m_sessionToken = freshToken();
    const QString applicationDirectory = QCoreApplication::applicationDirPath();
    m_engineExecutable = m_options.engineExecutable.isEmpty()
        ? applicationDirectory + QStringLiteral("/tallowmere-engine")
        : m_options.engineExecutable;
    m_applicationDirectory =
        m_options.applicationDirectory.isEmpty() ? applicationDirectory : m_options.applicationDirectory;
    publishMonth(firstOfMonth(now().date()));
}

Store::~Store()
{
    if (launchedEngineRunning()) {
        m_server->terminate();
        if (!m_server->waitForFinished(5000))
            m_server->kill();
    }
}

QDateTime Store::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
}

QString Store::url() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
}

bool Store::launchedEngineRunning() const
{
    return m_server && m_server->state() != QProcess::NotRunning;
}

void Store::shutdown()
{
    // An engine that was already answering at start-up is not ours to stop.
    if (launchedEngineRunning())
        m_server->terminate();
}

// ---- Transport ---------------------------------------------------------------

QString Store::freshToken() const
{
    return m_options.newToken ? m_options.newToken()
                              : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

EngineSetting Store::engineSetting() const
{
    return EngineSetting{m_dataDirectory.path, m_engineExecutable, m_port};
}

QCoro::Task<Store::HttpReply> Store::send(QString endpoint, std::optional<QByteArray> body, QByteArray nonce,
                                          bool withToken, std::chrono::milliseconds timeout)
{
    HttpCall request;
    request.port = static_cast<quint16>(m_port);
    request.method = body ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET");
    request.path = QByteArrayLiteral("/api/") + endpoint.toLatin1();
    if (withToken)
        request.headers.append({QByteArrayLiteral("X-Quillstead-Token"), m_sessionToken.toLatin1()});
    if (!nonce.isEmpty())
        request.headers.append({QByteArrayLiteral("X-Quillstead-Nonce"), nonce});
    if (body)
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    request.body = std::move(body);
    request.timeout = timeout;

    std::optional<TransportError> failure;
    HttpExchange reply;
    try {
        OwnedFuture<HttpExchange> exchange(this, startHttpCall(std::move(request)));
        reply = co_await exchange;
    } catch (const TransportError &error) {
        failure = error;
    }
    if (failure) {
        switch (failure->kind()) {
        case TransportError::Kind::CannotConnect:
            throw ConnectionFailure(QStringLiteral("Could not connect to your local records service."),
                                    failure->kind());
        case TransportError::Kind::ConnectionLost:
            throw ConnectionFailure(QStringLiteral("The connection to your local records service was lost."),
                                    failure->kind());
        case TransportError::Kind::TimedOut:
            throw ConnectionFailure(QStringLiteral("Your local records service did not answer in time."),
                                    failure->kind());
        case TransportError::Kind::Other:
            break;
        }
        throw AppError(failure->detail());
    }
    co_return HttpReply{reply.status, std::move(reply.body), reply.header("x-quillstead-proof"),
                        generationOf(reply.header("x-quillstead-generation"))};
}

QCoro::Task<Store::HttpReply> Store::requestOnce(QString endpoint, std::optional<QByteArray> body)
{
    // A request left unanswered for a while sets the probes going beside it:
    // a hung engine is then replaced within seconds (its connections close
    // and this request fails as interrupted), not after the request's own
    // time-out. An engine that answers a probe is merely busy, and the
    // request goes on waiting up to its time-out.
    struct UnansweredWatch {
        QPointer<QTimer> timer;
        ~UnansweredWatch() { delete timer.data(); }
    } watch{new QTimer(this)};
    watch.timer->setSingleShot(true);
    connect(watch.timer, &QTimer::timeout, this, [this] { recoverInBackground(); });
    watch.timer->start(m_options.unansweredBeforeProbing);

    HttpReply reply;
    try {
        reply = co_await send(std::move(endpoint), std::move(body), QByteArray(), true, m_options.requestTimeout);
    } catch (const ConnectionFailure &) {
        // Whoever answers next must prove itself before it sees the token.
        m_peerProven = false;
        throw;
    }
    if (reply.status == 200)
        co_return reply;
    // Read with the exact parser, as every other reply body is.
    const QJsonValue document = parseJsonText(reply.body, nullptr);
    if (document.isObject()) {
        const QJsonObject object = document.toObject();
        if (object.value(QStringLiteral("cause")).toString() == QLatin1String("records-damaged"))
            throw AppError(damagedRecordsMessage(engineSetting(), true));
        const QJsonValue message = object.value(QStringLiteral("error"));
        if (message.isString())
            throw AppError(message.toString());
    }
    throw AppError(couldNotLoadMessage);
}

QCoro::Task<QByteArray> Store::call(QString endpoint, std::optional<QByteArray> body)
{
    const HttpReply reply = co_await exchange(std::move(endpoint), std::move(body));
    co_return reply.body;
}

QCoro::Task<Store::HttpReply> Store::exchange(QString endpoint, std::optional<QByteArray> body)
{
    // The token goes only to a listener that has proved it holds it; nothing
    // has been sent yet, so a write may go out after this.
    if (!m_peerProven)
        co_await ensureLocalService();
    bool interrupted = false;
    try {
        co_return co_await requestOnce(endpoint, body);
    } catch (const ConnectionFailure &) {
        if (!isReadingEndpoint(endpoint))
            interrupted = true;
    }
    if (interrupted) {
        // A write is never sent twice, but the engine is brought back at
        // once, so the next action (or Reload) finds it running.
        recoverInBackground();
        throw AppError(interruptedMessage);
    }
    // A reading call brings the engine back and is repeated once; whatever
    // the repeat gives goes to the caller.
    co_await ensureLocalService();
    co_return co_await requestOnce(std::move(endpoint), std::move(body));
}

QCoro::Task<> Store::recoverInBackground()
{
    std::exception_ptr failure;
    try {
        co_await ensureLocalService();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        setError(describe(failure));
}

// ---- Finding or starting the engine ------------------------------------------

QCoro::Task<Store::ProbeOutcome> Store::probe()
{
    // Whatever answers now is unproven until this probe succeeds.
    m_peerProven = false;
    const QByteArray nonce = freshNonce();
    std::optional<TransportError::Kind> failure;
    HttpReply reply;
    try {
        // The nonce alone: the token is sent only once the listener has
        // shown, by the proof, that it already holds it.
        reply = co_await send(QStringLiteral("state"), std::nullopt, nonce, false, m_options.probeTimeout);
    } catch (const ConnectionFailure &error) {
        failure = error.kind();
    } catch (...) {
        failure = TransportError::Kind::Other;
    }
    if (failure)
        co_return *failure == TransportError::Kind::TimedOut ? ProbeOutcome::TimedOut : ProbeOutcome::Refused;
    if (reply.status != 200)
        co_return ProbeOutcome::Refused;
    const QByteArray expected =
        QMessageAuthenticationCode::hash(nonce, m_sessionToken.toUtf8(), QCryptographicHash::Sha256).toHex();
    if (!sameBytes(reply.proof, expected) || !isOurEngine(reply.body))
        co_return ProbeOutcome::Refused;
    m_peerProven = true;
    co_return ProbeOutcome::Accepted;
}

void Store::launchEngine()
{
    if (m_dataDirectory.problem)
        throw AppError(*m_dataDirectory.problem);
    const QString dataPath = m_dataDirectory.path;
    if (!QDir().mkpath(dataPath)) {
        throw AppError(QStringLiteral("Tallowmere could not create its data folder %1. Check that you can write there.")
                           .arg(QDir::toNativeSeparators(dataPath)));
    }
    // The log is never truncated: each launch appends to it.
    const QString logPath = dataPath + QStringLiteral("/native-launcher.log");
    QFile log(logPath);
    const bool existed = log.exists();
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Nothing can be saved in a folder that cannot take even the log.
        if (!QFileInfo(dataPath).isWritable())
            throw AppError(engineStartFailureMessage(EngineExitCode::dataReadOnly, QString(), engineSetting()));
        throw AppError(QStringLiteral("Tallowmere could not open its log file %1: %2")
                           .arg(QDir::toNativeSeparators(logPath), log.errorString()));
    }
    if (!existed)
        log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    log.close();

    QProcessEnvironment environment = m_options.environment;
    environment.insert(QStringLiteral("TALLOWMERE_PORT"), QString::number(m_port));
    environment.insert(QStringLiteral("TALLOWMERE_DATA_DIR"), dataPath);
    environment.insert(QStringLiteral("TALLOWMERE_PARENT_PID"), QString::number(QCoreApplication::applicationPid()));

    // Every engine gets a token of its own: one left running from before
    // (hung, or started by another run) can never answer for this one.
    m_sessionToken = freshToken();
    m_peerProven = false;
    // A new engine may hold records restored from a backup, whose write
    // generation is lower than the one shown.
    m_safetyPublished.generation = m_priorPublished.generation = m_recordsPublished.generation = -1;
    environment.insert(QStringLiteral("TALLOWMERE_TOKEN"), m_sessionToken);

    auto process = std::make_unique<QProcess>();
    process->setProgram(m_engineExecutable);
    process->setArguments({});
    process->setWorkingDirectory(QFileInfo(m_engineExecutable).absolutePath());
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(logPath, QIODevice::Append);
    process->setStandardErrorFile(logPath, QIODevice::Append);
    process->start();
    // Fork and exec report at once; only the engine's readiness is awaited
    // later, by the probes.
    if (!process->waitForStarted(5000)) {
        throw AppError(QStringLiteral("Tallowmere could not start its local records service: %1")
                           .arg(process->errorString()));
    }
    if (m_server)
        m_server->deleteLater();
    m_server = process.release();
    m_server->setParent(this);
    // Whatever listens on the port once our engine has ended is not it.
    connect(m_server, &QProcess::finished, this, [this, launched = m_server] {
        if (m_server == launched)
            m_peerProven = false;
    });
}

bool Store::launchedEngineFailed() const
{
    return m_server && m_server->state() == QProcess::NotRunning
        && (m_server->exitStatus() == QProcess::CrashExit || m_server->exitCode() != 0);
}

QString Store::launchFailureMessage() const
{
    const int code = m_server->exitStatus() == QProcess::NormalExit ? m_server->exitCode() : -1;
    return engineStartFailureMessage(code, lastLogLine(m_dataDirectory.path + QStringLiteral("/native-launcher.log")),
                                     engineSetting());
}

QCoro::Task<> Store::stopLaunchedEngine()
{
    QPointer<QProcess> process = m_server;
    if (!launchedEngineRunning())
        co_return;
    process->terminate();
    co_await qCoro(*process).waitForFinished(m_options.engineStopGrace);
    // A stopped (SIGSTOP) or wedged process ignores the terminate request.
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        co_await qCoro(*process).waitForFinished(m_options.engineStopGrace);
    }
}

QCoro::Task<> Store::recoveryAttempt()
{
    const ProbeOutcome first = co_await probe();
    if (first == ProbeOutcome::Accepted)
        co_return;
    publishReconnecting(true);
    std::exception_ptr failure;
    try {
        if (!launchedEngineRunning())
            launchEngine();
        int timedOut = first == ProbeOutcome::TimedOut ? 1 : 0;
        bool replaced = false;
        bool accepted = false;
        for (int attempt = 0; attempt < m_options.probeAttempts && !accepted; ++attempt) {
            const ProbeOutcome outcome = co_await probe();
            accepted = outcome == ProbeOutcome::Accepted;
            if (accepted)
                break;
            // An engine that ended with a reason will not answer: say why
            // now rather than after every probe.
            if (launchedEngineFailed())
                throw AppError(launchFailureMessage());
            // Only an engine this Store started is ever stopped; a listener
            // it did not start is left alone.
            if (outcome == ProbeOutcome::TimedOut && ++timedOut >= m_options.hungProbesBeforeReplacing && !replaced
                && launchedEngineRunning()) {
                replaced = true;
                co_await stopLaunchedEngine();
                launchEngine();
                continue;
            }
            co_await QCoro::sleepFor(m_options.probeInterval);
        }
        if (!accepted)
            throw AppError(launchedEngineFailed() ? launchFailureMessage() : engineCouldNotRestartMessage());
    } catch (...) {
        failure = std::current_exception();
    }
    publishReconnecting(false);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> Store::ensureLocalService()
{
    if (m_recovery) {
        // Join the attempt already running and share its outcome.
        QFuture<void> running = *m_recovery;
        co_await running;
        co_return;
    }
    QPromise<void> promise;
    promise.start();
    m_recovery = promise.future();
    std::exception_ptr failure;
    try {
        co_await recoveryAttempt();
    } catch (...) {
        failure = std::current_exception();
    }
    m_recovery.reset();
    if (failure)
        promise.setException(failure);
    promise.finish();
    if (failure)
        std::rethrow_exception(failure);
}

// ---- Connecting and refreshing -----------------------------------------------

QCoro::Task<> Store::connectService()
{
    std::exception_ptr failure;
    try {
        co_await ensureLocalService();
        co_await refresh(false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        setError(describe(failure));
    publishLoading(false);
}

QCoro::Task<MonthPlan> Store::monthPlanFor(QDate date, bool useCache)
{
    const QString key = monthKey(date);
    if (useCache) {
        const auto cached = m_monthPlanCache.constFind(key);
        if (cached != m_monthPlanCache.constEnd())
            co_return *cached;
    }
    // Bodies are built before the co_await: GCC 12 cannot keep an
    // initializer list alive across a suspension.
    const QJsonObject body{{QStringLiteral("month"), key}};
    MonthPlan plan = co_await request<MonthPlan>(QStringLiteral("month"), body);
    m_monthPlanCache.insert(key, plan);
    co_return plan;
}

QCoro::Task<Store::FetchedSnapshot> Store::refreshSnapshot(bool useCache)
{
    if (useCache && snapshot())
        co_return FetchedSnapshot{*snapshot(), m_recordsPublished.generation};
    const HttpReply reply = co_await exchange(QStringLiteral("state"), std::nullopt);
    // The month replies keep arriving while the snapshot decodes.
    OwnedFuture<Snapshot> decoding = offThread(this, [body = reply.body] { return decodeOrThrow<Snapshot>(body); });
    Snapshot records = co_await decoding;
    co_return FetchedSnapshot{std::move(records), reply.generation.value_or(0)};
}

bool Store::publishes(PublishStamp &published, const PublishStamp &candidate)
{
    if (candidate.isOlderThan(published) || (candidate.generation == published.generation
                                             && candidate.sequence == published.sequence))
        return false;
    published = candidate;
    return true;
}

QCoro::Task<> Store::refresh(bool useCache)
{
    const quint64 sequence = ++m_refreshesStarted;
    if (!useCache)
        m_monthPlanCache.clear();
    const QDate start = month();
    const QDate today = now().date();

    // The five fetches run together; each is awaited in this order.
    QCoro::Task<FetchedSnapshot> snapshotFetch = refreshSnapshot(useCache);
    QCoro::Task<MonthPlan> planFetch = monthPlanFor(start, useCache);
    QCoro::Task<MonthPlan> nextPlanFetch = monthPlanFor(start.addMonths(1), useCache);
    QCoro::Task<MonthPlan> currentFetch = monthPlanFor(today, useCache);
    QCoro::Task<MonthPlan> afterCurrentFetch = monthPlanFor(today.addMonths(1), useCache);
    bool snapshotAwaited = false;
    bool currentAwaited = false;
    bool afterCurrentAwaited = false;
    bool planAwaited = false;
    bool nextPlanAwaited = false;

    std::exception_ptr failure;
    try {
        snapshotAwaited = true;
        FetchedSnapshot fetched = co_await snapshotFetch;
        Snapshot &records = fetched.snapshot;
        const PublishStamp stamp{fetched.generation, sequence};
        currentAwaited = true;
        MonthPlan current = co_await currentFetch;
        afterCurrentAwaited = true;
        MonthPlan afterCurrent = co_await afterCurrentFetch;
        if (publishes(m_safetyPublished, stamp)) {
            publishSafetyPlans({std::move(current), std::move(afterCurrent)});
        }

        const QString startKey = monthKey(start);
        const int monthsAhead = monthsBetween(firstOfMonth(today), start);
        PriorFunding prior = priorFundingWithoutMonths(monthsAhead);
        if (monthsAhead > 1 && monthsAhead <= maxMonthsCarried) {
            PriorFundingSum sum;
            // One month at a time, in order; QDate::addMonths keeps the day
            // where the month has it and otherwise takes the month's last day.
            for (int k = 1; k < monthsAhead; ++k) {
                const MonthPlan between = co_await monthPlanFor(today.addMonths(k), useCache);
                sum.add(between, records.items);
            }
            prior = sum.result();
        }
        if (monthKey(month()) == startKey && publishes(m_priorPublished, stamp)) {
            publishPriorFunding(prior.bills, prior.allBills, prior.income, prior.incomplete);
        }

        planAwaited = true;
        MonthPlan plan = co_await planFetch;
        nextPlanAwaited = true;
        MonthPlan nextPlan = co_await nextPlanFetch;
        if (plan.month == monthKey(month()) && publishes(m_recordsPublished, stamp)) {
            releaseOffThread(replaceSnapshot(std::move(records)));
            publishPlan(std::move(plan));
            publishNextPlan(std::move(nextPlan));
            setError(QString());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The fetches not yet awaited are let finish before the failure is passed
    // on, so none of them outlives the refresh that started it. Only the first
    // failure is reported.
    if (!snapshotAwaited)
        co_await settle(snapshotFetch);
    if (!currentAwaited)
        co_await settle(currentFetch);
    if (!afterCurrentAwaited)
        co_await settle(afterCurrentFetch);
    if (!planAwaited)
        co_await settle(planFetch);
    if (!nextPlanAwaited)
        co_await settle(nextPlanFetch);
    std::rethrow_exception(failure);
}

// ---- Month moves, saving, forecast -------------------------------------------

void Store::moveMonth(int months)
{
    if (changingMonth())
        return;
    const QDate target = month().addMonths(months);
    if (!target.isValid() || monthKey(target) < QLatin1String("2000-01"))
        return;
    const QDate previous = month();
    publishChangingMonth(true);
    publishMonth(target);
    runMonthMove(previous);
}

QCoro::Task<> Store::runMonthMove(QDate previous)
{
    // Let the views draw the new month before the refresh starts.
    co_await QCoro::sleepFor(0ms);
    std::exception_ptr failure;
    try {
        co_await refresh(true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        publishMonth(previous);
        setError(describe(failure));
    }
    publishChangingMonth(false);
}

QCoro::Task<Item> Store::save(Item record)
{
    const QByteArray reply = co_await call(QStringLiteral("item"), toJsonBytes(toJson(record)));
    // The reply is the whole snapshot.
    OwnedFuture<Item> finding = offThread(this, [reply, record] { return savedRecordIn(reply, record); });
    const Item saved = co_await finding;

    std::optional<QString> refreshFailure;
    try {
        co_await refresh(false);
    } catch (...) {
        refreshFailure = describe(std::current_exception());
    }
    if (refreshFailure)
        throw SavedButNotRefreshed(*refreshFailure, saved);
    co_return saved;
}

QCoro::Task<Forecast> Store::forecast(int days, Pence extra)
{
    const QDate today = now().date();
    const QJsonObject body{
        {QStringLiteral("start"), iso(today)},
        {QStringLiteral("end"), iso(today.addDays(days - 1))},
        {QStringLiteral("extra"), extra},
    };
    co_return co_await request<Forecast>(QStringLiteral("forecast"), body);
}

// ---- Backups -----------------------------------------------------------------

bool Store::beginBackup(const QString &activity)
{
    if (backupBusy())
        return false;
    publishBackup(activity, QString(), false, std::nullopt);
    return true;
}

void Store::finishBackup(const QString &message, std::optional<QString> path)
{
    const QString time = QLocale().toString(now().time(), QLocale::ShortFormat);
    publishBackup(QString(), message + QStringLiteral(" \u00B7 ") + time, false, std::move(path));
}

void Store::failBackup(const QString &message)
{
    publishBackup(QString(), message, true, std::nullopt);
}

QString Store::backupsFolder() const
{
    if (m_dataDirectory.problem)
        throw AppError(*m_dataDirectory.problem);
    return m_dataDirectory.path + QStringLiteral("/backups");
}

QCoro::Task<> Store::backup()
{
    if (!beginBackup(QStringLiteral("Creating your local records backup\u2026")))
        co_return;
    std::optional<QString> failure;
    std::optional<QString> path;
    try {
        const Response reply = co_await request<Response>(QStringLiteral("backup"), QJsonObject());
        if (!reply.file)
            throw AppError(QStringLiteral("The backup service did not return a saved file."));
        const QString candidate = backupsFolder() + QLatin1Char('/') + *reply.file;
        if (!isPlainFileName(*reply.file) || !QFileInfo(candidate).isFile())
            throw AppError(QStringLiteral("The backup file could not be found after saving. Please try again."));
        path = candidate;
    } catch (...) {
        failure = describe(std::current_exception());
    }
    if (failure)
        failBackup(*failure);
    else
        finishBackup(QStringLiteral("Local backup saved and verified"), path);
}

QCoro::Task<> Store::verify()
{
    if (!beginBackup(QStringLiteral("Checking your latest backup in a separate copy\u2026")))
        co_return;
    std::optional<QString> failure;
    std::optional<QString> path;
    try {
        const Response reply = co_await request<Response>(QStringLiteral("test-restore"), QJsonObject());
        // Only a check that ran and failed says so; when the engine could not
        // carry the check out (no room for its private copy), its own words
        // say why, and the backup itself is not blamed.
        if (reply.result != QLatin1String("ok")) {
            if (reply.result && *reply.result != QLatin1String("failed") && reply.text && !reply.text->isEmpty())
                throw AppError(*reply.text);
            throw AppError(QStringLiteral("The backup did not pass its integrity check."));
        }
        // Shown, not opened, so a name that is not plain is simply not shown.
        if (reply.file && isPlainFileName(*reply.file))
            path = backupsFolder() + QLatin1Char('/') + *reply.file;
    } catch (...) {
        failure = describe(std::current_exception());
    }
    if (failure)
        failBackup(*failure);
    else
        finishBackup(QStringLiteral("Backup checked successfully \u00B7 your records are unchanged"), path);
}

QString Store::writePreferencesSnapshot()
{
    QVariantMap values;
    if (m_options.preferences) {
        values = m_options.preferences();
    } else {
        QSettings settings;
        for (const QString &key : settings.allKeys())
            values.insert(key, settings.value(key));
    }
    // JSON of our own: {"format": "tallowmere-preferences", "version": 1,
    // "values": {key: value}}, restored by writing each value back to QSettings.
    const QJsonObject document{
        {QStringLiteral("format"), QStringLiteral("tallowmere-preferences")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("values"), QJsonObject::fromVariantMap(values)},
    };
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);

    const QString path = QDir::tempPath() + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
    // Created exclusively and readable by the user alone: the settings are
    // the household's own.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw AppError(QStringLiteral("Your settings could not be prepared for the backup."));
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw AppError(QStringLiteral("Your settings could not be prepared for the backup."));
    }
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw AppError(QStringLiteral("Your settings could not be prepared for the backup."));
    return path;
}

QCoro::Task<> Store::runBackupProgram(QString destination, QString preferencesPath)
{
    QProcess program;
    program.setProgram(m_engineExecutable);
    program.setArguments({QStringLiteral("export"), QStringLiteral("--app"), m_applicationDirectory,
                          QStringLiteral("--data"), m_dataDirectory.path, QStringLiteral("--destination"),
                          destination, QStringLiteral("--prefs"), preferencesPath});
    program.setProcessEnvironment(m_options.environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start();
    if (!program.waitForStarted(5000)) {
        throw AppError(QStringLiteral("The backup program could not be started: %1").arg(program.errorString()));
    }
    // QProcess keeps reading the pipe into its own buffer while this waits,
    // so a program that prints a lot never stalls on a full pipe.
    if (program.state() != QProcess::NotRunning)
        co_await qCoro(program).waitForFinished(std::chrono::milliseconds(-1));
    const QByteArray output = program.readAll();
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        throw AppError(backupProgramMessage(output));
}

QCoro::Task<> Store::exportPortableBackup()
{
    if (!beginBackup(QStringLiteral("Choosing where to save the complete backup\u2026")))
        co_return;
    std::optional<QString> destination;
    if (m_options.saveDialog) {
        destination = m_options.saveDialog->chooseDestination(
            QStringLiteral("Export complete Tallowmere backup"),
            QStringLiteral("Tallowmere Backup ") + iso(now().date()) + QStringLiteral(".zip"));
    }
    if (!destination || destination->isEmpty()) {
        // A cancelled export leaves no outcome: the earlier one stays cleared.
        publishBackupActivity(QString());
        co_return;
    }
    publishBackupActivity(QStringLiteral("Creating and verifying your complete backup\u2026"));
    co_await QCoro::sleepFor(0ms);

    std::optional<QString> failure;
    QString preferencesPath;
    try {
        if (m_dataDirectory.problem)
            throw AppError(*m_dataDirectory.problem);
        preferencesPath = writePreferencesSnapshot();
    } catch (...) {
        failure = describe(std::current_exception());
    }
    if (!failure) {
        try {
            co_await runBackupProgram(*destination, preferencesPath);
        } catch (...) {
            failure = describe(std::current_exception());
        }
        QFile::remove(preferencesPath);
    }
    if (failure)
        failBackup(*failure);
    else
        finishBackup(QStringLiteral("Complete backup saved and verified"), destination);
}

void Store::showLastBackup()
{
    if (lastBackupPath() && m_options.revealer)
        m_options.revealer->reveal(*lastBackupPath());
}

// ---- Statement import --------------------------------------------------------

QCoro::Task<> Store::importStatements(QList<QUrl> files)
{
    if (importing())
        co_return;
    if (files.isEmpty()) {
        setError(dropStatementsMessage());
        co_return;
    }
    std::vector<Item> bankAccounts;
    for (Item &account : items(QStringLiteral("account"))) {
        if (!account.funding_bill)
            bankAccounts.push_back(std::move(account));
    }
    if (bankAccounts.size() != 1 || !bankAccounts.front().id) {
        setError(QStringLiteral("Statements are saved to your one bank account. Keep exactly one bank "
                                "account in your accounts, then import again."));
        co_return;
    }
    const qint64 account = *bankAccounts.front().id;

    publishImporting(true);
    setError(QString());
    qint64 added = 0;
    qint64 duplicates = 0;
    QStringList failures;
    qsizetype failedFiles = 0;
    QString latestDate;
    // Statements go to the one bank account whatever they print; a file that
    // prints another account number than those saved before is named.
    QStringList accountNotes;
    QStringList earlierEndings = snapshot() && snapshot()->statements
        ? savedAccountEndings(*snapshot()->statements, account)
        : QStringList();

    for (qsizetype i = 0; i < files.size(); ++i) {
        publishImportActivity(QStringLiteral("Reading file %1 of %2\u2026").arg(i + 1).arg(files.size()));
        const QUrl file = files.at(i);
        const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
        const QString name = file.isLocalFile() ? QFileInfo(path).fileName() : file.fileName();
        std::optional<QString> fileFailure;
        try {
            const std::optional<QString> endpoint = statementEndpoint(name);
            if (!endpoint)
                throw AppError(QStringLiteral("Use a PDF or CSV statement."));
            OwnedFuture<QByteArray> reading = offThread(this, [file] {
                StatementFile read = readStatementFile(file, maxStatementBytes);
                if (read.failure)
                    throw AppError(*read.failure);
                return statementReadBody(read.bytes);
            });
            const QByteArray readBody = co_await reading;
            const QByteArray statementReply = co_await call(*endpoint, readBody);
            OwnedFuture<PreparedCommit> preparing = offThread(this, [statementReply, account, name, path] {
                const ParsedStatement statement = decodeOrThrow<ParsedStatement>(statementReply);
                const CommitRows rows = commitRows(statement, account, name, path);
                if (rows.failure)
                    throw AppError(*rows.failure);
                return PreparedCommit{commitBodyText(rows, balanceAnchor(statement, account)), rows.latestDate,
                                      rows.accountEnding};
            });
            const PreparedCommit prepared = co_await preparing;
            const QByteArray commitReply = co_await call(QStringLiteral("statement-commit"), prepared.body);
            const Response reply = decodeOrThrow<Response>(commitReply);
            added += reply.added.value_or(0);
            duplicates += reply.duplicates.value_or(0);
            if (const std::optional<QString> note = otherAccountNote(name, prepared.accountEnding, earlierEndings))
                accountNotes.append(*note);
            if (prepared.accountEnding && !earlierEndings.contains(*prepared.accountEnding))
                earlierEndings.append(*prepared.accountEnding);
            if (prepared.latestDate > latestDate)
                latestDate = prepared.latestDate;
        } catch (...) {
            fileFailure = describe(std::current_exception());
        }
        if (fileFailure) {
            ++failedFiles;
            failures.append(name + QStringLiteral(": ") + *fileFailure);
        }
    }

    if (!latestDate.isEmpty())
        publishMonth(firstOfMonth(*dateFromIso(latestDate)));
    publishImportFeedbackPending(added > 0);

    std::optional<QString> refreshFailure;
    try {
        co_await refresh(false);
    } catch (...) {
        refreshFailure = describe(std::current_exception());
    }
    if (refreshFailure) {
        publishImportFeedbackPending(false);
        failures.append(QStringLiteral("Could not refresh the figures: ") + *refreshFailure);
    }

    std::optional<QString> discoveryFailure;
    try {
        const QJsonObject body{{QStringLiteral("account"), account}};
        const DiscoveredPlan found = co_await request<DiscoveredPlan>(QStringLiteral("discover-plan"), body);
        setCandidates(found.candidates);
        const std::optional<Item> primary = primaryAccount();
        m_discoveryPending = !candidates().empty() || !primary || !primary->balance;
    } catch (...) {
        discoveryFailure = describe(std::current_exception());
    }
    if (discoveryFailure)
        failures.append(QStringLiteral("Automatic plan: ") + *discoveryFailure);

    // When no file could be read or saved, the counts and the candidates of
    // an earlier run would only mislead: the notice says what failed.
    const bool everyFileFailed = failedFiles == files.size();
    setNotice(everyFileFailed ? failures.join(QLatin1Char('\n'))
                              : importNotice(added, duplicates, static_cast<qsizetype>(candidates().size()), failures,
                                             accountNotes));
    publishImporting(false);
    publishImportActivity(QString());
}

QCoro::Task<> Store::reviewImportedPlan()
{
    const std::optional<Item> primary = primaryAccount();
    if (!primary || !primary->id)
        co_return;
    std::optional<QString> failure;
    try {
        const QJsonObject body{{QStringLiteral("account"), *primary->id}};
        const DiscoveredPlan found = co_await request<DiscoveredPlan>(QStringLiteral("discover-plan"), body);
        setCandidates(found.candidates);
        setShowingDiscovery(true);
    } catch (...) {
        failure = describe(std::current_exception());
    }
    if (failure)
        setError(*failure);
}

void Store::dismissNotice()
{
    setNotice(QString());
    if (m_discoveryPending) {
        m_discoveryPending = false;
        QTimer::singleShot(250ms, this, [this] { setShowingDiscovery(true); });
    }
    if (importFeedbackPending()) {
        QTimer::singleShot(180ms, this, [this] {
            publishImportFeedbackPending(false);
            if (m_options.sound)
                m_options.sound->play(QStringLiteral("Glass"));
        });
    }
}
