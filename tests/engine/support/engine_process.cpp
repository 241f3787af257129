/*
 * Runs the engine as a child process and speaks HTTP to it on the loopback address. The port is
 * known only once start() has read it from the engine's own log, so a request needs a successful
 * start() first. The token put into the child's environment is the one state() and post() send
 * back as a header, while send() adds no headers itself. Exits are reported as an exit code, with
 * -1 for a crash or a wait that ran out.
 */
#include "engine_process.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace {

// Long enough for a start (or a kill's end) on a machine busy with other
// tests and builds; a start that reports or exits sooner ends the wait then.
constexpr int startDeadlineMs = 60'000;
// Each wait of this length in start() also spaces out the readings of the log.
constexpr int pollMs = 10;

} // namespace

QJsonObject HttpReply::json() const
{
    // A body that is not JSON, or whose top level is an array, gives an empty object rather than
    // an error.
    return QJsonDocument::fromJson(body).object();
}

std::string HttpReply::header(const std::string &name) const
{
    // The map orders its keys case-sensitively, so find() would miss "content-type" when asked for
    // "Content-Type"; hence the scan. Of repeated headers the first is returned.
    for (const auto &[key, value] : headers) {
        if (QString::fromStdString(key).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

EngineProcess::EngineProcess(QString dataDir)
{
    if (dataDir.isEmpty()) {
        m_ownDir.emplace();
        m_dataDir = m_ownDir->path() + QStringLiteral("/data");
    } else {
        m_dataDir = dataDir;
    }
}

EngineProcess::~EngineProcess()
{
    // The engine must be gone before the members are destroyed, as m_ownDir then removes the
    // folder it writes to.
    if (m_process.state() != QProcess::NotRunning)
        kill();
}

void EngineProcess::setEnv(const QString &name, std::optional<QString> value)
{
    m_env.insert(name, std::move(value));
}

bool EngineProcess::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLOWMERE_TOKEN"), QString::fromLatin1(m_token));
    // Port 0 lets the system pick a free port, so engines running side by side do not collide.
    environment.insert(QStringLiteral("TALLOWMERE_PORT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("TALLOWMERE_DATA_DIR"), m_dataDir);
    // Engines end with the test run, even one killed by a time-out.
    environment.insert(QStringLiteral("TALLOWMERE_PARENT_PID"), QString::number(QCoreApplication::applicationPid()));
    // Applied last, so a test can replace or unset even the variables set above.
    for (auto it = m_env.begin(); it != m_env.end(); ++it) {
        if (it.value())
            environment.insert(it.key(), *it.value());
        else
            environment.remove(it.key());
    }
    // As the application does: the data folder exists, output goes to the
    // log there, appended.
    QDir().mkpath(m_dataDir);
    const QString logPath = m_dataDir + QStringLiteral("/native-launcher.log");
    // A restart appends to a log that already holds earlier start lines; only what comes after
    // this size is searched. A missing file counts as 0.
    const qint64 logStart = QFileInfo(logPath).size();
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(QStringLiteral(TALLOWMERE_ENGINE_PATH));
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(logPath, QIODevice::Append);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    if (!m_process.waitForStarted(startDeadlineMs))
        return false;

    static const QRegularExpression startLine(QStringLiteral("started: .* port (\\d+), pid (\\d+)"));
    const QDeadlineTimer deadline(startDeadlineMs);
    while (!deadline.hasExpired()) {
        // A log over its limit is renamed at start and the engine goes on
        // writing to the renamed file.
        for (const QString &path : {logPath, QString(logPath + QStringLiteral(".1"))}) {
            QFile log(path);
            // With 5000 bytes logged before a rename, the new short log is skipped here and the
            // renamed one is read from byte 5000.
            if (!log.open(QIODevice::ReadOnly) || log.size() < logStart)
                continue;
            log.seek(logStart);
            const QString text = QString::fromUtf8(log.readAll());
            const QRegularExpressionMatch match = startLine.match(text);
            // An older renamed log can also be long enough to be read, so the pid must be this
            // child's before the port is believed.
            if (match.hasMatch() && match.captured(2).toLongLong() == m_process.processId()) {
                m_port = match.captured(1).toInt();
                return true;
            }
        }
        // Both the pause between readings and the check for an early exit.
        if (m_process.waitForFinished(pollMs))
            return false;
    }
    return false;
}

int EngineProcess::stop()
{
    // Once the process has ended its pid reads as 0, and signalling 0 would reach the test's own
    // process group.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    ::kill(pid_t(m_process.processId()), SIGTERM);
    return waitForExit();
}

void EngineProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(startDeadlineMs);
}

int EngineProcess::waitForExit(int milliseconds)
{
    // The state is checked first because waitForFinished() also returns false for a process that
    // has already ended. After a time-out the engine is still running.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(milliseconds))
        return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

qint64 EngineProcess::pid() const
{
    return m_process.processId();
}

QByteArray EngineProcess::log() const
{
    QFile log(m_dataDir + QStringLiteral("/native-launcher.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

HttpReply EngineProcess::send(const std::string &method, const std::string &path, const QByteArray &body,
                              const std::multimap<std::string, std::string> &headers) const
{
    httplib::Client client("127.0.0.1", m_port);
    client.set_connection_timeout(10);
    client.set_read_timeout(60);
    client.set_write_timeout(60);
    httplib::Headers sent(headers.begin(), headers.end());
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = sent;
    if (!body.isNull())
        request.body = body.toStdString();
    HttpReply reply;
    const httplib::Result result = client.send(request);
    // Without a response the status stays 0, which tells a failed connection from any HTTP error.
    if (!result)
        return reply;
    reply.status = result->status;
    reply.headers.insert(result->headers.begin(), result->headers.end());
    reply.body = QByteArray::fromStdString(result->body);
    return reply;
}

HttpReply EngineProcess::state() const
{
    return send("GET", "/api/state", QByteArray(), {{"X-Quillstead-Token", m_token.toStdString()}});
}

HttpReply EngineProcess::post(const std::string &endpoint, const QByteArray &body) const
{
    return send("POST", "/api/" + endpoint, body,
                {{"X-Quillstead-Token", m_token.toStdString()}, {"Content-Type", "application/json"}});
}

HttpReply EngineProcess::post(const std::string &endpoint, const QJsonObject &body) const
{
    return post(endpoint, QJsonDocument(body).toJson(QJsonDocument::Compact));
}
