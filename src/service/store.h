#pragma once

// The Store: the application's one client of the records engine. It finds or
// starts `tallowmere-engine`, calls it over HTTP on 127.0.0.1 with the session
// token, publishes the records and month plans, saves records, imports
// statements and runs the backups.

#include "desktop_services.h"
#include "store_api.h"

#include <QDateTime>
#include <QFuture>
#include <QMap>
#include <QProcessEnvironment>
#include <QVariantMap>

#include <chrono>
#include <functional>

class QProcess;

struct StoreOptions {
    // What the Store reads of its environment (`TALLOWMERE_PORT`,
    // `TALLOWMERE_DATA_DIR`) and hands on to the engine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The engine executable; empty means `tallowmere-engine` beside the
    // application.
    QString engineExecutable;
    // The installed application's folder, for the portable backup; empty
    // means the application's own folder.
    QString applicationDirectory;
    std::chrono::milliseconds requestTimeout{30'000};
    // How long a relaunched engine is waited for: attempts × interval.
    int probeAttempts = 60;
    std::chrono::milliseconds probeInterval{250};
    // The device clock; empty means the real one.
    std::function<QDateTime()> clock;
    // The user's preferences for the portable backup; empty means every key
    // of the application's QSettings.
    std::function<QVariantMap()> preferences;
    // Not owned; may be null (no dialog: an export is cancelled; no revealer
    // or player: nothing happens).
    BackupSaveDialog *saveDialog = nullptr;
    FileRevealer *revealer = nullptr;
    SoundPlayer *sound = nullptr;
};

// `TALLOWMERE_PORT` as a TCP port: an optional sign and decimal digits, 1 to
// 65535; anything else (absent included) gives 8879.
qint64 enginePortFrom(const QProcessEnvironment &environment);

// The data folder: `TALLOWMERE_DATA_DIR` when set, else the usual per-user
// data folder + "/Tallowmere". Set but empty or relative, it is refused with a
// message for the user rather than resolved against the working folder.
struct DataDirectory {
    QString path;
    std::optional<QString> problem;
};
DataDirectory dataDirectoryFrom(const QProcessEnvironment &environment);

// The last non-empty line a failed backup program printed, else the generic
// text; output that is not UTF-8 counts as none.
QString backupProgramMessage(const QByteArray &output);

class Store final : public StoreApi {
    Q_OBJECT

public:
    explicit Store(StoreOptions options = {}, QObject *parent = nullptr);
    ~Store() override;

    // "http://127.0.0.1:<port>".
    QString url() const;
    qint64 port() const { return m_port; }
    const DataDirectory &dataDirectory() const { return m_dataDirectory; }

    QCoro::Task<> connectService() override;
    QCoro::Task<> refresh(bool useCache = false) override;
    void moveMonth(int months) override;
    QCoro::Task<Item> save(Item record) override;
    QCoro::Task<Forecast> forecast(int days = 30, Pence extra = 0) override;
    QCoro::Task<QByteArray> call(QString endpoint, std::optional<QByteArray> body) override;

    QCoro::Task<> backup() override;
    QCoro::Task<> verify() override;
    QCoro::Task<> exportPortableBackup() override;
    void showLastBackup() override;

    QCoro::Task<> importStatements(QList<QUrl> files) override;
    QCoro::Task<> reviewImportedPlan() override;
    void dismissNotice() override;

    void shutdown() override;

    // Finds an engine that proves it holds this run's token, or starts one and
    // waits for it. One attempt at a time: concurrent callers share it.
    QCoro::Task<> ensureLocalService();
    // Whether the Store has started an engine process that is still running.
    bool launchedEngineRunning() const;

private:
    struct HttpReply {
        int status = 0;
        QByteArray body;
        QByteArray proof;
    };

    QCoro::Task<HttpReply> send(QString endpoint, std::optional<QByteArray> body, QByteArray nonce);
    QCoro::Task<QByteArray> requestOnce(QString endpoint, std::optional<QByteArray> body);
    QCoro::Task<bool> probe();
    QCoro::Task<> recoveryAttempt();
    void launchEngine();

    QCoro::Task<MonthPlan> monthPlanFor(QDate date, bool useCache);
    QCoro::Task<Snapshot> refreshSnapshot(bool useCache);
    QCoro::Task<> runMonthMove(QDate previous);

    bool beginBackup(const QString &activity);
    void finishBackup(const QString &message, std::optional<QString> path);
    void failBackup(const QString &message);
    QString backupsFolder() const;
    QString writePreferencesSnapshot();
    QCoro::Task<> runBackupProgram(QString destination, QString preferencesPath);

    QDateTime now() const;

    StoreOptions m_options;
    QString m_engineExecutable;
    QString m_applicationDirectory;
    qint64 m_port;
    DataDirectory m_dataDirectory;
    // An upper-case UUID made for this run, held only in memory.
    const QString m_sessionToken;
    QProcess *m_server = nullptr;
    std::optional<QFuture<void>> m_recovery;

    QMap<QString, MonthPlan> m_monthPlanCache;
    // Each refresh takes the next number; a stage is published only by a
    // refresh newer than the one that last published it, so an older refresh
    // that finishes late never overwrites a newer one's figures.
    quint64 m_refreshesStarted = 0;
    quint64 m_safetyPublishedBy = 0;
    quint64 m_priorPublishedBy = 0;
    quint64 m_recordsPublishedBy = 0;

    bool m_discoveryPending = false;
};
