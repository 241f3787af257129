/*
 * Drives a real Home window against a FakeStore and checks what the household sees and what the
 * store is asked to do. The fixture fills Home's replaceable parts with small labels that record
 * how they were called, so a test can tell whether a card, editor or panel was built, how often
 * and with what. Most tests call makeHome(), publish records or a plan, act by mouse, key, drop or
 * direct call, and then look at the page, the sheet host or the store. A snapshot with
 * transactions is what brings up the planner, and the plan that follows gives it a month. Widgets
 * are found by object name, so those names are part of what is tested.
 */
#include "home.h"
#include "event_waits.h"
#include "home_header.h"
#include "manual_setup_page.h"
#include "plain_header_parts.h"
#include "planner_page.h"
#include "statement_drop_zone.h"
#include "welcome_page.h"
#include "year_history_card.h"

#include "dates.h"
#include "fake_store.h"
#include "help_centre.h"
#include "record_builders.h"
#include "main_window.h"
#include "opening_overlay.h"
#include "platform_words.h"
#include "qt_print.h"
#include "shell_look.h"
#include "sheet_host.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCheckBox>
#include <QChart>
#include <QValueAxis>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One fixed day for the whole suite, inside the month that SetUp() publishes, so the Store's month
// and the present month agree.
const QDate today(2026, 3, 14);

// What the pieces of later subsystems were asked to build.
struct Requests {
    // The edited target, then the month it was opened for, then whether it was opened in first-run
    // mode.
    std::vector<std::pair<EditTarget, std::pair<QString, bool>>> editors;
    // The panel's id and its route, in the order the panels were asked for. Help doesn't pass
    // through here.
    std::vector<std::pair<QString, PanelRoute>> panels;
};

class HomeView : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    Requests requests;
    // Declared after the store, settings and requests, so it is destroyed before them; the window
    // and its part callbacks refer to them.
    std::unique_ptr<Home> home;

    // Home is not built here, so a test can still change the store or the settings before the
    // window first reads them.
    void SetUp() override
    {
        store.publishMonth(QDate(2026, 3, 1));
        store.publishLoading(false);
    }

    // What the next file dialog returns, read when the dialog is asked for; no value means that it
    // was cancelled.
    std::optional<QList<QUrl>> chosenFiles;
    int reviewsBuilt = 0;

    // Counted in the part callbacks, so a test can tell a card that was kept from one that was
    // built again.
    int billCardsBuilt = 0;
    int overviewsBuilt = 0;

    // Plain parts without the recording callbacks, for tests that supply parts of their own or put
    // Home inside another window.
    HomeOptions baseOptions()
    {
        HomeOptions options;
        addPlainHeaderParts(options.parts);
        options.settings = &settings;
        options.today = [] { return today; };
        return options;
    }

    // Without panels the callback stays unset, which is how Home sees a panel that has no builder.
    Home &makeHome(bool withPanels = true)
    {
        HomeOptions options;
        addPlainHeaderParts(options.parts);
        options.parts.billCard = [this](PlannerContext &, const MonthPlan &plan) -> QWidget * {
            ++billCardsBuilt;
            // The label shows the plan's month, so the month a card was built for can be read from
            // the card itself.
            auto *card = new QLabel(plan.month);
            card->setObjectName(QStringLiteral("fakeBillCard"));
            return card;
        };
        options.parts.overview = [this](PlannerContext &, QDate month) -> QWidget * {
            ++overviewsBuilt;
            auto *page = new QLabel(monthKey(month));
            page->setObjectName(QStringLiteral("fakeOverview"));
            return page;
        };
        options.parts.chooseStatementFiles = [this](QWidget *) { return chosenFiles; };
        options.parts.planReview = [this](PlannerContext &) -> QWidget * {
            ++reviewsBuilt;
            return new QLabel(QStringLiteral("review"));
        };
        options.settings = &settings;
        options.today = [] { return today; };
        options.parts.editor = [this](PlannerContext &, const EditTarget &target, const QString &month, bool onboarding) {
            requests.editors.push_back({target, {month, onboarding}});
            auto *editor = new QLabel(QStringLiteral("editor"));
            editor->setObjectName(QStringLiteral("fakeEditor"));
            return editor;
        };
        if (withPanels) {
            options.parts.panel = [this](PlannerContext &, const QString &id, const PanelRoute &route) -> QWidget * {
                requests.panels.push_back({id, route});
                auto *panel = new QLabel(id);
                panel->setObjectName(QStringLiteral("fakePanel"));
                return panel;
            };
        }
        home = std::make_unique<Home>(store, std::move(options));
        home->resize(1280, 900);
        home->show();
        // Tests ask whether widgets are visible, which needs a window that is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(home.get()));
        return *home;
    }

    QString writeFile(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The content is the same whatever the extension; the tests that use these files turn on
        // their names and not on what is in them.
        file.write("Date,Amount\n");
        return path;
    }

    void publishPlanner(std::vector<Transaction> transactions = {transaction(QStringLiteral("2026-03-02"), -1250)})
    {
        // The snapshot goes first, since its transactions bring up the planner page; the plan then
        // fills that page for March 2026.
        Snapshot snapshot;
        snapshot.transactions = std::move(transactions);
        store.publishSnapshot(snapshot);
        store.publishPlan(planFor(QStringLiteral("2026-03")));
    }
};

