#pragma once

// A Store for tests and benchmarks that answers every operation at once with
// nothing. Stand-ins that hold back or script one operation derive from it
// and override just that one.

#include "store_api.h"

class IdleStore : public StoreApi {
public:
    using StoreApi::StoreApi;

    using StoreApi::publishMonth;
    using StoreApi::publishNextPlan;
    using StoreApi::publishPlan;
    using StoreApi::publishSnapshot;

    // No folder unless a test gives one: refused, so that nothing a view
    // does on a stand-in Store writes preferences or documents anywhere.
    DataDirectory dataFolder{QString(), QStringLiteral("A test Store has no data folder.")};
    const DataDirectory &dataDirectory() const override { return dataFolder; }

    QCoro::Task<> connectService() override { co_return; }
    QCoro::Task<> refresh(bool = false) override { co_return; }
    void moveMonth(int) override {}
    QCoro::Task<Item> save(Item record) override { co_return record; }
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
};
