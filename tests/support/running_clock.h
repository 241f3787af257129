#pragma once

// A clock for tests that starts at a chosen moment and runs on with the
// machine's, so code that times itself (timers, time-outs) still works.

#include <QDateTime>
#include <QElapsedTimer>

#include <functional>
#include <memory>

inline std::function<QDateTime()> clockFrom(const QDateTime &moment)
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    return [moment, started] { return moment.addMSecs(started->elapsed()); };
}
