#pragma once

// The home guide: one sheet with five tabs that turn the saved records into
// plain next steps (today's items, the bill checklist, the before-payday
// answer, shared costs, changes and renewals). It reads the Store's published
// records, asks the engine for the before-payday answer, saves checklist
// marks, and opens records in the entry editor over itself.

#include "records.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class PlannerContext;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StoreApi;
struct ChecklistMarkQueue;

class HomeGuide : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 850;
    static constexpr int sheetHeight = 690;

    // `initialTab` is a tab id: "today", "checklist", "spend", "share" or
    // "changes"; any other id shows Changes & renewals.
    HomeGuide(PlannerContext &context, const QString &initialTab, QWidget *parent = nullptr);
    ~HomeGuide() override;


    const QString &tab() const { return m_tab; }
    void setTab(const QString &tab);
    const QString &issue() const { return m_issue; }
    const std::optional<BeforePaydayResult> &payday() const { return m_payday; }
    bool checking() const { return m_checksRunning > 0; }

    // Asks the engine for the before-payday answer. Checks may overlap; only
    // the newest one's outcome is shown.
    void loadPayday();
    // Records a checklist mark; marks are saved one after another, in the
    // order they were made.
    void saveChecklist(const QString &key, const QString &mark);

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend struct PaydayCheck;
    friend struct ChecklistMarkQueue;

    void render();
    void openEditor(const Item &record);
    void homeStateChanged();
    void showIssue(const QString &message);
    void paydayAnswered(quint64 ticket, std::optional<BeforePaydayResult> answer);
    void paydayFailed(quint64 ticket, const QString &message);
    void paydayCheckEnded();

    QWidget *todayContent();
    QWidget *checklistContent();
    QWidget *spendContent();
    QWidget *shareContent();
    QWidget *changesContent();

    PlannerContext &m_context;
    StoreApi &m_store;
    QString m_initialTab;
    QString m_tab;
    QString m_issue;
    std::optional<BeforePaydayResult> m_payday;
    int m_checksRunning = 0;
    quint64 m_latestCheck = 0;
    bool m_started = false;
    bool m_editorOpen = false;
    std::shared_ptr<ChecklistMarkQueue> m_marks;

    // The tab buttons, kept checked by hand (see the constructor).
    QList<QAbstractButton *> m_tabs;
    QScrollArea *m_scroll;
};

struct PanelRoute;

// The home screen's factory for "home-guide", "before-payday" and
// "home-checklist"; nullptr for other ids.
QWidget *guidePanel(PlannerContext &context, const QString &id, const PanelRoute &route);
