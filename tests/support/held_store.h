#pragma once

// A stand-in Store whose saves, forecasts and refreshes (and engine calls,
// when asked) answer only when the test says so, so a view can be driven
// while a request is under way and replies can arrive late or out of order.
// Everything else answers at once, like the idle one.

#include "event_waits.h"
#include "idle_store.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QTest>

#include <QCoroFuture>

#include <memory>
#include <optional>
#include <vector>

// One request's answer, given by the test.
template <class T>
struct Held {
    std::shared_ptr<QPromise<T>> promise;

    void answer(T value)
    {
        promise->addResult(std::move(value));
        promise->finish();
    }
    // The engine stored the record, then the reload failed.
    void failAfterSaving(const QString &message, Item stored)
    {
        promise->setException(std::make_exception_ptr(SavedButNotRefreshed(message, std::move(stored))));
        promise->finish();
    }
    void fail(const QString &message)
    {
        promise->setException(std::make_exception_ptr(AppError(message)));
        promise->finish();
    }
    void failIfPending()
    {
        if (!promise->future().isFinished())
            fail(QStringLiteral("The test ended first."));
    }
};

class HeldStore final : public IdleStore {
public:
    using IdleStore::StoreApi;

    // Requests still pending fail before the Store goes, and their callers
    // finish while it still exists, as they would with the real one.
    ~HeldStore() override
    {
        for (ForecastAsk &ask : forecasts)
            ask.reply.failIfPending();
        for (SaveAsk &ask : saves)
            ask.reply.failIfPending();
        for (Held<bool> &held : refreshes)
            held.failIfPending();
        for (CallAsk &ask : calls)
            ask.reply.failIfPending();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    using IdleStore::publishBackup;
    using IdleStore::publishMonth;
    using IdleStore::publishPlan;
    using IdleStore::publishSafetyPlans;
    using IdleStore::publishSnapshot;

    struct ForecastAsk {
        int days;
        Pence extra;
        Held<Forecast> reply;
    };
    struct SaveAsk {
        Item record;
        Held<Item> reply;
        // Set once the save's caller has its answer.
        std::shared_ptr<bool> delivered = std::make_shared<bool>(false);
    };
    struct CallAsk {
        QString endpoint;
        std::optional<QByteArray> body;
        Held<QByteArray> reply;
    };

    std::vector<ForecastAsk> forecasts;
    std::vector<SaveAsk> saves;
    std::vector<Held<bool>> refreshes;
    std::vector<CallAsk> calls;
    // Engine calls answer "{}" at once unless held.
    bool holdCalls = false;
    int backups = 0;
    int verifications = 0;
    int exports = 0;
    int reveals = 0;
    qint64 nextId = 100;

    // Save `index` as the engine stores it: the record as sent, a new one
    // with the next id.
    Item stored(size_t index)
    {
        Item record = saves.at(index).record;
        if (!record.id)
            record.id = nextId++;
        return record;
    }

    // Answers save `index` as stored and returns once its caller has taken
    // the answer, so the test sees what the caller did with it.
    void succeed(size_t index)
    {
        saves.at(index).reply.answer(stored(index));
        const std::shared_ptr<bool> delivered = saves.at(index).delivered;
        (void)waitUntil([&delivered] { return *delivered; });
    }

    // Save `index` stored, but the refresh after it failed.
    void storedButNotRefreshed(size_t index, const QString &message)
    {
        saves.at(index).reply.failAfterSaving(message, stored(index));
    }

    QCoro::Task<Forecast> forecast(int days = 30, Pence extra = 0) override
    {
        forecasts.push_back({days, extra, {start<Forecast>()}});
        const QFuture<Forecast> future = forecasts.back().reply.promise->future();
        co_return co_await future;
    }

    QCoro::Task<Item> save(Item record) override
    {
        saves.push_back({record, {start<Item>()}});
        const QFuture<Item> future = saves.back().reply.promise->future();
        const std::shared_ptr<bool> delivered = saves.back().delivered;
        Item answer = co_await future;
        // The caller resumes as this returns, in the same turn of the event
        // loop, so the flag is never seen before the caller has run.
        *delivered = true;
        co_return answer;
    }

    QCoro::Task<> refresh(bool = false) override
    {
        refreshes.push_back({start<bool>()});
        const QFuture<bool> future = refreshes.back().promise->future();
        co_await future;
    }

    QCoro::Task<QByteArray> call(QString endpoint, std::optional<QByteArray> body) override
    {
        if (!holdCalls)
            co_return QByteArrayLiteral("{}");
        calls.push_back({std::move(endpoint), std::move(body), {start<QByteArray>()}});
        const QFuture<QByteArray> future = calls.back().reply.promise->future();
        co_return co_await future;
    }

    void moveMonth(int months) override { publishMonth(month().addMonths(months)); }
    QCoro::Task<> backup() override { ++backups; co_return; }
    QCoro::Task<> verify() override { ++verifications; co_return; }
    QCoro::Task<> exportPortableBackup() override { ++exports; co_return; }
    void showLastBackup() override { ++reveals; }

private:
    template <class T>
    static std::shared_ptr<QPromise<T>> start()
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        return promise;
    }
};
