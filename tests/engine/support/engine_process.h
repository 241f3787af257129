#pragma once

// Starts the real tallowmere-engine in a private data folder, the way the
// application does (output appended to native-launcher.log there), and talks
// HTTP to it. Endpoint tests of every engine helper share it.

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <string>

struct HttpReply {
    int status = 0;          // 0: no HTTP reply (connection failed)
    std::multimap<std::string, std::string> headers;
    QByteArray body;

    QJsonObject json() const;
    std::string header(const std::string &name) const;
};

class EngineProcess {
public:
    static constexpr const char *defaultToken = "0F3C2B1A-9D8E-4F7A-B6C5-D4E3F2A1B0C9";

    // A fresh data folder of its own, or `dataDir` when given (restarts).
    explicit EngineProcess(QString dataDir = {});
    ~EngineProcess();

    // Extra or replaced environment variables for the next start; an empty
    // optional unsets the variable.
    void setEnv(const QString &name, std::optional<QString> value);

    // Starts the engine with TALLOWMERE_PORT=0 and waits (bounded) for its
    // start line. False when it exited or never reported a port.
    bool start();
    // SIGTERM, then waits for the exit; returns the exit code (-1: crashed or
    // did not stop in time).
    int stop();
    // SIGKILL and wait.
    void kill();
    // Waits for an exit that is expected on its own; the exit code or -1.
    int waitForExit(int milliseconds = 30'000);
    qint64 pid() const;

    int port() const { return m_port; }
    QString dataDir() const { return m_dataDir; }
    QByteArray token() const { return m_token; }
    QByteArray log() const;

    // GET /api/state with the token.
    HttpReply state() const;
    // POST /api/<endpoint> with the token and a JSON body.
    HttpReply post(const std::string &endpoint, const QByteArray &body) const;
    HttpReply post(const std::string &endpoint, const QJsonObject &body) const;
    // Any request; headers given replace the defaults (token, content type).
    HttpReply send(const std::string &method, const std::string &path, const QByteArray &body,
                   const std::multimap<std::string, std::string> &headers) const;

private:
    std::optional<QTemporaryDir> m_ownDir;
    QString m_dataDir;
    QByteArray m_token = defaultToken;
    QMap<QString, std::optional<QString>> m_env;
    QProcess m_process;
    int m_port = 0;
};
