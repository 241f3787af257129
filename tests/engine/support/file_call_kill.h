#pragma once

// The environment that has the engine killed before one of its file calls
// by the library preloaded into it (kill_before_file_call.cpp), whose path
// the including test is given as TALLOWMERE_KILL_BEFORE_FILE_CALL_PATH.

#include <QList>
#include <QPair>
#include <QString>

struct FileCallKill {
    // The call killed before, counted from 1; 0 kills none (the calls are
    // still counted and traced).
    long call = 0;
    // Counting begins once this file exists; empty: from the process start.
    QString armedBy;
    // A line for each call counted: "<n> <call> <path>[ <path>]".
    QString tracedInto;
};

inline QList<QPair<QString, QString>> fileCallKillEnvironment(const FileCallKill &kill)
{
    // Far beyond any count: every call is counted, none killed.
    constexpr long noKill = 1'000'000'000;
    QList<QPair<QString, QString>> environment{
        {"LD_PRELOAD", QStringLiteral(TALLOWMERE_KILL_BEFORE_FILE_CALL_PATH)},
        {"TALLOWMERE_TEST_KILL_BEFORE_FILE_CALL", QString::number(kill.call > 0 ? kill.call : noKill)},
        {"TALLOWMERE_TEST_FILE_CALLS_ARMED_BY", kill.armedBy},
        {"TALLOWMERE_TEST_FILE_CALLS_TRACED_INTO", kill.tracedInto},
    };
    // A build with AddressSanitizer wants its runtime loaded first.
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    environment.append({"ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") + "verify_asan_link_order=0"});
    return environment;
}
