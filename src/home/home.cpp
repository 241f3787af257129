#include "home.h"

#include "dates.h"
#include "device_clock.h"
#include "displayed_month.h"
#include "help_centre.h"
#include "household_settings.h"
#include "keyboard_focus.h"
#include "manual_setup_page.h"
#include "notice_alert.h"
#include "planner_context.h"
#include "planner_page.h"
#include "sheet_host.h"
#include "store_api.h"
#include "welcome_page.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStackedWidget>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// The Store outlives every view, so these tasks may hold it by pointer; they
// touch no view after their awaits.
QCoro::Task<> connectStore(StoreApi *store)
{
    co_await store->connectService();
}

QCoro::Task<> refreshStore(StoreApi *store)
{
    co_await store->reload();
}

// The day turned: the records are reloaded, then the home screen's own pages
// redraw for the new day. The Store outlives the view; the view may not.
QCoro::Task<> refreshForNewDay(StoreApi *store, QPointer<Home> home)
{
    co_await store->reload();
    if (home)
        Q_EMIT home->stateChanged();
}

// The day is looked at again at least this often, so a clock set forward or
// a machine waking from sleep (when the timer's own count stood still) is
// noticed within a minute even before the window is activated.
constexpr qint64 dayCheckMaxMs = 60'000;
// A timer may fire a little early; aiming just past midnight means the first
// look already sees the new day.
constexpr qint64 pastMidnightMs = 20;

QCoro::Task<> importFiles(StoreApi *store, QList<QUrl> files)
{
    co_await store->importStatements(std::move(files));
}

std::optional<QList<QUrl>> chooseWithDialog(QWidget *parent, const QString &folder)
{
    const QList<QUrl> files = QFileDialog::getOpenFileUrls(parent, QStringLiteral("Choose bank statements"),
                                                           QUrl::fromLocalFile(folder),
                                                           QStringLiteral("Bank statements (*.pdf *.PDF *.csv *.CSV)"));
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

// The context the views are handed: every answer is Home's own.
class HomeContext final : public PlannerContext
{
public:
    explicit HomeContext(Home &home) : m_home(home) {}

    StoreApi &store() const override { return m_home.store(); }
    QDate today() const override { return m_home.today(); }
    void openEditor(const EditTarget &target) override { m_home.openEditor(target); }
    bool editorOpen() const override { return m_home.edit().has_value(); }
    void openPanel(const QString &id) override { m_home.openPanel(id); }
    void presentSheet(QWidget *sheet) override { m_home.sheetHost()->present(sheet); }
    void closeOverview() override { m_home.setShowingOverview(false); }
    bool setupCanReopen() const override { return ::setupCanReopen(m_home.gateFacts()); }
    void reopenSetup() override
    {
        m_home.preferences().setSetupComplete(false);
        Q_EMIT m_home.stateChanged();
    }
    void markSetupComplete() override { m_home.preferences().setSetupComplete(true); }

private:
    Home &m_home;
};

// The preferences of the Store's household when none are given: those kept
// in its data folder.
std::unique_ptr<HouseholdSettings> householdSettingsFor(const StoreApi &store, const HomeOptions &options)
{
    if (options.settings)
        return nullptr;
    return std::make_unique<HouseholdSettings>(store.dataDirectory());
}

} // namespace

Home::Home(StoreApi &store, HomeOptions options, QWidget *parent)
    : QWidget(parent),
      m_store(store),
      m_options(std::move(options)),
      m_ownSettings(householdSettingsFor(store, m_options)),
      m_preferences(m_options.settings ? *m_options.settings : m_ownSettings->settings()),
      m_context(std::make_unique<HomeContext>(*this)),
      m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("home"));
    connect(this, &Home::stateChanged, m_context.get(), &PlannerContext::stateChanged);
    if (!m_options.clock)
        m_options.clock = deviceClock;
    if (!m_options.today)
        m_options.today = [clock = m_options.clock] { return clock().date(); };
    if (!m_options.parts.chooseStatementFiles) {
        // Opens where statements were last chosen from (the home folder at
        // first), not wherever the application was started from.
        m_options.parts.chooseStatementFiles = [this](QWidget *parent) {
            return chooseWithDialog(parent, statementDialogFolder(m_preferences.statementFolder(), QDir::homePath()));
        };
    }

    m_setupPage = new ManualSetupPage(*this, m_stack);
    m_welcomePage = new WelcomePage(*this, m_stack);
    m_plannerPage = new PlannerPage(*this, m_stack);
    m_stack->addWidget(m_setupPage);
    m_stack->addWidget(m_welcomePage);
    m_stack->addWidget(m_plannerPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    connect(&m_store, &StoreApi::snapshotChanged, this, &Home::updatePage);
    connect(&m_store, &StoreApi::planChanged, this, &Home::updatePage);
    connect(&m_store, &StoreApi::monthChanged, this, &Home::updatePage);
    connect(&m_store, &StoreApi::noticeChanged, this, &Home::noticeChanged);
    connect(&m_store, &StoreApi::showingDiscoveryChanged, this, &Home::showingDiscoveryChanged);
    connect(this, &Home::stateChanged, this, &Home::updatePage);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &Home::applicationStateChanged);

    m_day = today();
    m_dayTimer = new QTimer(this);
    m_dayTimer->setSingleShot(true);
    m_dayTimer->setTimerType(Qt::PreciseTimer);
    connect(m_dayTimer, &QTimer::timeout, this, &Home::checkDay);
    armDayTimer();
    updatePage();
}