// Drags `mime` over `target` and, when it is accepted, drops it there.
bool dragAndDrop(QWidget *target, QMimeData *mime, bool drop = true)
{
    const QPoint centre = target->rect().center();
    // sendEvent() delivers at once, so the answer is known on return. The data still belongs to
    // the caller and must outlive both events.
    QDragEnterEvent enter(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // With drop set to false the drag is left hovering over the target, as if the mouse button
    // were still held.
    if (!enter.isAccepted() || !drop)
        return enter.isAccepted();
    QDropEvent dropEvent(QPointF(centre), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropEvent);
    return dropEvent.isAccepted();
}

QMimeData *filesMime(const QStringList &paths)
{
    // The caller owns the result; the tests keep it in a unique_ptr until the events have been
    // handled.
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime->setUrls(urls);
    return mime;
}

template <class T>
T *find(QWidget *root, const char *name)
{
    // Searches the whole tree below root and gives null when no widget has both this name and this
    // type.
    return root->findChild<T *>(QString::fromLatin1(name));
}

// ---- page choice and start-up ----------------------------------------------

TEST_F(HomeView, NewHouseholdMovesFromWelcomeToSetupToPlanner)
{
    Home &h = makeHome();
    EXPECT_EQ(h.page()->objectName(), QStringLiteral("welcomePage"));
    // The first show has connected to the store once. The end of the test shows the window again
    // and expects the same count.
    EXPECT_EQ(store.connects, 1);

    // The manual start button is enough to leave the welcome page, although no record has been
    // saved yet.
    QTest::mouseClick(find<QPushButton>(&h, "manualStartButton"), Qt::LeftButton);
    EXPECT_EQ(h.page()->objectName(), QStringLiteral("manualSetupPage"));

    // Statements imported meanwhile: the records now hold transactions.
    publishPlanner();
    EXPECT_EQ(h.page()->objectName(), QStringLiteral("plannerPage"));

    // Being shown again never connects a second time.
    h.hide();
    h.show();
    EXPECT_EQ(store.connects, 1);
}

TEST_F(HomeView, FinishEndsSetupForGood)
{
    Home &h = makeHome();
    Snapshot snapshot;
    // A balance of 0 is still a saved balance, so the account meets its part of the setup.
    Item account = bankAccount(1, 0, QStringLiteral("2026-03-01"));
    Item bill = itemOf(QStringLiteral("bill"), 2);
    snapshot.items = {account, bill};
    store.publishSnapshot(snapshot);
    ASSERT_EQ(h.page()->objectName(), QStringLiteral("manualSetupPage"));

    auto *finish = find<QPushButton>(&h, "finishSetupButton");
    auto *status = find<QLabel>(&h, "setupStatusLine");
    // Account and bill are there, but income is neither entered nor ruled out, so the button waits
    // for the tick below.
    EXPECT_FALSE(finish->isEnabled());
    EXPECT_EQ(status->text(),
              QStringLiteral("Save your bank balance and at least one bill. Add regular income, or tick that you have none."));

    find<QCheckBox>(&h, "noRegularIncomeCheck")->click();
    EXPECT_TRUE(finish->isEnabled());
    EXPECT_EQ(status->text(), QStringLiteral("Your starting figures are ready. You can keep adding bills later."));

    QTest::mouseClick(finish, Qt::LeftButton);
    EXPECT_EQ(h.page()->objectName(), QStringLiteral("plannerPage"));
    // Pending settings are written out first, because the second QSettings must find the finished
    // state in the file.
    settings.sync();
    QSettings reread(settings.fileName(), QSettings::IniFormat);
    EXPECT_TRUE(HomePreferences(reread).setupComplete());
    EXPECT_TRUE(HomePreferences(reread).noRegularIncome());
}

TEST_F(HomeView, SetupStepsOpenTheEditorOnFreshRecordsInOnboardingMode)
{
    Home &h = makeHome();
    // Opens the setup page with no records at all, so step 1 has no bills account to edit.
    h.setManualStart(true);
    QTest::mouseClick(find<QWidget>(&h, "setupStep1"), Qt::LeftButton); // no bills account: nothing
    QTest::mouseClick(find<QWidget>(&h, "setupStep3"), Qt::LeftButton);
    // The same step is pressed twice: two editors are built, but the second takes the place of the
    // first, so one sheet is left at the end.
    QTest::mouseClick(find<QWidget>(&h, "setupStep3"), Qt::LeftButton);
    ASSERT_EQ(requests.editors.size(), 2u);
    const EditTarget &target = requests.editors[1].first;
    // The second target is again a new bill and not the one from the first press, with the monthly
    // frequency already filled in.
    EXPECT_EQ(target.id(), QStringLiteral("new-bill"));
    EXPECT_EQ(target.item.frequency, QStringLiteral("monthly"));
    EXPECT_EQ(requests.editors[1].second.first, QStringLiteral("2026-03"));
    EXPECT_TRUE(requests.editors[1].second.second);
    EXPECT_EQ(h.sheetHost()->count(), 1);
}

TEST_F(HomeView, OpenByIdEditsThatRecordForTheDisplayedMonth)
{
    Home &h = makeHome();
    Snapshot snapshot;
    Item deleted = itemOf(QStringLiteral("bill"), 7);
    // A deleted record must still open when its id is asked for.
    deleted.active = false;
    snapshot.items = {deleted};
    store.publishSnapshot(snapshot);
    // The plan shows November 2025 while the Store's month stays March 2026, so the editor's month
    // below shows which of the two was used.
    store.publishPlan(planFor(QStringLiteral("2025-11")));

    // An id that no record has must not build an editor or open a sheet.
    h.open(99);
    EXPECT_TRUE(requests.editors.empty());
    h.open(7);
    ASSERT_EQ(requests.editors.size(), 1u);
    EXPECT_EQ(requests.editors[0].first.id(), QStringLiteral("7"));
    EXPECT_EQ(requests.editors[0].second.first, QStringLiteral("2025-11"));
    ASSERT_TRUE(h.edit().has_value());

    // Closing the sheet has to clear the edit state as well, or Home would go on reporting an open
    // record.
    dismissSheet(h.sheetHost()->topContent());
    EXPECT_FALSE(h.edit().has_value());
}

// Setup still unfinished (never finished, or "Setup" pressed on the plan
// card): the ledger, the guide and the collections open records for ordinary
// editing all the same; only the setup page's own steps use first-run mode.
TEST_F(HomeView, OnlyTheSetupStepsOpenTheEditorInFirstRunMode)
{
    Home &h = makeHome();
    // The transactions published below show the planner all the same, so an unfinished setup can't
    // be what decides the editor's mode.
    ASSERT_FALSE(h.setupComplete());
    Snapshot snapshot;
    snapshot.items = {itemOf(QStringLiteral("bill"), 7)};
    snapshot.transactions = {transaction(QStringLiteral("2026-03-02"), -1250)};
    store.publishSnapshot(snapshot);
    h.open(7);                                         // the ledger's way
    h.openEditor(EditTarget{itemOf(QStringLiteral("bill"), 7)}); // the guide's and the collections' way
    h.openSetupEditor(EditTarget{itemOf(QStringLiteral("bill"), 7)});
    ASSERT_EQ(requests.editors.size(), 3u);
    EXPECT_FALSE(requests.editors[0].second.second);
    EXPECT_FALSE(requests.editors[1].second.second);
    EXPECT_TRUE(requests.editors[2].second.second);
}

// ---- sheets --------------------------------------------------------------------

TEST_F(HomeView, PanelsRouteThroughOneSheetAndHelpReplacesAnyPanel)
{
    Home &h = makeHome();
    publishPlanner();
    QTest::mouseClick(find<QPushButton>(&h, "everydayButton"), Qt::LeftButton);
    ASSERT_EQ(requests.panels.size(), 1u);
    EXPECT_EQ(requests.panels[0].first, QStringLiteral("everyday"));
    // The panel is opened with the month on display, here the plan's March 2026.
    EXPECT_EQ(requests.panels[0].second.historyMonth, QStringLiteral("2026-03"));
    EXPECT_EQ(h.panel()->id, QStringLiteral("everyday"));
    // A click beside an ordinary panel must not close it. Help, opened next, allows it.
    EXPECT_FALSE(outsideDismissOf(h.sheetHost()->topContent()).enabled);

    h.showHelp();
    // Help takes the place of the open panel, so the count stays at 1 and does not rise to 2.
    EXPECT_EQ(h.sheetHost()->count(), 1);
    EXPECT_NE(qobject_cast<HelpCentre *>(h.sheetHost()->topContent()), nullptr);
    EXPECT_TRUE(outsideDismissOf(h.sheetHost()->topContent()).enabled);
    EXPECT_EQ(h.panel()->id, QStringLiteral("help"));
}

TEST_F(HomeView, APanelThatDoesNotExistYetOpensNothing)
{
    Home &h = makeHome(false);
    // With no panel callback the request must leave no trace: no empty sheet and no panel id that
    // would claim one is open.
    h.openPanel(QStringLiteral("forecast"));
    EXPECT_EQ(h.sheetHost()->count(), 0);
    EXPECT_FALSE(h.panel().has_value());
}

TEST_F(HomeView, NoticeIsDismissedExactlyOnceHoweverTheAlertCloses)
{
    Home &h = makeHome();
    store.setNotice(QStringLiteral("3 transactions added · 0 already saved and skipped."));
    auto *box = h.findChild<QMessageBox *>(QStringLiteral("noticeAlert"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tallowmere"));
    // The button closes the alert, and closing it must clear the notice in the store once, not
    // once for the click and again for the close.
    box->button(QMessageBox::Ok)->click();
    EXPECT_EQ(store.dismissals, 1);
    EXPECT_TRUE(store.notice().isEmpty());

    store.setNotice(QStringLiteral("Second notice"));
    box = h.findChild<QMessageBox *>(QStringLiteral("noticeAlert"));
    ASSERT_NE(box, nullptr);
    box->reject(); // Escape or the window's close
    EXPECT_EQ(store.dismissals, 2);

    // A notice cleared elsewhere closes the alert without a second dismissal.
    store.setNotice(QStringLiteral("Third"));
    // Here the store clears the notice first, so the count must stay at 2: an alert that closes
    // for this reason has nothing left to dismiss.
    store.setNotice(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(store.dismissals, 2);
}

TEST_F(HomeView, PlanReviewFollowsTheStoreFlagBothWays)
{
    Home &h = makeHome();
    store.setShowingDiscovery(true);
    EXPECT_EQ(reviewsBuilt, 1);
    EXPECT_EQ(h.sheetHost()->count(), 1);
    // Closing the sheet by hand must lower the store's flag too. If it stayed up, raising it again
    // below would be no change.
    dismissSheet(h.sheetHost()->topContent());
    EXPECT_FALSE(store.showingDiscovery());

    store.setShowingDiscovery(true);
    // The other direction: lowering the flag in the store closes the sheet, and the two raised
    // flags have built two reviews.
    store.setShowingDiscovery(false);
    EXPECT_EQ(reviewsBuilt, 2);
    EXPECT_EQ(h.sheetHost()->count(), 0);
}

TEST_F(HomeView, ChosenFilesGoToOneImportInTheDialogOrder)
{
    Home &h = makeHome();
    chosenFiles = std::nullopt; // cancelled
    h.chooseStatements();
    EXPECT_TRUE(store.imports.empty());

    // The names are out of alphabetical order on purpose, so a sorted import would show up below.
    // A drop on the header does sort its files.
    const QList<QUrl> files{QUrl::fromLocalFile(writeFile(QStringLiteral("c.pdf"))),
                            QUrl::fromLocalFile(writeFile(QStringLiteral("a.pdf"))),
                            QUrl::fromLocalFile(writeFile(QStringLiteral("b.csv")))};
    chosenFiles = files;
    // A click on the drop zone opens the same dialog that chooseStatements() opened above.
    QTest::mouseClick(find<WelcomePage>(&h, "welcomePage")->dropZone(), Qt::LeftButton);
    ASSERT_EQ(store.imports.size(), 1u);
    EXPECT_EQ(store.imports[0], files);
    // The next dialog opens in the folder these came from.
    EXPECT_EQ(h.preferences().statementFolder(), QFileInfo(files[0].toLocalFile()).absolutePath());
}

TEST_F(HomeView, BecomingActiveRefreshesOnlyAfterStartUp)
{
    makeHome();
    QCoreApplication::processEvents();
    // The window's own activation may already have counted; only what follows
    // the signals below matters.
    const int before = store.refreshes;
    // As if start-up were still running (the fake's connect ends at once).
    store.publishLoading(true);
    // The signal is sent by hand, because a test can't make the desktop activate the application
    // on demand.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(store.refreshes, before);

    store.publishLoading(false);
    // The fake reports this text as the outcome of its next refresh, so the error shows that a
    // failed refresh reaches the household.
    store.failure = QStringLiteral("Could not load your figures.");
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(store.refreshes, before + 1);
    EXPECT_EQ(store.error(), QStringLiteral("Could not load your figures."));
}

TEST_F(HomeView, OverviewReplacesThePlannerUntilClosed)
{
    Home &h = makeHome();
    publishPlanner();
    QTest::mouseClick(find<QAbstractButton>(&h, "overviewButton"), Qt::LeftButton);
    EXPECT_EQ(h.page()->objectName(), QStringLiteral("fakeOverview"));
    // The overview is built once, when it is first asked for; closing it brings the planner back.
    EXPECT_EQ(overviewsBuilt, 1);
    h.setShowingOverview(false);
    EXPECT_EQ(h.page()->objectName(), QStringLiteral("plannerPage"));
}

TEST_F(HomeView, BillCardStartsAfreshOnlyForANewMonth)
{
    makeHome();
    publishPlanner();
    EXPECT_EQ(billCardsBuilt, 1);
    // The same month published again keeps the card and whatever state it holds. A different month
    // builds a new one.
    store.publishPlan(planFor(QStringLiteral("2026-03")));
    EXPECT_EQ(billCardsBuilt, 1);
    store.publishPlan(planFor(QStringLiteral("2026-04")));
    EXPECT_EQ(billCardsBuilt, 2);
}

// Home as the application assembles it: inside the main window, its sheets
// over the whole window, the Help command opening the help panel.
TEST_F(HomeView, SheetsUseTheWindowsOverlayAndTheHelpCommand)
{
    auto *h = new Home(store, baseOptions());
    MainWindow window(h, [this] { return store.loading(); });
    // Set before the window is shown, so that Home's sheets open in the window's own overlay from
    // the start.
    h->setSheetHost(window.sheetHost());
    QObject::connect(&window, &MainWindow::helpRequested, h, &Home::showHelp);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Home is never shown directly here: showing the window around it is enough to start the one
    // connection.
    EXPECT_EQ(store.connects, 1);
    Q_EMIT window.helpRequested();
    EXPECT_EQ(window.sheetHost()->count(), 1);
    EXPECT_EQ(h->panel()->id, QStringLiteral("help"));
}

TEST_F(HomeView, WithHelpOpenTheKeyboardNeverReachesThePlannerBehind)
{
    Home &h = makeHome();
    publishPlanner();
    h.activateWindow();
    // Key presses go to the focused widget, and there is none until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h));
    // Gives the focus a known place to return to when the sheet closes.
    find<QWidget>(&h, "backupButton")->setFocus();
    h.openPanel(QStringLiteral("help"));
    auto *centre = h.findChild<HelpCentre *>();
    ASSERT_NE(centre, nullptr);
    // Tab right round the sheet and press Space on every stop: the header's
    // backup, drop zone and tiles stay untouched.
    for (int step = 0; step < 40; ++step) {
        // Six steps forward and then one back, so both directions are tried at the edges of the
        // sheet.
        QTest::keyClick(QApplication::focusWidget(), step % 7 == 6 ? Qt::Key_Backtab : Qt::Key_Tab);
        ASSERT_TRUE(centre->isAncestorOf(QApplication::focusWidget())) << "step " << step;
        // In a search field Space would type a blank and not press anything, so text fields are
        // passed over.
        if (!qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        if (h.sheetHost()->count() == 0)
            break; // Space on "Done" closed it
    }
    EXPECT_EQ(store.backups, 0);
    EXPECT_TRUE(store.imports.empty());
    // Help isn't built through the panel callback, so an entry here would mean that a header tile
    // behind the sheet was pressed.
    EXPECT_TRUE(requests.panels.empty());

    // The round may have closed the sheet, and Escape needs one to close. The focus has then gone
    // back to the backup button, so the last check holds either way.
    if (h.sheetHost()->count() == 0)
        h.openPanel(QStringLiteral("help"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(h.sheetHost()->count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), find<QWidget>(&h, "backupButton")) << "focus is back where it was";
}

// ---- header ------------------------------------------------------------------

TEST_F(HomeView, TabFollowsTheScreenFromTheHeaderDownThePage)
{
    HomeOptions options = baseOptions();
    // Real buttons are used because a plain label takes no focus from Tab and would not show up in
    // the order.
    const auto button = [](const char *name) {
        auto *made = new QPushButton(QString::fromLatin1(name));
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    // The parts are made when the records arrive, long after the header and
    // the page's own controls: the order of making is not the screen's.
    options.parts.primaryHeadline = [button](PlannerContext &) -> QWidget * { return button("tile"); };
    options.parts.householdAnswer = [button](PlannerContext &) -> QWidget * { return button("answerCard"); };
    options.parts.billCard = [button](PlannerContext &, const MonthPlan &) -> QWidget * { return button("billCard"); };
    options.parts.accountsCard = [button](PlannerContext &) -> QWidget * { return button("accountsCard"); };
    home = std::make_unique<Home>(store, std::move(options));
    home->resize(1280, 900);
    home->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
    publishPlanner();
    QCoreApplication::processEvents();

    QStringList reached;
    find<QWidget>(home.get(), "headerHelpButton")->setFocus(Qt::TabFocusReason);
    // The limit ends the loop if the last card can't be reached. The check for its place below
    // then fails, since a missing name gives -1.
    for (int i = 0; i < 40 && !reached.contains(QStringLiteral("accountsCard")); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget()->objectName());
    }
    const auto at = [&reached](const char *name) { return reached.indexOf(QString::fromLatin1(name)); };
    // Checked first, because a missing button gives -1, which would count as coming before the
    // tile in the next line.
    ASSERT_GE(at("statementsButton"), 0) << reached.join(u' ').toStdString();
    EXPECT_LT(at("statementsButton"), at("tile")) << reached.join(u' ').toStdString();
    EXPECT_LT(at("tile"), at("monthButton")) << reached.join(u' ').toStdString();
    EXPECT_LT(at("monthButton"), at("answerCard")) << reached.join(u' ').toStdString();
    EXPECT_LT(at("answerCard"), at("billCard")) << reached.join(u' ').toStdString();
    EXPECT_LT(at("billCard"), at("accountsCard")) << reached.join(u' ').toStdString();
    // No stop that shows nothing: the page's scroll area is not one.
    EXPECT_EQ(at("plannerScroll"), -1);
}

// At the window's minimum width the toolbar's tiles give way so the drop
// zone's middle line shows whole; every control stays inside the header.
TEST_F(HomeView, AtTheMinimumWidthTheHeaderDropZoneKeepsItsLinesWhole)
{
    Home &h = makeHome();
    Snapshot snapshot;
    snapshot.transactions = {transaction(QStringLiteral("2026-02-02"), -500)};
    // Twelve statements give the button a two-digit count and so a longer label to fit.
    snapshot.statements = std::vector<SavedStatement>(12);
    store.publishSnapshot(snapshot);
    store.publishPlan(planFor(QStringLiteral("2026-03")));
    ASSERT_EQ(h.page()->objectName(), QStringLiteral("plannerPage"));
    h.resize(1140, 780);
    auto *header = find<HomeHeader>(&h, "homeHeader");
    QWidget *zone = header->dropZone();
    // The resize reaches the inner widgets through the layout, so the zone is measured once it has
    // a real width.
    ASSERT_TRUE(waitUntil([&] { return zone->isVisible() && zone->width() > 100; }));
    // The width that the middle line needs in its own font. The zone must be at least 59 pixels
    // wider: 2 * 10 + 2 + 28 + 9.
    const int detail = QFontMetrics(uiFont(11)).horizontalAdvance(
        QStringLiteral("Statements from one account \u00B7 PDFs + your latest CSV"));
    // The zone's insets, its icon and the gap beside it.
    EXPECT_GE(zone->width() - 2 * 10 - 2 - 28 - 9, detail);
    for (const char *name : {"overviewButton", "statementsButton", "settingsButton"}) {
        auto *control = find<QAbstractButton>(header, name);
        // The control's right edge, in the header's coordinates, must not pass the header's width.
        EXPECT_LE(control->mapTo(header, QPoint(control->width(), 0)).x(), header->width()) << name;
        const int label = QFontMetrics(control->font()).horizontalAdvance(control->text());
        // Besides its text a tile needs 2 * 5 + 14 + 6 = 30 pixels; with less, the label would be
        // cut.
        EXPECT_GE(control->width(), label + 2 * 5 + 14 + 6) << name << " cuts its label";
    }
}

TEST_F(HomeView, HeaderWaitsForThePlanThenShowsFiguresAndTheYear)
{
    Home &h = makeHome();
    Snapshot snapshot;
    snapshot.transactions = {transaction(QStringLiteral("2026-02-02"), -500)};
    snapshot.statements = std::vector<SavedStatement>(12);
    store.publishSnapshot(snapshot);
    ASSERT_EQ(h.page()->objectName(), QStringLiteral("plannerPage"));
    auto *header = find<HomeHeader>(&h, "homeHeader");
    // The page is already the planner, but without a plan there are no figures to show, so the
    // loading sign stands in their place.
    EXPECT_TRUE(find<QWidget>(header, "headerLoading")->isVisible());
    EXPECT_FALSE(find<QWidget>(header, "headerFigures")->isVisible());
    EXPECT_EQ(find<QAbstractButton>(header, "statementsButton")->text(), QStringLiteral("Statements (12)"));

    store.publishPlan(planFor(QStringLiteral("2027-01")));
    EXPECT_FALSE(find<QWidget>(header, "headerLoading")->isVisible());
    EXPECT_TRUE(find<QWidget>(header, "headerFigures")->isVisible());
    // The title's year comes from the plan on display, not from the Store's month or from today.
    EXPECT_EQ(find<QLabel>(header, "headerTitle")->text(), QStringLiteral("Tallowmere · 2027"));

    QTest::mouseClick(find<QPushButton>(header, "returnMonthButton"), Qt::LeftButton);
    // One move is asked for, and its offset starts at the Store's month. Counted from the
    // displayed January 2027 it would have been -10.
    ASSERT_EQ(store.monthMoves.size(), 1u);
    EXPECT_EQ(store.monthMoves[0], 0); // counted from the Store's month, March 2026
}

TEST_F(HomeView, BackupBannerFollowsTheBackupAndCloses)
{
    Home &h = makeHome();
    publishPlanner();
    auto *banner = find<QWidget>(&h, "backupBanner");
    EXPECT_FALSE(banner->isVisible());

    // The first text says what is under way, the second how it ended. While the first is set, a
    // new backup can't be started and the banner can't be closed.
    store.publishBackup(QStringLiteral("Creating your local records backup…"), QString(), false, std::nullopt);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(find<QPushButton>(&h, "backupButton")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(&h, "dismissBackupButton")->isVisible());

    store.publishBackup(QString(), QStringLiteral("Local backup saved and verified · 10:42"), false,
                        QStringLiteral("/tmp/backup.sqlite"));
    EXPECT_TRUE(find<QPushButton>(&h, "showBackupButton")->isVisible());
    EXPECT_EQ(find<QLabel>(&h, "backupBannerText")->text(), QStringLiteral("Local backup saved and verified · 10:42"));
    // Closing the banner clears the result in the store, and the empty result is what hides the
    // banner.
    QTest::mouseClick(find<QPushButton>(&h, "dismissBackupButton"), Qt::LeftButton);
    EXPECT_TRUE(store.backupResult().isEmpty());
    EXPECT_FALSE(banner->isVisible());
}

// ---- statement drops -----------------------------------------------------------

TEST_F(HomeView, HeaderDropImportsSortedStatementsAndReportsOtherFiles)
{
    Home &h = makeHome();
    publishPlanner();
    auto *zone = find<HomeHeader>(&h, "homeHeader")->dropZone();
    std::unique_ptr<QMimeData> mime(filesMime({writeFile(QStringLiteral("b.pdf")), writeFile(QStringLiteral("A.csv")),
                                              writeFile(QStringLiteral("notes.txt"))}));
    ASSERT_TRUE(dragAndDrop(zone, mime.get()));
    // The import is waited for, because it need not have started when the drop event returns.
    ASSERT_TRUE(waitUntil([this] { return !store.imports.empty(); }));
    // The text file has been left out and the other two are sorted by name, whatever order they
    // were dropped in.
    ASSERT_EQ(store.imports.size(), 1u);
    ASSERT_EQ(store.imports[0].size(), 2);
    EXPECT_EQ(store.imports[0][0].fileName(), QStringLiteral("A.csv"));
    EXPECT_EQ(store.imports[0][1].fileName(), QStringLiteral("b.pdf"));
    // The highlight must go out with the drop, as no leave event follows it.
    EXPECT_FALSE(h.homeDropTarget());

    // With no statement among the files the header reports an error, and the import count stays at
    // 1.
    std::unique_ptr<QMimeData> notes(filesMime({writeFile(QStringLiteral("notes.txt"))}));
    ASSERT_TRUE(dragAndDrop(zone, notes.get()));
    ASSERT_TRUE(waitUntil([this] { return !store.error().isEmpty(); }));
    EXPECT_EQ(store.error(), dropStatementsMessage());
    EXPECT_EQ(store.imports.size(), 1u);
}

TEST_F(HomeView, DragsWithoutFilesOrDuringAnImportAreRefused)
{
    Home &h = makeHome();
    auto *zone = find<WelcomePage>(&h, "welcomePage")->dropZone();
    // This drag carries text and no file addresses, so it must be refused as it enters.
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText(QStringLiteral("Council tax"));
    EXPECT_FALSE(dragAndDrop(zone, text.get()));

    std::unique_ptr<QMimeData> pdf(filesMime({writeFile(QStringLiteral("march.pdf"))}));
    // Left hovering without a drop: the highlight must light up on entry and go out on leaving,
    // with no import started.
    EXPECT_TRUE(dragAndDrop(zone, pdf.get(), false));
    EXPECT_TRUE(h.homeDropTarget());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(zone, &leave);
    EXPECT_FALSE(h.homeDropTarget());

    // The same file that was accepted a moment ago is refused now, so the running import is the
    // reason.
    store.publishImporting(true);
    store.publishImportActivity(QStringLiteral("Reading file 1 of 2…"));
    EXPECT_FALSE(dragAndDrop(zone, pdf.get(), false));
    EXPECT_FALSE(find<QPushButton>(&h, "manualStartButton")->isEnabled());
    // Gives a queued import the chance to run, or the empty list below would prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.imports.empty());
}

TEST_F(HomeView, WelcomeDropOfOtherFilesStillHandsTheEmptyListToTheImport)
{
    Home &h = makeHome();
    auto *zone = find<WelcomePage>(&h, "welcomePage")->dropZone();
    std::unique_ptr<QMimeData> notes(filesMime({writeFile(QStringLiteral("notes.txt"))}));
    ASSERT_TRUE(dragAndDrop(zone, notes.get()));
    ASSERT_TRUE(waitUntil([this] { return !store.imports.empty(); }));
    // Unlike the header, the welcome page still calls the import when nothing is left after
    // filtering, with an empty list.
    EXPECT_TRUE(store.imports[0].isEmpty());
}

// ---- planner page ------------------------------------------------------------------

TEST_F(HomeView, PlannerColumnShowsErrorOrLoadingOrTheMonth)
{
    // Written before the window is built: finished setup brings up the planner with no records,
    // which leaves room for the error alone.
    settings.setValue(preference::setupComplete, true);
    store.setError(QStringLiteral("Could not load your figures."));
    Home &h = makeHome();
    ASSERT_EQ(h.page()->objectName(), QStringLiteral("plannerPage"));
    EXPECT_TRUE(find<QWidget>(&h, "errorLine")->isVisible());
    EXPECT_FALSE(find<QWidget>(&h, "plannerPieces")->isVisible());

    QTest::mouseClick(find<QPushButton>(&h, "reconnectButton"), Qt::LeftButton);
    // Showing the window made the first connection; the button makes the second.
    EXPECT_EQ(store.connects, 2);

    store.setError(QString());
    // The second payment is tied to record 4 and so isn't everyday spending, which leaves 1
    // payment of £12.50. Both count as money out for March: 1250 + 50 = 1300 pence, drawn as 13.0.
    publishPlanner({transaction(QStringLiteral("2026-03-02"), -1250), transaction(QStringLiteral("2026-03-05"), -50, 4),
                    transaction(QStringLiteral("2026-10-05"), 9900)});
    EXPECT_FALSE(find<QWidget>(&h, "errorLine")->isVisible());
    EXPECT_TRUE(find<QWidget>(&h, "plannerPieces")->isVisible());
    EXPECT_TRUE(find<QWidget>(&h, "importBanner")->isVisible());
    EXPECT_EQ(find<QLabel>(&h, "everydayCount")->text(), QStringLiteral("1 payment"));
    EXPECT_EQ(find<QLabel>(&h, "everydayTotal")->text(), QStringLiteral("£12.50"));

    auto *history = find<YearHistoryCard>(&h, "yearHistory");
    // Months without records are left out of the chart, so bar 0 is March and bar 1 is October
    // with its 99.0 in.
    EXPECT_EQ(history->monthAxis()->categories(), (QStringList{QStringLiteral("03"), QStringLiteral("10")}));
    EXPECT_EQ(history->moneyInBars()->count(), 2);
    EXPECT_DOUBLE_EQ(history->moneyInBars()->at(1), 99.0);
    EXPECT_DOUBLE_EQ(history->moneyOutBars()->at(0), 13.0);
    EXPECT_EQ(history->tableRows(), 2);

    // A year without records shows an empty chart, not the last year's months.
    EXPECT_TRUE(history->monthAxis()->isVisible());
    store.publishPlan(planFor(QStringLiteral("2027-01")));
    EXPECT_TRUE(history->monthAxis()->categories().isEmpty());
    EXPECT_FALSE(history->monthAxis()->isVisible());
    EXPECT_FALSE(history->poundsAxis()->labelsVisible());
    EXPECT_EQ(history->tableRows(), 0);
    // Going back to a year with records has to bring both axes back, so hiding them must not be
    // permanent.
    store.publishPlan(planFor(QStringLiteral("2026-03")));
    EXPECT_TRUE(history->monthAxis()->isVisible());
    EXPECT_TRUE(history->poundsAxis()->labelsVisible());

    // The month's figures are still known at this point, yet loading takes precedence and hides
    // them.
    store.publishLoading(true);
    EXPECT_TRUE(find<QWidget>(&h, "loadingIndicator")->isVisible());
    EXPECT_FALSE(find<QWidget>(&h, "plannerPieces")->isVisible());
}

} // namespace
