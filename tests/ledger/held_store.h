#pragma once

// A Store whose saves stay open until the test lets each one finish, so a
// view can be driven while a save is still under way.

#include "store_api.h"

#include <coroutine>
#include <deque>
#include <vector>

class HeldStore final : public StoreApi {
public:
    using StoreApi::publishPlan;
    using StoreApi::publishSnapshot;
    using StoreApi::publishMonth;

    std::vector<Item> saved;

    // Lets the oldest open save finish.
    void finishNextSave()
    {
        if (m_waiting.empty())
            return;
        const std::coroutine_handle<> next = m_waiting.front();
        m_waiting.pop_front();
        next.resume();
    }

    QCoro::Task<Item> save(Item record) override
    {
        saved.push_back(record);
        co_await Gate{this};
        co_return record;
    }

    QCoro::Task<> connectService() override { co_return; }
    QCoro::Task<> refresh(bool = false) override { co_return; }
    void moveMonth(int) override {}
    QCoro::Task<Forecast> forecast(int = 30, Pence = 0) override { co_return Forecast{}; }
    QCoro::Task<QByteArray> call(QString, std::optional<QByteArray>) override { co_return QByteArray("{}"); }
    QCoro::Task<> backup() override { co_return; }
    QCoro::Task<> verify() override { co_return; }
    QCoro::Task<> exportPortableBackup() override { co_return; }
    void showLastBackup() override {}
    QCoro::Task<> importStatements(QList<QUrl>) override { co_return; }
    QCoro::Task<> reviewImportedPlan() override { co_return; }
    void dismissNotice() override {}
    void shutdown() override {}

private:
    // Suspends a save until finishNextSave() resumes it.
    struct Gate {
        HeldStore *store;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { store->m_waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };

    std::deque<std::coroutine_handle<>> m_waiting;
};
