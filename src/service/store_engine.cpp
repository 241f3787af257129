// Finding, starting and recovering the engine: the port from the
// environment, the probes that ask a listener to prove it holds the
// session token, and the launch and replacement of the engine process.

#include "store.h"

#include "engine_start_failure.h"
#include "json_text.h"
#include "platform_words.h"
#include "store_detail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>


#include <memory>

using namespace store_detail;

namespace {

constexpr qint64 defaultPort = 8879;
// The engine's identity in its `state` reply.
constexpr qint64 engineApiVersion = 8;
const QString engineProduct = QStringLiteral("tallowmere");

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

// 32 random bytes as unpadded base64url: within the engine's nonce alphabet
// and length.
QByteArray freshNonce()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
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

// The engine's heap on transparent huge pages, where the system has them
// (glibc's `glibc.malloc.hugetlb` tunable, read as a program starts). A large
// statement's commit takes tens of megabytes it has not touched before and
// gives them back after; each 4 KiB page costs a fault when first touched,
// and on virtual machines a fault can cost 10 microseconds: a 100,000-row
// commit spent a fifth of its time in some 15,000 of them. A huge page takes
// one fault for each 2 MiB. A tunable the user set is left as it is.
QString withHugePageHeap(const QString &tunables)
{
    if (tunables.contains(QLatin1String("glibc.malloc.hugetlb=")))
        return tunables;
    const QLatin1String hugePages("glibc.malloc.hugetlb=1");
    return tunables.isEmpty() ? QString(hugePages) : tunables + QLatin1Char(':') + hugePages;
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

QString Store::freshToken() const
{
    return m_options.newToken ? m_options.newToken()
                              : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

EngineSetting Store::engineSetting() const
{
    return EngineSetting{m_dataDirectory.path, m_engineExecutable, m_port};
}

QCoro::Task<> Store::recoverInBackground()
{
    std::exception_ptr failure;
    try {
        co_await ensureLocalService();
    } catch (...) {
        passOnClosing();
        failure = std::current_exception();
    }
    if (failure)
        setError(describe(failure));
}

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
        passOnClosing();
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
    environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                       withHugePageHeap(environment.value(QStringLiteral("GLIBC_TUNABLES"))));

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
    co_await OwnedProcessEnd(this, *process, m_options.engineStopGrace);
    // A stopped (SIGSTOP) or wedged process ignores the terminate request.
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        co_await OwnedProcessEnd(this, *process, m_options.engineStopGrace);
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
            co_await OwnedPause(this, m_options.probeInterval);
        }
        if (!accepted)
            throw AppError(launchedEngineFailed() ? launchFailureMessage() : engineCouldNotRestartMessage());
    } catch (...) {
        passOnClosing();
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
        OwnedFuture<void> running(this, *m_recovery);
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
        passOnClosing();
        failure = std::current_exception();
    }
    m_recovery.reset();
    if (failure)
        promise.setException(failure);
    promise.finish();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> Store::connectService()
{
    std::exception_ptr failure;
    try {
        co_await ensureLocalService();
        co_await refresh(false);
    } catch (...) {
        passOnClosing();
        failure = std::current_exception();
    }
    if (failure)
        setError(describe(failure));
    publishLoading(false);
}
