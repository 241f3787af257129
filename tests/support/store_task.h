#pragma once

// A Store task run to its end on this thread's event loop, for the renderers
// that fill a household through the Store before drawing it.

#include <QCoroTask>
#include <QTest>

#include <cstdio>
#include <exception>

// Runs `task` until it ends, for at most a minute; a failure's text goes to
// stderr. True when it ended without one.
inline bool runToEnd(QCoro::Task<> task)
{
    bool done = false;
    bool failed = false;
    [](QCoro::Task<> inner, bool *finished, bool *failure) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
            *failure = true;
        }
        *finished = true;
    }(std::move(task), &done, &failed);
    return QTest::qWaitFor([&done] { return done; }, 60'000) && !failed;
}
