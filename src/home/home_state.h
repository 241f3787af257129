#pragma once

// Home's stored preferences, the month on screen and the gates that decide
// which page the home screen shows. Plain functions of the values they read:
// the caller passes the Store's published fields and today.

#include "records.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

class QSettings;

// The stored preferences the planner keeps; no other key is used.
namespace preference {
inline const QString ledgerDetailed = QStringLiteral("ledgerDetailed");
inline const QString billSortMode = QStringLiteral("billSortMode");
inline const QString billDisplayOrder = QStringLiteral("billDisplayOrder");
inline const QString noRegularIncome = QStringLiteral("noRegularIncome");
inline const QString setupComplete = QStringLiteral("setupComplete");
inline const QString statementFolder = QStringLiteral("statementFolder");
} // namespace preference

inline const QString defaultBillSortMode = QStringLiteral("Payment date");

// Reads and writes through at every access, so two views bound to the same
// key never disagree. The INI backend hands scalars back as text, so every
// read converts rather than trusting the stored type.
class HomePreferences {
public:
    explicit HomePreferences(QSettings &settings) : m_settings(settings) {}

    bool ledgerDetailed() const;
    void setLedgerDetailed(bool on);
    QString billSortMode() const;
    void setBillSortMode(const QString &mode);
    bool noRegularIncome() const;
    void setNoRegularIncome(bool on);
    bool setupComplete() const;
    void setSetupComplete(bool on);
    // The ledger's own bill order; empty unless every stored element is a
    // whole number.
    QList<qint64> billDisplayOrder() const;
    void setBillDisplayOrder(const QList<qint64> &ids);
    // The folder statements were last chosen from; empty until the first
    // choice.
    QString statementFolder() const;
    void setStatementFolder(const QString &folder);

    QSettings &settings() const { return m_settings; }

private:
    QSettings &m_settings;
};

// The stored bill order: a list whose every element is a whole number (an
// integer, or text of one); anything else, absent or a mixture, is empty.
// A lone whole number counts as a one-element list, since the INI backend
// writes a one-element list as a plain value.
QList<qint64> billDisplayOrderFrom(const QVariant &stored);

// The month of a plan's "yyyy-MM" text: split at "-", empty pieces dropped,
// pieces that are not decimal whole numbers dropped; exactly two numbers that
// name a real month (year 1 or later, month 1 to 12) give its first day.
std::optional<QDate> monthFromPlanText(const QString &text);

// The month on screen: the published plan's month when it reads as one, else
// the Store's month. While a month change loads, the old plan keeps it.
QDate displayedMonth(const std::optional<MonthPlan> &plan, QDate storeMonth);

// Where the statement file dialog opens: the folder statements were last
// chosen from while it still exists, else the home folder.
QString statementDialogFolder(const QString &lastFolder, const QString &homeFolder);

// The folder to remember after a choice: the first chosen local file's folder,
// or empty when nothing local was chosen.
QString chosenStatementFolder(const QList<QUrl> &files);

// The first day of today's month.
QDate presentMonth(QDate today);

// -1 past, 0 current, 1 future, comparing the "yyyy-MM" keys as text.
int periodRelation(QDate displayed, QDate present);

// The month navigation's note on what the figures of such a month mean.
QString periodDetail(int relation);

// Whole calendar months from the Store's month to the present month: the move
// that brings the display back to today. It counts from the Store's month, not
// from the plan on screen, so a move still loading is not counted twice.
int monthsToPresent(QDate storeMonth, QDate present);

// What the page gates read of the records and of Home's state.
struct GateFacts {
    bool manualStart = false;
    bool setupComplete = false;
    bool hasTransactions = false;
    bool hasBill = false;
    bool hasIncome = false;
    // The bills account exists and has a balance.
    bool primaryHasBalance = false;
};

// `primary` is the Store's bills account; items count only while current.
GateFacts gateFacts(const std::optional<Snapshot> &snapshot, const std::optional<Item> &primary,
                    bool manualStart, bool setupComplete);

// The welcome page is due.
bool needsStatementStart(const GateFacts &facts);
// The three-step manual setup is due.
bool needsManualSetup(const GateFacts &facts);
// Marking the setup unfinished would bring a setup page back into view. Once
// statements are imported neither setup page can return, so the mark would
// change nothing the user can see.
bool setupCanReopen(GateFacts facts);

enum class HomePage { ManualSetup, Welcome, Overview, Planner };

// Manual setup first, then the welcome page, then the overview when chosen,
// else the planner.
HomePage chooseHomePage(const GateFacts &facts, bool showingOverview);

// The first item of the snapshot, deleted ones included, whose id is `id`;
// records without an id never match.
std::optional<Item> recordWithId(const std::optional<Snapshot> &snapshot, qint64 id);
