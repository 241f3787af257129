#pragma once

// A Store whose saves stay open until the test lets each one finish, so a
// view can be driven while a save is still under way.

#include "idle_store.h"

#include <coroutine>
#include <deque>
#include <vector>

class HeldStore final : public IdleStore {
public:
    using IdleStore::publishPlan;
    using IdleStore::publishSnapshot;
    using IdleStore::publishMonth;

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
