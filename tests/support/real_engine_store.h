#pragma once

// A Store that starts the real records engine on a scratch data folder and a
// free loopback port, for the tests and renderers that need real records.
//
// Tests pin the day with pinEngineClock(): the engine and the Store then both
// live on that day, whatever the machine's date, so a household built around
// "today" never depends on the day the suite runs.

#include "running_clock.h"
#include "store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>

#include <chrono>
#include <memory>

inline quint16 freeLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// `applicationDirectory` empty keeps the Store's own default.
inline StoreOptions realEngineStoreOptions(const QString &engine, const QString &dataDirectory,
                                           const QString &applicationDirectory = QString())
{
    StoreOptions options;
    options.environment = QProcessEnvironment::systemEnvironment();
    options.environment.insert(QStringLiteral("TALLOWMERE_PORT"), QString::number(freeLoopbackPort()));
    options.environment.insert(QStringLiteral("TALLOWMERE_DATA_DIR"), dataDirectory);
    options.engineExecutable = engine;
    // The engine's start is waited for up to a minute (a busy machine can take
    // many seconds); it ends as soon as the engine answers or exits.
    options.probeAttempts = int(std::chrono::minutes(1) / options.probeInterval);
    if (!applicationDirectory.isEmpty())
        options.applicationDirectory = applicationDirectory;
    return options;
}

// The day the tests against the real engine live on unless they pin another:
// midday, far from either midnight, on a day that is neither a month's first
// nor its last.
inline QDateTime engineTestMoment()
{
    return QDateTime(QDate(2026, 11, 18), QTime(12, 0));
}

// Pins the engine the Store starts, and the Store itself, to `moment`
// (local time); both clocks run on from there.
inline void pinEngineClock(StoreOptions &options, const QDateTime &moment = engineTestMoment())
{
    const QDateTime withOffset = moment.toOffsetFromUtc(moment.offsetFromUtc());
    options.environment.insert(QStringLiteral("TALLOWMERE_TEST_NOW"), withOffset.toString(Qt::ISODate));
    options.clock = clockFrom(moment);
}

// How often a start is tried again after another program took the free port
// between its choosing and the engine's binding it.
inline constexpr int portAttempts = 4;

// Makes the Store and starts its engine. When the engine reports its port
// taken, the Store is made again on another free port, a few times; the
// Store of the last attempt is returned, its error published as usual.
inline std::unique_ptr<Store> connectedRealEngineStore(StoreOptions options)
{
    std::unique_ptr<Store> store;
    for (int attempt = 1;; ++attempt) {
        store = std::make_unique<Store>(options);
        // connectService() publishes its failures and never throws.
        QCoro::waitFor(store->connectService());
        const bool portTaken = store->error().startsWith(QStringLiteral("Another program is using port"));
        if (!portTaken || attempt == portAttempts)
            return store;
        store->shutdown();
        options.environment.insert(QStringLiteral("TALLOWMERE_PORT"), QString::number(freeLoopbackPort()));
    }
}
