#pragma once

// A Store wired to the fake engine on a temporary data folder, with the
// clock fixed and short pauses between probes so failure cases stay quick.

#include "event_waits.h"
#include "fake_engine_server.h"
#include "store.h"
#include "task_wait.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

inline const QDateTime fixedNow(QDate(2026, 11, 25), QTime(10, 0));

class StoreWithFakeEngine : public testing::Test {
protected:
    StoreOptions options()
    {
        StoreOptions result;
        result.environment = QProcessEnvironment();
        result.environment.insert(QStringLiteral("TALLOWMERE_PORT"), QString::number(server.port()));
        result.environment.insert(QStringLiteral("TALLOWMERE_DATA_DIR"), dataDir.path());
        // A program that starts and exits at once: a "launch" the fake can
        // count without anything answering for it.
        result.engineExecutable = QStandardPaths::findExecutable(QStringLiteral("true"));
        result.requestTimeout = requestTimeout;
        // A slow reply never has the fake probed beside it: each test counts
        // and holds the probes it makes.
        result.unansweredBeforeProbing = 2 * requestTimeout;
        result.probeAttempts = 3;
        result.probeInterval = std::chrono::milliseconds(5);
        result.clock = [this] { return now; };
        // Tokens the fake engine knows, as if it had been started with them.
        result.newToken = [this] {
            token = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
            return QString::fromLatin1(token);
        };
        server.token = [this] { return token; };
        return result;
    }

    // A Store that has already found the fake engine, as after start-up: it
    // sends the token only to an engine that has proved itself, so each
    // test's own requests start from there (the proof is not counted).
    Store &store()
    {
        if (!m_store) {
            m_store = std::make_unique<Store>(options());
            const auto handler = server.handler;
            server.handler = [](const FakeRequest &request) { return healthyEngine(request); };
            awaitTask(m_store->ensureLocalService());
            server.handler = handler;
            server.requests.clear();
        }
        return *m_store;
    }

    // Connects and refreshes once, as at start-up.
    void connectOnce()
    {
        awaitTask(store().connectService());
        ASSERT_TRUE(store().error().isEmpty()) << store().error().toStdString();
    }

    // Every reply the fake gives must come within it, on a busy machine too; a
    // test of a reply that never comes shortens it before the Store is made.
    std::chrono::milliseconds requestTimeout{eventDeadlineMs};
    QTemporaryDir dataDir;
    FakeEngineServer server;
    QDateTime now = fixedNow;
    // The token of the engine the Store last started.
    QByteArray token;

private:
    std::unique_ptr<Store> m_store;
};
