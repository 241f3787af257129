#pragma once

// Runs a Store coroutine to its end from a test, with a deadline. A task that
// throws hands its exception back to the test (QCoro::waitFor alone would
// never return then).

#include <QCoroTask>
#include <QTest>

#include "app_error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <optional>

namespace testing_support {

inline constexpr int taskDeadlineMs = 60'000;

template <class T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T> *value, std::exception_ptr *failure, bool *done)
{
    try {
        *value = co_await task;
    } catch (...) {
        *failure = std::current_exception();
    }
    *done = true;
}

inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr *failure, bool *done)
{
    try {
        co_await task;
    } catch (...) {
        *failure = std::current_exception();
    }
    *done = true;
}

inline void waitUntilDone(const bool &done)
{
    if (!QTest::qWaitFor([&done] { return done; }, taskDeadlineMs))
        qFatal("A Store operation did not finish within the test's deadline");
}

} // namespace testing_support

template <class T>
T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr failure;
    bool done = false;
    testing_support::capture(std::move(task), &value, &failure, &done);
    testing_support::waitUntilDone(done);
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*value);
}

inline void awaitTask(QCoro::Task<> task)
{
    std::exception_ptr failure;
    bool done = false;
    testing_support::captureVoid(std::move(task), &failure, &done);
    testing_support::waitUntilDone(done);
    if (failure)
        std::rethrow_exception(failure);
}

// The message of the AppError a task throws; fails the test when it throws
// nothing or something else.
template <class Task>
QString failureOf(Task task)
{
    try {
        awaitTask(std::move(task));
    } catch (const AppError &error) {
        return error.message();
    }
    ADD_FAILURE() << "expected the operation to fail";
    return QString();
}
