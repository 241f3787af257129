#pragma once

// A Store wired to the fake engine on a temporary data folder, with the
// clock fixed and short waits so failure cases stay quick.

#include "fake_engine_server.h"
#include "store.h"
#include "task_wait.h"

#include <QStandardPaths>
#include <QTemporaryDir>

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
        result.requestTimeout = std::chrono::milliseconds(400);
        result.probeAttempts = 3;
        result.probeInterval = std::chrono::milliseconds(5);
        result.clock = [this] { return now; };
        return result;
    }

    Store &store()
    {
        if (!m_store)
            m_store = std::make_unique<Store>(options());
        return *m_store;
    }

    // Connects and refreshes once, as at start-up.
    void connectOnce()
    {
        awaitTask(store().connectService());
        ASSERT_TRUE(store().error().isEmpty()) << store().error().toStdString();
    }

    QTemporaryDir dataDir;
    FakeEngineServer server;
    QDateTime now = fixedNow;

private:
    std::unique_ptr<Store> m_store;
};
