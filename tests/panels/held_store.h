#pragma once

// A stand-in Store whose saves, forecasts and refreshes answer only when the
// test says so, so overlapping requests and late replies can be arranged.
// Everything else answers at once, like the shared fake.

#include "idle_store.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <memory>
#include <vector>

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
    void failIfPending()
    {
        if (!promise->future().isFinished())
            fail(QStringLiteral("The test ended first."));
    }
    void fail(const QString &message)
    {
        promise->setException(std::make_exception_ptr(AppError(message)));
        promise->finish();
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
    };

    std::vector<ForecastAsk> forecasts;
    std::vector<SaveAsk> saves;
    std::vector<Held<bool>> refreshes;
    int backups = 0;
    int verifications = 0;
    int exports = 0;
    int reveals = 0;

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
        co_return co_await future;
    }

    QCoro::Task<> refresh(bool = false) override
    {
        refreshes.push_back({start<bool>()});
        const QFuture<bool> future = refreshes.back().promise->future();
        co_await future;
    }

    void moveMonth(int months) override { publishMonth(month().addMonths(months)); }
    QCoro::Task<QByteArray> call(QString, std::optional<QByteArray>) override { co_return QByteArrayLiteral("{}"); }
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
