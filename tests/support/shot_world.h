#pragma once

// The scratch world of a renderer that draws the home screen over the real
// engine: a data folder and preferences of its own, setup marked done, and a
// Store whose clocks (its own and its engine's) are pinned to one moment, so
// the pictures are the same whatever day and hour they are drawn at.

#include "real_engine_store.h"
#include "store.h"

#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

class ShotWorld {
public:
    // Where the Store keeps what it keeps beside the records: its own default
    // folder, or the scratch folder.
    enum class ApplicationFolder { Default, Scratch };

    explicit ShotWorld(const QString &engine, ApplicationFolder folder = ApplicationFolder::Scratch)
        : m_settings(m_scratch.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat)
    {
        m_settings.setValue(QStringLiteral("setupComplete"), true);
        const QString data = m_scratch.filePath(QStringLiteral("data"));
        StoreOptions options = realEngineStoreOptions(
            engine, data, folder == ApplicationFolder::Scratch ? data : QString());
        pinEngineClock(options, moment());
        m_clock = options.clock;
        m_store = connectedRealEngineStore(std::move(options));
    }
    // The engine stops before its scratch folder goes.
    ~ShotWorld()
    {
        m_store->shutdown();
        (void)QTest::qWaitFor([&] { return !m_store->launchedEngineRunning(); }, 10'000);
    }

    // The moment both clocks start at.
    static QDateTime moment() { return engineTestMoment(); }
    QDate today() const { return moment().date(); }

    Store &store() { return *m_store; }
    QSettings &settings() { return m_settings; }
    QString scratchPath() const { return m_scratch.path(); }

    // Waits until the pinned clocks stand `seconds` past their start, and a
    // little more: a record stamped then (a backup's file name) reads the same
    // second in every run, however long the household took to build.
    bool waitUntilSecond(int seconds)
    {
        const QDateTime at = moment().addMSecs(seconds * 1000 + 800);
        return QTest::qWaitFor([&] { return m_clock() >= at; }, (seconds + 5) * 1000);
    }

private:
    QTemporaryDir m_scratch;
    QSettings m_settings;
    std::function<QDateTime()> m_clock;
    std::unique_ptr<Store> m_store;
};
