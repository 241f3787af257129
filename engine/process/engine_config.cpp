/*
 * Turns environment variables into a checked EngineConfig, or into a ConfigError for the first
 * problem met. The checks run over a lookup function, so they work the same on getenv or on a
 * caller's own table. Token, port, data folder and parent process are read in that order, and a
 * failure returns before the later variables are looked at. Both numbers go through one strict
 * digit parser.
 */
#include "process/engine_config.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

constexpr int minTokenLength = 16;
constexpr int maxTokenLength = 256;
constexpr quint16 defaultPort = 8879;

bool isPrintableAscii(const QByteArray &text)
{
    for (const char c : text) {
        // Bytes above 0x7F fail whether char is signed or not: as negative values they fall below
        // 0x20, as positive ones they exceed 0x7E.
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

// "+"? digits, within [0, limit]; nothing else (no spaces, no sign minus).
std::optional<qint64> parseUnsigned(const QByteArray &text, qint64 limit)
{
    QByteArray digits = text;
    if (digits.startsWith('+'))
        digits.remove(0, 1);
    // Eighteen digits stay below the qint64 maximum of about 9.2e18, so the loop cannot overflow.
    // Leading zeros count towards the 18.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // "+8080" loses its sign, then builds 8, 80, 808, 8080.
        value = value * 10 + (c - '0');
    }
    if (value > limit)
        return std::nullopt;
    return value;
}

} // namespace

std::variant<EngineConfig, ConfigError>
readEngineConfig(const std::function<std::optional<QByteArray>(const char *)> &lookup)
{
    EngineConfig config;

    const std::optional<QByteArray> token = lookup("TALLOWMERE_TOKEN");
    if (!token || token->size() < minTokenLength)
        return ConfigError{QStringLiteral("TALLOWMERE_TOKEN is missing or too short.")};
    if (token->size() > maxTokenLength || !isPrintableAscii(*token))
        return ConfigError{QStringLiteral("TALLOWMERE_TOKEN is not valid.")};
    config.token = *token;

    if (const std::optional<QByteArray> port = lookup("TALLOWMERE_PORT")) {
        const std::optional<qint64> value = parseUnsigned(*port, 65535);
        if (!value)
            return ConfigError{QStringLiteral("TALLOWMERE_PORT must be a port number from 1 to 65535.")};
        config.port = quint16(*value);
    } else {
        config.port = defaultPort;
    }

    if (const std::optional<QByteArray> dataDir = lookup("TALLOWMERE_DATA_DIR")) {
        // A variable that is set but empty ends in the error below; the default folder is used
        // only when it is unset.
        const QString path = QFile::decodeName(*dataDir);
        // Never fall back to the working directory or "/": records written
        // there would be lost or exposed.
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) == QStringLiteral("/"))
            return ConfigError{QStringLiteral("TALLOWMERE_DATA_DIR must be an absolute folder path.")};
        config.dataDir = QDir::cleanPath(path);
    } else {
        const std::optional<QByteArray> xdg = lookup("XDG_DATA_HOME");
        const std::optional<QByteArray> home = lookup("HOME");
        QString base;
        // An empty or relative XDG_DATA_HOME is passed over in favour of HOME. With
        // HOME=/home/user the folder becomes /home/user/.local/share/Tallowmere.
        if (xdg && QDir::isAbsolutePath(QFile::decodeName(*xdg)))
            base = QFile::decodeName(*xdg);
        else if (home && QDir::isAbsolutePath(QFile::decodeName(*home)))
            base = QFile::decodeName(*home) + QStringLiteral("/.local/share");
        if (base.isEmpty())
            return ConfigError{QStringLiteral("No data folder: set TALLOWMERE_DATA_DIR or HOME.")};
        config.dataDir = QDir::cleanPath(base + QStringLiteral("/Tallowmere"));
    }

    if (const std::optional<QByteArray> parent = lookup("TALLOWMERE_PARENT_PID")) {
        const std::optional<qint64> value = parseUnsigned(*parent, 4194304);
        // Zero must not pass: kill() takes pid 0 as the caller's whole process group, not as one
        // process.
        if (!value || *value <= 0)
            return ConfigError{QStringLiteral("TALLOWMERE_PARENT_PID must be a process number.")};
        config.parentPid = pid_t(*value);
    }
    return config;
}

std::variant<EngineConfig, ConfigError> readEngineConfigFromEnvironment()
{
    return readEngineConfig([](const char *name) -> std::optional<QByteArray> {
        const char *value = std::getenv(name);
        if (!value)
            return std::nullopt;
        // Copies the text, because a later change to the environment may invalidate getenv's
        // pointer.
        return QByteArray(value);
    });
}
