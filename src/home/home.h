#pragma once

// The root view of the planner window: it chooses the page (manual setup,
// welcome, month overview or planner), starts the records service when first
// shown, refreshes when the application becomes active again, and hosts every
// sheet of the planner: the entry editor, the side panels, the plan review,
// the statement file chooser and the notice alert.
//
// The views stand on Home's context(), not on Home: through it they reach the
// Store, today and the month on screen, and open the editor, a panel or any
// other sheet. Home's transient state lives as long as the window; its
// preferences persist in the household's own settings, in its data folder.

#include "home_factories.h"
#include "home_preferences.h"
#include "keyboard_focus.h"
#include "page_gates.h"
#include "sheet_targets.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class HouseholdSettings;
class PlannerContext;
class QMessageBox;
class QSettings;
class QStackedWidget;
class QTimer;
class SheetHost;
class StoreApi;

class ManualSetupPage;
class PlannerPage;
class WelcomePage;

struct HomeOptions {
    // Where the preferences live; null means the household's settings in the
    // data folder of the Store (or of the environment, for another StoreApi).
    QSettings *settings = nullptr;
    // The device's clock, which times the turn of the day; empty means
    // deviceClock().
    std::function<QDateTime()> clock;
    // Today's date, for the present month and every view below; empty means
    // the date of the clock.
    std::function<QDate()> today;
    HomeFactories parts;
};

class Home : public QWidget
{
    Q_OBJECT

public:
    explicit Home(StoreApi &store, HomeOptions options = {}, QWidget *parent = nullptr);
    ~Home() override;

    StoreApi &store() const { return m_store; }
    HomePreferences &preferences() { return m_preferences; }
    const HomeFactories &parts() const { return m_options.parts; }
    // What the views are handed: it answers from this home screen and passes
    // on its stateChanged().
    PlannerContext &context() const;

    // The sheets go over the whole window; without a host set, Home makes
    // its own over itself.
    void setSheetHost(SheetHost *host);
    SheetHost *sheetHost();

    // Month helpers.
    QDate displayedMonth() const;
    QDate presentMonth() const;
    // The device's date, as the month helpers read it.
    QDate today() const { return m_options.today(); }
    int periodRelation() const;
    QString periodDetail() const;
    void returnToPresent();

    // Page gates.
    GateFacts gateFacts() const;
    HomePage currentPage() const;

    // Transient state.
    bool showingOverview() const { return m_showingOverview; }
    void setShowingOverview(bool showing);
    bool manualStart() const { return m_manualStart; }
    void setManualStart(bool on);
    bool homeDropTarget() const { return m_homeDropTarget; }
    void setHomeDropTarget(bool targeted);
    const std::optional<EditTarget> &edit() const { return m_edit; }
    const std::optional<PanelTarget> &panel() const { return m_panel; }

    // Preferences bound for the life of the view.
    bool noRegularIncome() const { return m_preferences.noRegularIncome(); }
    void setNoRegularIncome(bool on);
    bool setupComplete() const { return m_preferences.setupComplete(); }
    // "Finish" of the manual setup: stored first, then the manual start ends.
    void finishSetup();

    // Opening sheets. The editor opens for ordinary editing everywhere but in
    // the manual setup's own steps, which open it in first-run mode.
    void openEditor(const EditTarget &target);
    void openSetupEditor(const EditTarget &target);
    // The record with that id from the snapshot, deleted ones included;
    // nothing when there is none.
    void open(qint64 id);
    void openPanel(const QString &id);
    void chooseStatements();
    // Hands dropped or chosen files to the import (as given, also empty).
    void importStatements(const QList<QUrl> &files);

    QWidget *page() const;

public Q_SLOTS:
    // "Tallowmere Help": the help replaces any panel on show.
    void showHelp();

Q_SIGNALS:
    // Any of Home's own state changed; pages re-read it.
    void stateChanged();

protected:
    void showEvent(QShowEvent *event) override;
    // Tab goes through the screen in reading order (header, tiles, month row,
    // then the page top to bottom), however the parts were built or rebuilt.
    bool focusNextPrevChild(bool next) override;

private:
    void updatePage();
    void presentEditor(const EditTarget &target, bool onboarding);
    void ensureOverview();
    void sheetDismissed(QWidget *content);
    void applicationStateChanged(Qt::ApplicationState state);
    void noticeChanged();
    void showingDiscoveryChanged();
    // The turn of the day: when the device's date differs from the one the
    // screen was drawn for, the records are reloaded once and every view
    // redraws for the new day; the month on screen stays.
    void checkDay();
    void armDayTimer();
    void turnDay();

    StoreApi &m_store;
    HomeOptions m_options;
    std::unique_ptr<HouseholdSettings> m_ownSettings;
    HomePreferences m_preferences;
    std::unique_ptr<PlannerContext> m_context;
    QPointer<SheetHost> m_sheets;

    // The day the screen was last refreshed for, and the timer that looks
    // again at the next midnight.
    QDate m_day;
    QTimer *m_dayTimer;

    bool m_started = false;
    bool m_showingOverview = false;
    bool m_manualStart = false;
    bool m_homeDropTarget = false;
    std::optional<EditTarget> m_edit;
    std::optional<PanelTarget> m_panel;

    QStackedWidget *m_stack;
    ManualSetupPage *m_setupPage;
    WelcomePage *m_welcomePage;
    PlannerPage *m_plannerPage;
    QPointer<QWidget> m_overviewPage;
    // The control that opened the page now showing over the planner (the
    // overview), for the focus to go back to when it closes.
    FocusReturn m_pageOpener;

    QPointer<QWidget> m_editorSheet;
    QPointer<QWidget> m_panelSheet;
    QPointer<QWidget> m_reviewSheet;
    QPointer<QMessageBox> m_noticeBox;
};
