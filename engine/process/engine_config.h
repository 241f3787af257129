#pragma once

// The engine's configuration, read from its environment once at start.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

#include <sys/types.h>

struct EngineConfig {
    QByteArray token;
    // 0 asks for an ephemeral port, reported in the start line (tests).
    quint16 port = 8879;
    QString dataDir;
    std::optional<pid_t> parentPid;
};

// A configuration problem: the process logs `message` and exits with 2.
struct ConfigError {
    QString message;
};

// Reads TALLOWMERE_TOKEN, TALLOWMERE_PORT, TALLOWMERE_DATA_DIR,
// TALLOWMERE_PARENT_PID (and XDG_DATA_HOME, HOME for the default data
// directory) through `lookup`, which returns nothing for an unset variable.
std::variant<EngineConfig, ConfigError>
readEngineConfig(const std::function<std::optional<QByteArray>(const char *)> &lookup);

// The same over the process environment.
std::variant<EngineConfig, ConfigError> readEngineConfigFromEnvironment();
