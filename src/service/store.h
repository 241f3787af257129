#pragma once

// The Store: the application's one client of the records engine. It finds or
// starts `tallowmere-engine`, calls it over HTTP on 127.0.0.1 with the session
// token, publishes the records and month plans, saves records, imports
// statements and runs the backups. Large replies are decoded, and statements
// prepared, on the thread pool; the Store itself is used only from its own
// thread.
//
// One class, its work in a file per job: store_transport.cpp (one exchange
// with the engine), store_engine.cpp (finding, starting and recovering it),
// store_refresh.cpp, store_backups.cpp and store_imports.cpp; store.cpp keeps
// construction, saving and the forecast.

#include "data_folder.h"
#include "desktop_services.h"
#include "engine_start_failure.h"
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
    // A request with no answer after this long has the engine probed beside
    // it, so a hung engine is found without waiting out the time-out.
    std::chrono::milliseconds unansweredBeforeProbing{5'000};
    // How long a relaunched engine is waited for: attempts × interval.
    int probeAttempts = 60;
    std::chrono::milliseconds probeInterval{250};
    // A probe only asks for the engine's identity: a sound engine answers at
    // once, so a short wait tells a hung one quickly.
    std::chrono::milliseconds probeTimeout{2'000};
    // An engine this Store started that lets this many probes time out while
    // still running is hung: it is stopped (terminate, then kill) and
    // replaced, once per recovery attempt.
    int hungProbesBeforeReplacing = 3;
    std::chrono::milliseconds engineStopGrace{2'000};
    // Makes the session token handed to each launched engine; empty means a
    // fresh upper-case UUID each time.
    std::function<QString()> newToken;
    // The device clock; empty means deviceClock().
    std::function<QDateTime()> clock;
    // The preferences for the portable backup; empty means every key of the
    // household's preferences file in the data folder.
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

// The glibc tunables the engine is started with: `tunables` (the user's)
// with its heap on transparent huge pages, unless they say otherwise.
QString withHugePageHeap(const QString &tunables);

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
    const DataDirectory &dataDirectory() const override { return m_dataDirectory; }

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
    // Whether an attempt to find or restart the engine is running (also one
    // started in the background after an interrupted write).
    bool recovering() const { return m_recovery.has_value(); }

    // The wall time of each step of the last import, summed over its files,
    // in milliseconds: where an import's time goes (the end-to-end bench
    // prints them).
    struct ImportSteps {
        double readFile = 0;   // reading the file and writing the read body, off the thread
        double engineRead = 0; // the engine's pdf or csv read, its reply received
        double prepare = 0;    // decoding the rows and writing the commit body, off the thread
        double commit = 0;     // statement-commit, its reply received
        double refresh = 0;    // the refresh after the import
        double discover = 0;   // discover-plan
    };
    const ImportSteps &lastImportSteps() const { return m_importSteps; }

private:
    struct HttpReply {
        int status = 0;
        QByteArray body;
        QByteArray proof;
        // The engine's write generation the reply was built from, when sent.
        std::optional<qint64> generation;
    };
    enum class ProbeOutcome { Accepted, Refused, TimedOut };
    // Which refresh last published a stage: the write generation of the
    // records it showed, then the order refreshes started in.
    struct PublishStamp {
        qint64 generation = -1;
        quint64 sequence = 0;
        bool isOlderThan(const PublishStamp &other) const
        {
            return generation != other.generation ? generation < other.generation : sequence < other.sequence;
        }
    };

    // Refreshes after a write that has already landed: the text of a failed
    // refresh, or nothing.
    QCoro::Task<std::optional<QString>> refreshAfterWrite();
    // Without the token (a probe), the request carries only the nonce.
    QCoro::Task<HttpReply> send(QString endpoint, std::optional<QByteArray> body, QByteArray nonce, bool withToken,
                                std::chrono::milliseconds timeout);
    QCoro::Task<HttpReply> requestOnce(QString endpoint, std::optional<QByteArray> body);
    // `call` keeping the reply's headers.
    QCoro::Task<HttpReply> exchange(QString endpoint, std::optional<QByteArray> body);
    QCoro::Task<ProbeOutcome> probe();
    QCoro::Task<> recoveryAttempt();
    // A recovery nobody waits for: its failure is published in `error`.
    QCoro::Task<> recoverInBackground();
    void launchEngine();
    QCoro::Task<> stopLaunchedEngine();
    // Whether the launched engine has ended with a code or a crash that
    // explains itself (a clean exit 0 tells nothing).
    bool launchedEngineFailed() const;
    QString launchFailureMessage() const;
    EngineSetting engineSetting() const;
    QString freshToken() const;
    bool publishes(PublishStamp &published, const PublishStamp &candidate);

    QCoro::Task<MonthPlan> monthPlanFor(QDate date, bool useCache);
    struct FetchedSnapshot {
        Snapshot snapshot;
        qint64 generation = 0;
    };
    QCoro::Task<FetchedSnapshot> refreshSnapshot(bool useCache);
    QCoro::Task<> runMonthMove(QDate previous);

    bool beginBackup(const QString &activity);
    void finishBackup(const QString &message, std::optional<QString> path);
    void failBackup(const QString &message);
    QString backupsFolder() const;
    QString writePreferencesSnapshot();
    QCoro::Task<> runBackupProgram(QString destination, QString preferencesPath);

    struct ImportTally;
    // The one bank account statements are saved to; without exactly one, the
    // error says so.
    std::optional<qint64> importAccount();
    QCoro::Task<ImportTally> importStatementFile(QUrl file, qint64 account, ImportTally tally);
    // The text of a failed search for regular payments, or nothing.
    QCoro::Task<std::optional<QString>> discoverAfterImport(qint64 account);

    QDateTime now() const;

    StoreOptions m_options;
    QString m_engineExecutable;
    QString m_applicationDirectory;
    qint64 m_port;
    DataDirectory m_dataDirectory;
    // Held only in memory; a new one for every engine launched, so an engine
    // left from before can never prove itself to this Store.
    QString m_sessionToken;
    // The listener on the port has proved it holds the token; until it has,
    // the token is not sent to it.
    bool m_peerProven = false;
    QProcess *m_server = nullptr;
    std::optional<QFuture<void>> m_recovery;

    QMap<QString, MonthPlan> m_monthPlanCache;
    // Each refresh takes the next number. A stage is published only from
    // records at least as fresh as those it shows (the engine's write
    // generation), and among equally fresh ones by the later refresh: a
    // refresh that reuses the shown snapshot can never hold back one that
    // fetched the records after a save.
    quint64 m_refreshesStarted = 0;
    PublishStamp m_safetyPublished;
    PublishStamp m_priorPublished;
    PublishStamp m_recordsPublished;

    bool m_discoveryPending = false;
    ImportSteps m_importSteps;
};
