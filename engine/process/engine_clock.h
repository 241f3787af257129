#pragma once

// The engine's one clock. Every reading of the time in the engine goes
// through it: the shell reads it once per request and hands the date and the
// moment down, and the start-up and the backup commands read it once.
//
// Tests that run the real engine pin the day it works on with
// TALLOWMERE_TEST_NOW (an ISO date and time; without an offset it is local
// time): the clock then starts at that moment and runs on with the machine's,
// so a test that builds its household around a fixed day never depends on
// the day it runs. The application never sets the variable, and removes it
// from the environment it starts the engine with, so only a test can pin it.

#include <QDate>
#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

inline constexpr const char *testNowVariable = "TALLOWMERE_TEST_NOW";

class EngineClock {
public:
    // The machine's clock.
    EngineClock() = default;

    // The machine's clock, or the pinned one when the environment names a
    // moment; nothing when the variable is set but not a date and time
    // between 2000 and 2199.
    static std::optional<EngineClock> fromEnvironment(const QProcessEnvironment &environment
                                                      = QProcessEnvironment::systemEnvironment());
    // A clock whose time is `moment` now and runs on from there.
    static EngineClock pinnedAt(const QDateTime &moment);

    // The moment, in UTC.
    QDateTime now() const;
    // The local date of now().
    QDate today() const;
    // now() as "yyyyMMdd'T'HHmmss'Z'", for the names of kept files.
    QString stamp() const;
    // now() as ISO 8601 in UTC, for stored "when" fields.
    QString isoNow() const;

    bool pinned() const { return m_pinned; }

private:
    qint64 m_shiftMs = 0;
    bool m_pinned = false;
};