Home::~Home() = default;

PlannerContext &Home::context() const
{
    return *m_context;
}

bool Home::focusNextPrevChild(bool next)
{
    return focusStepInReadingOrder(this, next) || QWidget::focusNextPrevChild(next);
}

void Home::setSheetHost(SheetHost *host)
{
    if (m_sheets == host)
        return;
    m_sheets = host;
    if (host)
        connect(host, &SheetHost::dismissed, this, &Home::sheetDismissed);
}

SheetHost *Home::sheetHost()
{
    if (!m_sheets)
        setSheetHost(new SheetHost(this));
    return m_sheets;
}

// The home screen's own pages read the month as the views do.
QDate Home::displayedMonth() const
{
    return m_context->displayedMonth();
}

QDate Home::presentMonth() const
{
    return m_context->presentMonth();
}

int Home::periodRelation() const
{
    return m_context->periodRelation();
}

QString Home::periodDetail() const
{
    return ::periodDetail(periodRelation());
}

void Home::returnToPresent()
{
    m_store.moveMonth(monthsToPresent(m_store.month(), presentMonth()));
}

GateFacts Home::gateFacts() const
{
    return ::gateFacts(m_store.snapshot(), m_store.primaryAccount(), m_manualStart, setupComplete());
}

HomePage Home::currentPage() const
{
    const HomePage page = chooseHomePage(gateFacts(), m_showingOverview);
    // Without an overview to show, the planner stays.
    if (page == HomePage::Overview && !m_options.parts.overview)
        return HomePage::Planner;
    return page;
}

void Home::setShowingOverview(bool showing)
{
    if (m_showingOverview == showing)
        return;
    m_showingOverview = showing;
    Q_EMIT stateChanged();
}

void Home::setManualStart(bool on)
{
    if (m_manualStart == on)
        return;
    m_manualStart = on;
    Q_EMIT stateChanged();
}

void Home::setHomeDropTarget(bool targeted)
{
    if (m_homeDropTarget == targeted)
        return;
    m_homeDropTarget = targeted;
    Q_EMIT stateChanged();
}

void Home::setNoRegularIncome(bool on)
{
    m_preferences.setNoRegularIncome(on);
    Q_EMIT stateChanged();
}

void Home::finishSetup()
{
    m_preferences.setSetupComplete(true);
    m_manualStart = false;
    Q_EMIT stateChanged();
}

void Home::openEditor(const EditTarget &target)
{
    presentEditor(target, false);
}

void Home::openSetupEditor(const EditTarget &target)
{
    presentEditor(target, true);
}

void Home::presentEditor(const EditTarget &target, bool onboarding)
{
    if (m_editorSheet)
        sheetHost()->dismiss(m_editorSheet);
    if (!m_options.parts.editor)
        return;
    QWidget *editor = m_options.parts.editor(*m_context, target, monthKey(displayedMonth()), onboarding);
    if (!editor)
        return;
    m_edit = target;
    m_editorSheet = editor;
    sheetHost()->present(editor);
    Q_EMIT stateChanged();
}

void Home::open(qint64 id)
{
    m_context->open(id);
}

void Home::openPanel(const QString &id)
{
    // One panel sheet at a time: a new panel takes the place of the old.
    if (m_panelSheet)
        sheetHost()->dismiss(m_panelSheet);
    const PanelRoute route = panelRoute(id, monthKey(displayedMonth()));
    if (route.view == PanelView::None)
        return;
    QWidget *content = nullptr;
    if (route.view == PanelView::Help)
        content = new HelpCentre;
    else if (m_options.parts.panel)
        content = m_options.parts.panel(*m_context, id, route);
    if (!content)
        return;
    // The four frameless panels close on a click outside; every other panel
    // stands in the common panel frame, which sets that rule itself.
    if (route.closesOnOutsideClick)
        setOutsideDismiss(content, true, false);
    m_panel = PanelTarget{id};
    m_panelSheet = content;
    sheetHost()->present(content);
    Q_EMIT stateChanged();
}

void Home::showHelp()
{
    openPanel(QStringLiteral("help"));
}

void Home::chooseStatements()
{
    const std::optional<QList<QUrl>> files = m_options.parts.chooseStatementFiles(window());
    if (!files || files->isEmpty())
        return;
    if (const QString folder = chosenStatementFolder(*files); !folder.isEmpty())
        m_preferences.setStatementFolder(folder);
    importStatements(*files);
}

void Home::importStatements(const QList<QUrl> &files)
{
    importFiles(&m_store, files);
}

