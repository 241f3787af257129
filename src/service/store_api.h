#pragma once

// What the views see of the Store: its published fields, each with a change
// signal, and its operations. `Store` implements it against the records
// engine; view tests use a fake that derives from it.
//
// Every field notifies on every assignment, also when the value is unchanged,
// so a view re-renders whenever the Store publishes. Everything here lives on
// the GUI thread.
//
// Failures: the asynchronous operations that throw (`refresh`, `save`,
// `forecast`, `buildPlan`, `matchTransaction`, `call` and `request`) throw
// only AppError, whose message() is the text to show. The others never throw
// and publish what went wrong in `error`, `notice` or `backupResult`.

#include "app_error.h"
#include "data_folder.h"
#include "engine_requests.h"
#include "records.h"
#include "records_json.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A save the engine stored but whose refresh failed afterwards. The message is
// the refresh's; savedRecord() is the record as stored, so that an editor can
// adopt the id the engine gave a new record and a retry updates it instead of
// storing it a second time.
class SavedButNotRefreshed : public AppError {
public:
    SavedButNotRefreshed(QString message, Item saved)
        : AppError(std::move(message)), m_saved(std::move(saved))
    {
    }
    const Item &savedRecord() const noexcept { return m_saved; }

private:
    Item m_saved;
};

class StoreApi : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~StoreApi() override = default;

    // Published fields.
    const std::optional<Snapshot> &snapshot() const { return m_snapshot; }
    const std::optional<MonthPlan> &plan() const { return m_plan; }
    const std::optional<MonthPlan> &nextPlan() const { return m_nextPlan; }
    // The displayed month: always the first day of a calendar month.
    QDate month() const { return m_month; }
    const QString &error() const { return m_error; }
    bool loading() const { return m_loading; }
    const QString &notice() const { return m_notice; }
    std::optional<Pence> priorFundingBills() const { return m_priorFundingBills; }
    std::optional<Pence> priorAllFundingBills() const { return m_priorAllFundingBills; }
    Pence priorFundingIncome() const { return m_priorFundingIncome; }
    bool priorFundingIncomplete() const { return m_priorFundingIncomplete; }
    // The current calendar month's plan and the next one's, in that order.
    const std::vector<MonthPlan> &safetyPlans() const { return m_safetyPlans; }
    bool importing() const { return m_importing; }
    const QString &importActivity() const { return m_importActivity; }
    const std::vector<RecurringCandidate> &candidates() const { return m_candidates; }
    bool showingDiscovery() const { return m_showingDiscovery; }
    bool importFeedbackPending() const { return m_importFeedbackPending; }
    bool reconnecting() const { return m_reconnecting; }
    bool changingMonth() const { return m_changingMonth; }
    const QString &backupActivity() const { return m_backupActivity; }
    const QString &backupResult() const { return m_backupResult; }
    bool backupResultIsError() const { return m_backupResultIsError; }
    // The file the last successful backup operation made or checked.
    const std::optional<QString> &lastBackupPath() const { return m_lastBackupPath; }
    bool backupBusy() const { return !m_backupActivity.isEmpty(); }

    // The household's data folder, fixed for the Store's life.
    virtual const DataDirectory &dataDirectory() const = 0;

    // The current records of one kind (`active` absent or true), in snapshot
    // order; empty before the first snapshot.
    std::vector<Item> items(const QString &kind) const;
    // The bills account: among the current accounts that are not savings pots,
    // the one marked primary, else the only one; absent otherwise.
    std::optional<Item> primaryAccount() const;

    // Fields the views themselves write.
    void setError(const QString &text) { m_error = text; Q_EMIT errorChanged(); }
    // A plan build reports its outcome here.
    void setNotice(const QString &text) { m_notice = text; Q_EMIT noticeChanged(); }
    // The month chooser moves the displayed month (any date in it; the first
    // of its month is kept); the chooser refreshes afterwards.
    void setMonth(QDate date);
    void setShowingDiscovery(bool showing) { m_showingDiscovery = showing; Q_EMIT showingDiscoveryChanged(); }
    void setCandidates(std::vector<RecurringCandidate> list) { m_candidates = std::move(list); Q_EMIT candidatesChanged(); }
    // The banner's close button empties the result, nothing else.
    void clearBackupResult() { m_backupResult.clear(); Q_EMIT backupChanged(); }

    // Operations.
    // Start-up and the reconnect action: finds or starts the engine, then
    // refreshes; ends `loading`. Never throws.
    virtual QCoro::Task<> connectService() = 0;
    // Loads the records and month plans and publishes them. `useCache` reuses
    // the published snapshot and the plans already fetched.
    virtual QCoro::Task<> refresh(bool useCache = false) = 0;
    // Moves the displayed month by whole months; the refresh runs afterwards.
    virtual void moveMonth(int months) = 0;
    // Stores one record and returns it as the engine stored it, after a full
    // refresh. Throws SavedButNotRefreshed when only the refresh failed.
    virtual QCoro::Task<Item> save(Item record) = 0;
    // The cash forecast from today over `days` days with `extra` pence spent.
    virtual QCoro::Task<Forecast> forecast(int days = 30, Pence extra = 0) = 0;
    virtual QCoro::Task<> backup() = 0;
    virtual QCoro::Task<> verify() = 0;
    virtual QCoro::Task<> exportPortableBackup() = 0;
    virtual void showLastBackup() = 0;

    // Statement files dropped or chosen, in the order given.
    virtual QCoro::Task<> importStatements(QList<QUrl> files) = 0;
    virtual QCoro::Task<> reviewImportedPlan() = 0;
    virtual void dismissNotice() = 0;

    // Terminates the engine this Store started, if any.
    virtual void shutdown() = 0;

    // The before-payday answer; absent when the engine has none to give.
    QCoro::Task<std::optional<BeforePaydayResult>> beforePayday();

    // `refresh` for a view that only shows what went wrong: a failure is
    // published in `error`. Whether the records were reloaded.
    QCoro::Task<bool> reload();
    // Builds the plan from the chosen candidates and reloads. A failed build
    // throws and changes nothing here. Once built, the candidates are
    // emptied, `built` runs with the engine's answer (the review closes
    // itself there, so the notice opens over the home screen), and then the
    // notice is published, with a failed reload in `error`.
    QCoro::Task<> buildPlan(PlanChoice choice, std::function<void(const Response &)> built);
    // Links a transaction to the bill or income `choice` (0 unlinks it).
    // Throws on failure; the caller reloads.
    QCoro::Task<> matchTransaction(qint64 transactionId, qint64 choice);
    // Saves a bill the ledger moved; a failure is published in `error` as
    // "Could not move bill: " and the reason. Whether it was stored.
    QCoro::Task<bool> moveBill(Item record);

