#pragma once

// A Store whose saves wait until the test answers them, so a test can act
// while a save is in flight: edit again, delete, close the editor. Each save
// is recorded with the record it was given.

#include "idle_store.h"

#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <memory>
#include <variant>

class GatedStore final : public IdleStore {
public:
    using IdleStore::StoreApi;
    using IdleStore::publishSnapshot;

    struct Pending {
        Item record;
        std::shared_ptr<QPromise<Item>> promise;
    };
    std::vector<Pending> saves;
    qint64 nextId = 100;

    // Answers the oldest unanswered save: stored as sent (a new record gets
    // the next id).
    void succeed(size_t index)
    {
        Item stored = saves.at(index).record;
        if (!stored.id)
            stored.id = nextId++;
        finish(index, [&](QPromise<Item> &promise) { promise.addResult(stored); });
    }
    void fail(size_t index, const QString &message)
    {
        finish(index, [&](QPromise<Item> &promise) { promise.setException(std::make_exception_ptr(AppError(message))); });
    }
    // Stored, but the refresh after it failed.
    void storedButNotRefreshed(size_t index, const QString &message)
    {
        Item stored = saves.at(index).record;
        if (!stored.id)
            stored.id = nextId++;
        finish(index, [&](QPromise<Item> &promise) {
            promise.setException(std::make_exception_ptr(SavedButNotRefreshed(message, stored)));
        });
    }

    QCoro::Task<Item> save(Item record) override
    {
        auto promise = std::make_shared<QPromise<Item>>();
        promise->start();
        QFuture<Item> future = promise->future();
        saves.push_back({std::move(record), promise});
        co_return co_await future;
    }


private:
    template <class Answer>
    void finish(size_t index, Answer answer)
    {
        QPromise<Item> &promise = *saves.at(index).promise;
        answer(promise);
        promise.finish();
    }
};