QWidget *Home::page() const
{
    return m_stack->currentWidget();
}

void Home::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    connectStore(&m_store);
}

void Home::updatePage()
{
    const HomePage page = currentPage();
    QWidget *target = nullptr;
    switch (page) {
    case HomePage::ManualSetup:
        target = m_setupPage;
        break;
    case HomePage::Welcome:
        target = m_welcomePage;
        break;
    case HomePage::Overview:
        ensureOverview();
        target = m_overviewPage;
        break;
    case HomePage::Planner:
        target = m_plannerPage;
        break;
    }
    if (!target)
        target = m_plannerPage;
    QWidget *shown = m_stack->currentWidget();
    if (shown == target)
        return;
    // The user's place on the page going away: the focus on it, or on none
    // (a page just replaced may have left it nowhere); while the window is
    // not active, the control it gives the focus to when it is. Focus in a
    // sheet or in another window (a dialog) stays where it is.
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        focused = window()->focusWidget();
    const bool focusOnPage = !focused || (focused->window() == window() && shown && shown->isAncestorOf(focused));
    if (page == HomePage::Overview)
        m_pageOpener = FocusReturn(shown, focused);
    if (focused && focusOnPage) {
        // Off the page before it hides, or Qt would hand the focus along
        // the window to whatever control comes next.
        focused->clearFocus();
    }
    m_stack->setCurrentWidget(target);
    if (page != HomePage::Overview && m_overviewPage) {
        m_stack->removeWidget(m_overviewPage);
        m_overviewPage->hide();
        m_overviewPage->deleteLater();
    }
    // Back from a page opened over this one: to the control that opened it;
    // on a page shown anew, to its first working control.
    const FocusReturn back = page == HomePage::Overview ? FocusReturn() : std::exchange(m_pageOpener, FocusReturn());
    if (!focusOnPage || !isVisible())
        return;
    if (back.within(target) && back.give())
        return;
    focusFirstControl(target);
}

void Home::ensureOverview()
{
    if (m_overviewPage || !m_options.parts.overview)
        return;
    QWidget *overview = m_options.parts.overview(*m_context, displayedMonth());
    if (!overview)
        return;
    m_overviewPage = overview;
    m_stack->addWidget(overview);
}

void Home::sheetDismissed(QWidget *content)
{
    if (content == m_editorSheet) {
        m_editorSheet = nullptr;
        m_edit.reset();
    } else if (content == m_panelSheet) {
        m_panelSheet = nullptr;
        m_panel.reset();
    } else if (content == m_reviewSheet) {
        m_reviewSheet = nullptr;
        if (m_store.showingDiscovery())
            m_store.setShowingDiscovery(false);
    } else {
        return;
    }
    Q_EMIT stateChanged();
}

void Home::applicationStateChanged(Qt::ApplicationState state)
{
    // The launch itself activates the application; the first refresh is the
    // one inside connect.
    if (state != Qt::ApplicationActive || !m_started || m_store.loading())
        return;
    // Back from sleep or another application, perhaps on a new day: one
    // refresh serves both.
    if (today() != m_day) {
        turnDay();
        return;
    }
    armDayTimer();
    refreshStore(&m_store);
}

void Home::armDayTimer()
{
    const QDateTime now = m_options.clock();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0), now.timeZone());
    const qint64 wait = std::clamp<qint64>(now.msecsTo(midnight) + pastMidnightMs, pastMidnightMs, dayCheckMaxMs);
    m_dayTimer->start(std::chrono::milliseconds(wait));
}

void Home::checkDay()
{
    // Before the first load has finished, the load under way still reads
    // the old day: the next look turns it.
    if (today() != m_day && m_started && !m_store.loading()) {
        turnDay();
        return;
    }
    armDayTimer();
}

void Home::turnDay()
{
    m_day = today();
    armDayTimer();
    refreshForNewDay(&m_store, this);
}

void Home::noticeChanged()
{
    const QString notice = m_store.notice();
    if (notice.isEmpty()) {
        // Dismissed elsewhere: close the alert without dismissing again.
        if (m_noticeBox)
            m_noticeBox->close();
        return;
    }
    if (m_noticeBox) {
        m_noticeBox->setText(notice);
        return;
    }
    QMessageBox *box = noticeAlert(notice, this);
    m_noticeBox = box;
    // However the alert goes (OK, Escape, closed), the notice is dismissed
    // once; after "OK" emptied it, closing calls nothing more.
    connect(box, &QMessageBox::finished, this, [this] {
        if (!m_store.notice().isEmpty())
            m_store.dismissNotice();
    });
    box->open();
}

void Home::showingDiscoveryChanged()
{
    if (m_store.showingDiscovery()) {
        if (m_reviewSheet || !m_options.parts.planReview)
            return;
        QWidget *review = m_options.parts.planReview(*m_context);
        if (!review)
            return;
        m_reviewSheet = review;
        sheetHost()->present(review);
    } else if (m_reviewSheet) {
        sheetHost()->dismiss(m_reviewSheet);
    }
}