protected:
    // One call to an engine endpoint with the Store's reconnect rules: the
    // reply body of a 200 answer. `body` absent sends a GET. Views ask for
    // the operations above instead; the Store and its tests call it.
    virtual QCoro::Task<QByteArray> call(QString endpoint, std::optional<QByteArray> body) = 0;

    // `call` with the reply decoded as T; a reply that does not decode is an
    // AppError too.
    template <class T>
    QCoro::Task<T> request(QString endpoint, QJsonObject body);

Q_SIGNALS:
    void snapshotChanged();
    void planChanged();
    void nextPlanChanged();
    void monthChanged();
    void errorChanged();
    void loadingChanged();
    void noticeChanged();
    void priorFundingChanged();
    void safetyPlansChanged();
    void importingChanged();
    void importActivityChanged();
    void candidatesChanged();
    void showingDiscoveryChanged();
    void importFeedbackPendingChanged();
    void reconnectingChanged();
    void changingMonthChanged();
    // One signal for the four backup fields, emitted after each write.
    void backupChanged();

protected:
    void publishSnapshot(std::optional<Snapshot> value) { m_snapshot = std::move(value); Q_EMIT snapshotChanged(); }
    // publishSnapshot, handing back the records it replaces: tens of
    // thousands of rows take long enough to free that the Store lets them go
    // on another thread.
    std::optional<Snapshot> replaceSnapshot(std::optional<Snapshot> value)
    {
        std::optional<Snapshot> replaced = std::exchange(m_snapshot, std::move(value));
        Q_EMIT snapshotChanged();
        return replaced;
    }
    void publishPlan(std::optional<MonthPlan> value) { m_plan = std::move(value); Q_EMIT planChanged(); }
    void publishNextPlan(std::optional<MonthPlan> value) { m_nextPlan = std::move(value); Q_EMIT nextPlanChanged(); }
    void publishMonth(QDate firstOfMonth) { m_month = firstOfMonth; Q_EMIT monthChanged(); }
    void publishLoading(bool value) { m_loading = value; Q_EMIT loadingChanged(); }
    void publishPriorFunding(std::optional<Pence> bills, std::optional<Pence> allBills, Pence income, bool incomplete);
    void publishSafetyPlans(std::vector<MonthPlan> plans) { m_safetyPlans = std::move(plans); Q_EMIT safetyPlansChanged(); }
    void publishImporting(bool value) { m_importing = value; Q_EMIT importingChanged(); }
    void publishImportActivity(const QString &text) { m_importActivity = text; Q_EMIT importActivityChanged(); }
    void publishImportFeedbackPending(bool value) { m_importFeedbackPending = value; Q_EMIT importFeedbackPendingChanged(); }
    void publishReconnecting(bool value) { m_reconnecting = value; Q_EMIT reconnectingChanged(); }
    void publishChangingMonth(bool value) { m_changingMonth = value; Q_EMIT changingMonthChanged(); }
    void publishBackup(const QString &activity, const QString &result, bool isError, std::optional<QString> path);
    void publishBackupActivity(const QString &activity) { m_backupActivity = activity; Q_EMIT backupChanged(); }

private:
    std::optional<Snapshot> m_snapshot;
    std::optional<MonthPlan> m_plan;
    std::optional<MonthPlan> m_nextPlan;
    QDate m_month;
    QString m_error;
    bool m_loading = true;
    QString m_notice;
    std::optional<Pence> m_priorFundingBills = 0;
    std::optional<Pence> m_priorAllFundingBills = 0;
    Pence m_priorFundingIncome = 0;
    bool m_priorFundingIncomplete = false;
    std::vector<MonthPlan> m_safetyPlans;
    bool m_importing = false;
    QString m_importActivity;
    std::vector<RecurringCandidate> m_candidates;
    bool m_showingDiscovery = false;
    bool m_importFeedbackPending = false;
    bool m_reconnecting = false;
    bool m_changingMonth = false;
    QString m_backupActivity;
    QString m_backupResult;
    bool m_backupResultIsError = false;
    std::optional<QString> m_lastBackupPath;
};

// The text shown for a reply that does not decode: the codec's detail names
// the record and key only, never household content.
AppError unreadableReply(const DecodeError &error);

template <class T>
QCoro::Task<T> StoreApi::request(QString endpoint, QJsonObject body)
{
    const QByteArray reply = co_await call(std::move(endpoint), toJsonBytes(body));
    try {
        co_return decodeReply<T>(reply);
    } catch (const DecodeError &error) {
        throw unreadableReply(error);
    }
}
