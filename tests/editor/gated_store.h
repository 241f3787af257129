#pragma once

// A Store whose saves wait until the test answers them, so a test can act
// while a save is in flight: edit again, delete, close the editor. Each save
// is recorded with the record it was given.

#include "store_api.h"

#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <memory>
#include <variant>

class GatedStore final : public StoreApi {
public:
    using StoreApi::StoreApi;
    using StoreApi::publishSnapshot;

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
    template <class Answer>
    void finish(size_t index, Answer answer)
    {
        QPromise<Item> &promise = *saves.at(index).promise;
        answer(promise);
        promise.finish();
    }
};
