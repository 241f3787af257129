#pragma once

// A stand-in Store for view tests: every published field can be set
// directly, and every operation is recorded and answers what the test
// prepared. Nothing runs asynchronously: each operation finishes at once.

#include "store_api.h"

#include <QMap>

#include <functional>

class FakeStore final : public StoreApi {
public:
    using StoreApi::StoreApi;

    // Setting published fields, as the real Store would publish them.
    using StoreApi::publishBackup;
    using StoreApi::publishChangingMonth;
    using StoreApi::publishImportActivity;
    using StoreApi::publishImportFeedbackPending;
    using StoreApi::publishImporting;
    using StoreApi::publishLoading;
    using StoreApi::publishMonth;
    using StoreApi::publishNextPlan;
    using StoreApi::publishPlan;
    using StoreApi::publishPriorFunding;
    using StoreApi::publishReconnecting;
    using StoreApi::publishSafetyPlans;
    using StoreApi::publishSnapshot;

    // No folder unless a test gives one: refused, so that nothing a view
    // does on a stand-in Store writes preferences or documents anywhere.
    DataDirectory dataFolder{QString(), QStringLiteral("A test Store has no data folder.")};
    const DataDirectory &dataDirectory() const override { return dataFolder; }

    // What the operations were asked.
    int connects = 0;
    int refreshes = 0;
    std::vector<int> monthMoves;
    std::vector<Item> saved;
    std::vector<std::pair<int, Pence>> forecasts;
    std::vector<std::pair<QString, std::optional<QByteArray>>> calls;
    int backups = 0;
    int verifications = 0;
    int exports = 0;
    int reveals = 0;
    std::vector<QList<QUrl>> imports;
    int reviews = 0;
    int dismissals = 0;
    int shutdowns = 0;

    // What they answer. A failure text makes the throwing operations throw
    // AppError with it.
    std::optional<QString> failure;
    Forecast forecastReply;
    // Reply bodies of `call` by endpoint; a missing endpoint answers "{}".
    QMap<QString, QByteArray> callReplies;
    // The id a new record receives when saved.
    qint64 nextId = 100;
    // Runs inside each refresh, to publish what the engine would answer.
    std::function<void()> onRefresh;
    // A save reads the records again (runs onRefresh) before it returns, as
    // the real Store does after each write.
    bool refreshesAfterSave = false;
    // A month move marks the month as changing at once, as the real Store
    // does; the plan and the end of the change come later, when the test
    // publishes them.
    bool movesLikeTheEngine = false;

    QCoro::Task<> connectService() override
    {
        ++connects;
        if (failure)
            setError(*failure);
        publishLoading(false);
        co_return;
    }

    QCoro::Task<> refresh(bool = false) override
    {
        ++refreshes;
        throwIfFailing();
        if (onRefresh)
            onRefresh();
        co_return;
    }

    void moveMonth(int months) override
    {
        monthMoves.push_back(months);
        if (movesLikeTheEngine)
            publishChangingMonth(true);
        publishMonth(month().addMonths(months));
    }

    QCoro::Task<Item> save(Item record) override
    {
        throwIfFailing();
        if (!record.id)
            record.id = nextId++;
        saved.push_back(record);
        if (refreshesAfterSave && onRefresh)
            onRefresh();
        co_return record;
    }

    QCoro::Task<Forecast> forecast(int days = 30, Pence extra = 0) override
    {
        forecasts.emplace_back(days, extra);
        throwIfFailing();
        co_return forecastReply;
    }

    QCoro::Task<QByteArray> call(QString endpoint, std::optional<QByteArray> body) override
    {
        calls.emplace_back(endpoint, body);
        throwIfFailing();
        co_return callReplies.value(endpoint, QByteArrayLiteral("{}"));
    }

    QCoro::Task<> backup() override { ++backups; co_return; }
    QCoro::Task<> verify() override { ++verifications; co_return; }
    QCoro::Task<> exportPortableBackup() override { ++exports; co_return; }
    void showLastBackup() override { ++reveals; }

    QCoro::Task<> importStatements(QList<QUrl> files) override
    {
        imports.push_back(files);
        co_return;
    }
    // As the Store does once it has looked for regular payments: the review
    // shows, with whatever candidates were published.
    QCoro::Task<> reviewImportedPlan() override
    {
        ++reviews;
        setShowingDiscovery(true);
        co_return;
    }
    void dismissNotice() override
    {
        ++dismissals;
        setNotice(QString());
    }
    void shutdown() override { ++shutdowns; }

private:
    void throwIfFailing() const
    {
        if (failure)
            throw AppError(*failure);
    }
};
