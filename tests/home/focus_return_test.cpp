// Where the keyboard is on the home page, built with the views' own factories
// as the entry builds it: a sheet opened by Return starts on a control that
// shows the focus, and closing it (Escape, Save, deleting the record) puts
// the focus back on what opened it, or on the row that took its place. Work
// done in place (a month move, a backup) leaves the focus on the button that
// was pressed, and every Tab stop of the page and of each sheet shows that it
// holds the focus and has a name a screen reader can read. Pages and pop-ups
// do the same: a page that replaces another starts on its first working
// control, and one opened over the planner, a pop-up or a dialog gives the
// focus back to the control that opened it.

#include "bill_row.h"
#include "dates.h"
#include "event_waits.h"
#include "fake_store.h"
#include "home.h"
#include "item_of.h"
#include "keyboard_focus.h"
#include "month_overview_page.h"
#include "plan_review.h"
#include "plan_rows.h"
#include "qt_print.h"
#include "sheet_host.h"
#include "view_parts.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

constexpr qint64 rentId = 1;
constexpr qint64 waterId = 2;
constexpr qint64 salaryId = 3;
constexpr qint64 broadbandId = 4;
constexpr qint64 accountId = 10;
constexpr qint64 goalId = 20;
const QDate today(2026, 3, 14);
const QDate march(2026, 3, 1);

MonthPlan planOf(const QDate &first, bool withWater = true)
{
    MonthPlan plan;
    plan.month = monthKey(first);
    plan.rows = {planRow("bill", rentId, "Rent", 90000, first, 90000),
                 planRow("bill", broadbandId, "Broadband", 3000, first.addDays(9)),
                 planRow("income", salaryId, "Salary", 200000, QDate(first.year(), first.month(), 25))};
    if (withWater)
        plan.rows.insert(plan.rows.begin() + 1, planRow("bill", waterId, "Water", 4000, first.addDays(4)));
    return plan;
}

Snapshot household(bool withWater = true)
{
    Snapshot snapshot;
    Item account = itemOf(QStringLiteral("account"), accountId, QStringLiteral("Joint current"));
    account.is_primary = true;
    account.balance = 150000;
    account.balance_date = iso(today.addDays(-2));
    Item goal = itemOf(QStringLiteral("goal"), goalId, QStringLiteral("Holiday"));
    goal.paid = 20000;
    goal.target = 100000;
    Item water = plannedRecord("bill", waterId, "Water", 4000, 5);
    water.active = withWater;
    snapshot.items = {account, plannedRecord("bill", rentId, "Rent", 90000, 1), water,
                      plannedRecord("bill", broadbandId, "Broadband", 3000, 10),
                      plannedRecord("income", salaryId, "Salary", 200000, 25), goal};
    snapshot.today = iso(today);
    return snapshot;
}

// A key as the user presses it, to whatever holds the focus; while a pop-up
// is open the key goes where the window system sends it, into the pop-up.
void press(Qt::Key key)
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        QTest::keyClick(popup->windowHandle(), key);
        QApplication::processEvents();
        return;
    }
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing holds the focus";
    QTest::keyClick(focused, key);
    QApplication::processEvents();
}

// The name a screen reader reads for `control`. A field's placeholder is an
// example that goes once the user types, no name.
QString spokenName(QWidget *control)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
    if (const auto *field = qobject_cast<QLineEdit *>(control); field && name == field->placeholderText().trimmed())
        name.clear();
    return name;
}

QString focusedKey()
{
    QWidget *focused = QApplication::focusWidget();
    return focused ? focusKey(focused) : QStringLiteral("(nothing)");
}

// Whether the window shows that `control` holds the focus: its picture with
// a margin (a ring may be drawn by the frame around it) differs from the
// picture without the focus.
bool drawsRing(QWidget *control)
{
    QWidget *window = control->window();
    const QRect around(control->mapTo(window, QPoint(-4, -4)), control->size() + QSize(8, 8));
    const QImage focused = window->grab(around).toImage();
    control->clearFocus();
    QApplication::processEvents();
    const QImage plain = window->grab(around).toImage();
    control->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    return focused != plain;
}

class HomeFocus : public testing::Test {
protected:
    void SetUp() override
    {
        store.publishSnapshot(household());
        store.publishMonth(march);
        store.publishSafetyPlans({planOf(march), planOf(march.addMonths(1))});
        store.publishPlan(planOf(march));
        store.publishNextPlan(planOf(march.addMonths(1)));
        store.publishLoading(false);
        settings.setValue(QStringLiteral("setupComplete"), true);
        openHome();
    }

    // The home screen as the application builds it over the Store's records,
    // shown and active.
    void openHome()
    {
        HomeOptions options;
        options.settings = &settings;
        options.today = [] { return today; };
        addViewParts(options.parts, settings);
        options.parts.chooseStatementFiles = [](QWidget *) { return std::optional<QList<QUrl>>(); };
        options.parts.overview = monthOverview;
        options.parts.planReview = planReviewSheet;
        home = std::make_unique<Home>(store, std::move(options));
        home->resize(1280, 900);
        home->show();
        home->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(home.get()));
        QApplication::processEvents();
        setKeyboardFocusMode(true);
    }

    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        while (sheets() > 0)
            home->sheetHost()->dismissTop();
        QApplication::processEvents();
    }

    int sheets() { return home->sheetHost()->count(); }

    // The one visible control of the page with that focus key.
    QWidget *control(const QString &key) const
    {
        QWidget *found = nullptr;
        for (QWidget *widget : readingOrderStops(home.get())) {
            if (focusKey(widget) == key) {
                EXPECT_EQ(found, nullptr) << "two controls are " << key.toStdString();
                found = widget;
            }
        }
        return found;
    }

    // Tabbed to, as the keyboard reaches it.
    QWidget *focusOn(const QString &key)
    {
        QWidget *widget = control(key);
        if (!widget) {
            ADD_FAILURE() << "no control " << key.toStdString();
            return nullptr;
        }
        widget->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return widget;
    }

    // Rent's details are open, with its Edit button under the row.
    void expandRent()
    {
        focusOn(QStringLiteral("billRow/1"));
        press(Qt::Key_Return);
    }

    // The Store publishes what the engine answers after a change.
    void publish(bool withWater)
    {
        store.publishSnapshot(household(withWater));
        store.publishPlan(planOf(march, withWater));
        QApplication::processEvents();
    }

    bool closed()
    {
        return waitUntil([this] { return sheets() == 0; });
    }

    // A household starting out: its bills account, with a balance once the
    // first step is done, and what the later steps added.
    static Snapshot startingOut(bool balance, bool income, bool bill)
    {
        Snapshot snapshot;
        Item account = itemOf(QStringLiteral("account"), accountId, QStringLiteral("Joint current"));
        account.is_primary = true;
        if (balance) {
            account.balance = 90000;
            account.balance_date = iso(today);
        }
        snapshot.items = {account};
        if (income)
            snapshot.items.push_back(plannedRecord("income", salaryId, "Salary", 200000, 25));
        if (bill)
            snapshot.items.push_back(plannedRecord("bill", rentId, "Rent", 90000, 1));
        snapshot.today = iso(today);
        return snapshot;
    }

    // The household with a statement saved: the planner offers to review
    // the regular payments found in it.
    void importStatement()
    {
        Snapshot saved = household();
        Transaction paid;
        paid.id = 1;
        paid.date = iso(today);
        paid.description = QStringLiteral("RENT");
        paid.amount = -90000;
        paid.account = accountId;
        saved.transactions = {paid};
        store.publishSnapshot(saved);
        QApplication::processEvents();
    }

    // A new household's first start: nothing set up, the home screen built
    // and shown on the welcome page, no page before it.
    void startAsNew()
    {
        home.reset();
        QApplication::processEvents();
        settings.remove(QStringLiteral("setupComplete"));
        store.publishSnapshot(startingOut(false, false, false));
        openHome();
    }

    // The welcome page, as a new household first sees it.
    void startSetup(bool balance = false, bool income = false, bool bill = false)
    {
        home->preferences().setSetupComplete(false);
        store.publishSnapshot(startingOut(balance, income, bill));
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    std::unique_ptr<Home> home;
};

// ---- Every sheet the page opens -------------------------------------------

struct OpenerCase {
    const char *name;
    const char *key; // the focus key of the control that opens the sheet
    bool rentExpanded = false;
    bool imported = false; // statements were saved: the planner offers their review
};

void PrintTo(const OpenerCase &row, std::ostream *out)
{
    *out << row.name;
}

const OpenerCase openerCases[] = {
    {"HeaderHelp", "headerHelpButton"},
    {"SavedStatements", "statementsButton"},
    {"Settings", "settingsButton"},
    {"TileBillsStillToPay", "headerTile/1"},
    {"TileBillsAccountBalance", "headerTile/2"},
    {"TileMonthEndForecast", "headerTile/3"},
    {"TileWeeklyOutgoings", "headerTile/4"},
    {"CashForecast", "cashForecastButton"},
    {"HomeGuide", "homeGuideButton"},
    {"BeforePayday", "beforePaydayButton"},
    {"AskForHelp", "askForHelpButton"},
    {"Transactions", "transactionsButton"},
    {"NewBill", "newBillButton"},
    {"NewIncome", "newIncomeButton"},
    {"ExistingBill", "editBillButton", true},
    {"Everyday", "everydayButton"},
    {"Accounts", "accountsHeader"},
    {"ExistingAccount", "accountRow/10"},
    {"MoneyInAndOut", "historyButton"},
    {"NewGoal", "addGoalButton"},
    {"ExistingGoal", "goalRow/20"},
    {"Reserves", "reservesButton"},
    {"YearTransactions", "allTransactionsButton"},
    // Nothing new found in the statements: nothing to tick, the plan to create.
    {"ReviewWithNothingToReview", "reviewPaymentsButton", false, true},
};

class SheetOpener : public HomeFocus, public testing::WithParamInterface<OpenerCase> {};

TEST_P(SheetOpener, OpensOnAWorkingControlAndEscapeGivesTheFocusBack)
{
    const OpenerCase &row = GetParam();
    if (row.imported)
        importStatement();
    if (row.rentExpanded)
        expandRent();
    const QString key = QString::fromLatin1(row.key);
    ASSERT_NE(focusOn(key), nullptr);
    press(Qt::Key_Return);
    ASSERT_EQ(sheets(), 1) << "Return opens one sheet";

    QWidget *top = home->sheetHost()->topContent();
    QWidget *first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(top->isAncestorOf(first)) << focusKey(first).toStdString() << " is outside the sheet";
    const std::vector<QWidget *> stops = readingOrderStops(top);
    EXPECT_NE(std::find(stops.begin(), stops.end(), first), stops.end())
        << "the sheet opens on " << focusKey(first).toStdString() << ", no control of its own";
    for (const QString &way : {QStringLiteral("cancelButton"), QStringLiteral("laterButton")})
        EXPECT_NE(first->objectName(), way) << "the sheet opens on its way out";
    EXPECT_TRUE(showsFocusRing(first));
    EXPECT_TRUE(drawsRing(first)) << focusKey(first).toStdString() << " shows no ring";

    press(Qt::Key_Escape);
    ASSERT_TRUE(closed()) << "Escape closes the sheet";
    EXPECT_EQ(focusedKey(), key) << "the focus is back on the control that opened the sheet";
    if (QWidget *back = QApplication::focusWidget()) {
        EXPECT_TRUE(showsFocusRing(back));
        EXPECT_TRUE(drawsRing(back));
    }
}

INSTANTIATE_TEST_SUITE_P(HomePage, SheetOpener, testing::ValuesIn(openerCases),
                         [](const testing::TestParamInfo<OpenerCase> &info) { return info.param.name; });

// ---- Pages, pop-ups, dialogs and setup steps ----------------------------------

class PlaceFocus;

struct PlaceCase {
    const char *name;
    const char *key; // the control the user presses Return on first
    bool onPlanner;  // that control is on the planner page, which the walk below covers
    // Goes through the keys from the focus on `key`; returns where the focus
    // should be then.
    std::function<QWidget *(PlaceFocus &)> run;
};

void PrintTo(const PlaceCase &row, std::ostream *out)
{
    *out << row.name;
}

class PlaceFocus : public HomeFocus, public testing::WithParamInterface<PlaceCase> {
public:
    using HomeFocus::control;
    using HomeFocus::focusOn;
    using HomeFocus::importStatement;
    using HomeFocus::sheets;
    using HomeFocus::startAsNew;
    using HomeFocus::startSetup;
    using HomeFocus::startingOut;

    QWidget *page() const { return home->page(); }
    QWidget *topSheet() const { return home->sheetHost()->topContent(); }
    Home &homeScreen() const { return *home; }
    FakeStore &records() { return store; }

    // The page's first Tab stop.
    QWidget *firstStop() const
    {
        const std::vector<QWidget *> stops = readingOrderStops(page());
        return stops.empty() ? nullptr : stops.front();
    }

    QWidget *inSheet(const char *name) const
    {
        return topSheet() ? topSheet()->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
    }

    // The manual setup page, from the welcome page's second option.
    void toManualSetup(bool balance, bool income)
    {
        startSetup(balance, income);
        if (page()->objectName() == QStringLiteral("welcomePage")) {
            focusOn(QStringLiteral("manualStartButton"));
            press(Qt::Key_Return);
        }
        EXPECT_EQ(page()->objectName(), QStringLiteral("manualSetupPage"));
    }

    // Opens a step's editor by Return on its card, types into its fields and
    // presses "Save and return to setup"; the Store reads the records again
    // (with `after`) before the save returns, as the engine answers.
    QWidget *firstSave(const char *card, const QList<std::pair<const char *, QString>> &typed, Snapshot after)
    {
        const QString key = QString::fromLatin1(card);
        if (!focusOn(key))
            return nullptr;
        press(Qt::Key_Return);
        EXPECT_EQ(sheets(), 1) << "Return on the step opens its editor";
        for (const auto &[field, text] : typed) {
            auto *edit = topSheet() ? topSheet()->findChild<QLineEdit *>(QString::fromLatin1(field)) : nullptr;
            EXPECT_NE(edit, nullptr) << field;
            if (!edit)
                return nullptr;
            edit->setFocus(Qt::TabFocusReason);
            edit->clear();
            QTest::keyClicks(edit, text);
        }
        // The Store reads the records again before the save returns.
        store.refreshesAfterSave = true;
        store.onRefresh = [this, after] { store.publishSnapshot(after); };
        QWidget *save = inSheet("saveButton");
        EXPECT_NE(save, nullptr);
        if (!save)
            return nullptr;
        save->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([this] { return sheets() == 0; })) << "the save closes the editor";
        QApplication::processEvents();
        return control(key);
    }
};

TEST_P(PlaceFocus, GoesToWhatTheUserIsWorkingOnWithItsRing)
{
    const PlaceCase &row = GetParam();
    if (QString::fromLatin1(row.name).startsWith(QLatin1String("Setup"))
        || QString::fromLatin1(row.name).startsWith(QLatin1String("Welcome")))
        startSetup();
    QWidget *expected = row.run(*this);
    ASSERT_NE(expected, nullptr) << "nothing to compare the focus with";
    // A closed pop-up or dialog leaves the window to be made active again,
    // as the window manager does.
    if (!QApplication::activeWindow() && !QApplication::activePopupWidget()) {
        home->activateWindow();
        (void)QTest::qWaitForWindowActive(home.get());
    }
    (void)waitUntil([expected] { return QApplication::focusWidget() == expected; });
    QWidget *focused = QApplication::focusWidget();
    EXPECT_EQ(focused, expected) << "the focus is on " << focusedKey().toStdString() << ", not on "
                                 << focusKey(expected).toStdString();
    if (focused) {
        EXPECT_TRUE(showsFocusRing(focused));
        EXPECT_TRUE(drawsRing(focused)) << focusKey(focused).toStdString() << " shows no ring";
    }
}

void monthMove(FakeStore &store);

// Picks a month in the open chooser with the keys of a keyboard user.
QWidget *pickWithKeys(PlaceFocus &test)
{
    if (!test.focusOn(QStringLiteral("monthButton")))
        return nullptr;
    press(Qt::Key_Return);
    EXPECT_NE(QApplication::activePopupWidget(), nullptr) << "Return opens the chooser";
    // The month is changing from the moment the pick asks for it, and the
    // month controls wait until its plan comes.
    test.records().movesLikeTheEngine = true;
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Right, Qt::Key_Return})
        press(key);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the pick closes the chooser";
    monthMove(test.records());
    QApplication::processEvents();
    return test.control(QStringLiteral("monthButton"));
}

const PlaceCase placeCases[] = {
    {"OverviewPage", "overviewButton", true,
     [](PlaceFocus &test) -> QWidget * {
         test.focusOn(QStringLiteral("overviewButton"));
         press(Qt::Key_Return);
         EXPECT_NE(test.page()->objectName(), QStringLiteral("plannerPage")) << "Return opens the overview";
         return test.firstStop();
     }},
    {"BackToBills", "overviewButton", true,
     [](PlaceFocus &test) -> QWidget * {
         test.focusOn(QStringLiteral("overviewButton"));
         press(Qt::Key_Return);
         test.focusOn(QStringLiteral("backToBillsButton"));
         press(Qt::Key_Return);
         EXPECT_EQ(test.page()->objectName(), QStringLiteral("plannerPage"));
         return test.control(QStringLiteral("overviewButton"));
     }},
    {"MonthChooserOpens", "monthButton", true,
     [](PlaceFocus &test) -> QWidget * {
         test.focusOn(QStringLiteral("monthButton"));
         press(Qt::Key_Return);
         QWidget *chooser = QApplication::activePopupWidget();
         EXPECT_NE(chooser, nullptr) << "Return opens the chooser";
         // On the month shown, where Return keeps it.
         return chooser ? chooser->findChild<QWidget *>(QStringLiteral("monthCell3")) : nullptr;
     }},
    {"MonthChooserReturnKeepsTheMonth", "monthButton", true,
     [](PlaceFocus &test) -> QWidget * {
         test.focusOn(QStringLiteral("monthButton"));
         press(Qt::Key_Return);
         press(Qt::Key_Return);
         EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Return picks the focused month";
         return test.control(QStringLiteral("monthButton"));
     }},
    {"MonthChooserPick", "monthButton", true, pickWithKeys},
    {"SettingsExportDialogEscaped", "settingsButton", true,
     [](PlaceFocus &test) -> QWidget * {
         test.focusOn(QStringLiteral("settingsButton"));
         press(Qt::Key_Return);
         QWidget *exporter = test.inSheet("exportButton");
         EXPECT_NE(exporter, nullptr);
         if (!exporter)
             return nullptr;
         exporter->setFocus(Qt::TabFocusReason);
         press(Qt::Key_Return);
         EXPECT_EQ(test.records().exports, 1);
         // What the Store does on an export: busy, its save dialog (modal,
         // over the window), and nothing more once the dialog is escaped.
         test.records().publishBackup(QStringLiteral("Choosing where to save the complete backup\u2026"), QString(),
                                      false, std::nullopt);
         QFileDialog dialog(&test.homeScreen(), QStringLiteral("Export complete Tallowmere backup"));
         dialog.setOption(QFileDialog::DontUseNativeDialog);
         dialog.setAcceptMode(QFileDialog::AcceptSave);
         QTimer::singleShot(0, &dialog, [&dialog] {
             (void)QTest::qWaitForWindowActive(&dialog);
             QWidget *inside = QApplication::focusWidget();
             QTest::keyClick(inside && dialog.isAncestorOf(inside) ? inside : &dialog, Qt::Key_Escape);
         });
         EXPECT_EQ(dialog.exec(), QDialog::Rejected);
         test.records().publishBackup(QString(), QString(), false, std::nullopt);
         // The window manager makes the window active again.
         test.homeScreen().activateWindow();
         (void)QTest::qWaitForWindowActive(&test.homeScreen());
         QApplication::processEvents();
         EXPECT_EQ(test.sheets(), 1) << "Settings stays open";
         return exporter;
     }},
    {"ReviewWithNothingToReview", "reviewPaymentsButton", true,
     [](PlaceFocus &test) -> QWidget * {
         test.importStatement();
         test.focusOn(QStringLiteral("reviewPaymentsButton"));
         press(Qt::Key_Return);
         EXPECT_EQ(test.records().reviews, 1);
         // The Store found nothing new and shows the review.
         QApplication::processEvents();
         EXPECT_EQ(test.sheets(), 1);
         return test.inSheet("createPlanButton");
     }},
    {"WelcomeManualStart", "manualStartButton", false,
     [](PlaceFocus &test) -> QWidget * {
         test.startAsNew();
         EXPECT_EQ(test.page()->objectName(), QStringLiteral("welcomePage"));
         test.focusOn(QStringLiteral("manualStartButton"));
         press(Qt::Key_Return);
         EXPECT_EQ(test.page()->objectName(), QStringLiteral("manualSetupPage"));
         return test.control(QStringLiteral("setupStep1"));
     }},
    {"SetupFirstAccountSave", "setupStep1", false,
     [](PlaceFocus &test) -> QWidget * {
         test.toManualSetup(false, false);
         return test.firstSave("setupStep1", {{"balanceField", QStringLiteral("900")}},
                               PlaceFocus::startingOut(true, false, false));
     }},
    {"SetupFirstIncomeSave", "setupStep2", false,
     [](PlaceFocus &test) -> QWidget * {
         test.toManualSetup(true, false);
         return test.firstSave("setupStep2",
                               {{"nameField", QStringLiteral("Salary")}, {"amountField", QStringLiteral("2000")}},
                               PlaceFocus::startingOut(true, true, false));
     }},
    {"SetupFirstBillSave", "setupStep3", false,
     [](PlaceFocus &test) -> QWidget * {
         test.toManualSetup(true, true);
         return test.firstSave("setupStep3",
                               {{"nameField", QStringLiteral("Rent")}, {"amountField", QStringLiteral("900")}},
                               PlaceFocus::startingOut(true, true, true));
     }},
};

INSTANTIATE_TEST_SUITE_P(HomePage, PlaceFocus, testing::ValuesIn(placeCases),
                         [](const testing::TestParamInfo<PlaceCase> &info) { return info.param.name; });

// The table above is every control of the page that opens a sheet.
TEST_F(HomeFocus, EveryControlThatOpensASheetIsInTheTable)
{
    expandRent();
    // Controls that work in place: the month moves, the setup, the
    // statement file chooser, the backup and the ledger's filters (which
    // would hide Rent's Edit button).
    const std::set<QString> inPlace{QStringLiteral("previousMonthButton"), QStringLiteral("nextMonthButton"),
                                    QStringLiteral("returnMonthButton"),   QStringLiteral("statementDropZone"),
                                    QStringLiteral("backupButton"),        QStringLiteral("setupButton"),
                                    QStringLiteral("needsCheckingFilter"), QStringLiteral("subscriptionsFilter")};
    std::set<QString> table;
    for (const OpenerCase &row : openerCases) {
        if (!row.imported)
            table.insert(QString::fromLatin1(row.key));
    }
    // A page or a pop-up opened from the planner is in the table of places.
    for (const PlaceCase &row : placeCases) {
        if (row.onPlanner && row.key != std::string("settingsButton") && row.key != std::string("reviewPaymentsButton"))
            table.insert(QString::fromLatin1(row.key));
    }
    std::set<QString> opening;
    // Found again by key each time: a Return may have drawn the ledger afresh.
    QStringList keys;
    for (QWidget *stop : readingOrderStops(home.get()))
        keys.append(focusKey(stop));
    for (const QString &key : std::as_const(keys)) {
        if (inPlace.count(key) || key.startsWith(QLatin1String("billRow/")) || keys.count(key) > 1)
            continue;
        QWidget *stop = control(key);
        if (!stop)
            continue;
        stop->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        if (sheets() > 0) {
            opening.insert(key);
            home->sheetHost()->dismissTop();
            QApplication::processEvents();
        }
        if (QWidget *popup = QApplication::activePopupWidget()) {
            opening.insert(key);
            popup->close();
            QApplication::processEvents();
        }
        if (home->page()->objectName() != QStringLiteral("plannerPage")) {
            opening.insert(key);
            home->setShowingOverview(false);
            QApplication::processEvents();
        }
    }
    for (const QString &key : opening)
        EXPECT_TRUE(table.count(key)) << key.toStdString() << " opens a sheet, page or pop-up and is not in a table";
    for (const QString &key : table)
        EXPECT_TRUE(opening.count(key)) << key.toStdString() << " opens no sheet, page or pop-up";
}

// ---- Closing the editor ----------------------------------------------------

struct CloseCase {
    const char *name;
    std::function<void(HomeFocus &)> close;
    QString expectedKey;
};

void PrintTo(const CloseCase &row, std::ostream *out)
{
    *out << row.name;
}

class EditorClose : public HomeFocus, public testing::WithParamInterface<CloseCase> {
public:
    using HomeFocus::publish;
    static void click(const char *name)
    {
        auto *button = QApplication::focusWidget()->window()->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
    }
};

TEST_P(EditorClose, PutsTheFocusBackOnTheBillOrTheOneInItsPlace)
{
    // Water's editor, opened from its row's Edit button.
    focusOn(QStringLiteral("billRow/2"));
    press(Qt::Key_Return);
    ASSERT_NE(focusOn(QStringLiteral("editBillButton")), nullptr);
    press(Qt::Key_Return);
    ASSERT_EQ(sheets(), 1);

    GetParam().close(*this);
    ASSERT_TRUE(closed());
    QApplication::processEvents();
    EXPECT_EQ(focusedKey(), GetParam().expectedKey);
    if (QWidget *back = QApplication::focusWidget()) {
        EXPECT_TRUE(drawsRing(back));
    }
}

const CloseCase closeCases[] = {
    {"Cancel", [](HomeFocus &) { EditorClose::click("cancelButton"); }, QStringLiteral("editBillButton")},
    // The Store reloads after the save and the ledger is drawn afresh.
    {"Save",
     [](HomeFocus &test) {
         EditorClose::click("saveButton");
         static_cast<EditorClose &>(test).publish(true);
     },
     QStringLiteral("editBillButton")},
    // The ledger was drawn afresh while the sheet was open.
    {"EscapeAfterTheListWasRebuilt",
     [](HomeFocus &test) {
         static_cast<EditorClose &>(test).publish(true);
         press(Qt::Key_Escape);
     },
     QStringLiteral("editBillButton")},
    // Water is gone: Broadband took its place.
    {"Delete",
     [](HomeFocus &test) {
         EditorClose::click("presenceButton");
         static_cast<EditorClose &>(test).publish(false);
     },
     QStringLiteral("billRow/4")},
    {"DeleteAfterTheListWasRebuilt",
     [](HomeFocus &test) {
         static_cast<EditorClose &>(test).publish(false);
         EditorClose::click("presenceButton");
     },
     QStringLiteral("billRow/4")},
};

INSTANTIATE_TEST_SUITE_P(HomePage, EditorClose, testing::ValuesIn(closeCases),
                         [](const testing::TestParamInfo<CloseCase> &info) { return info.param.name; });

// ---- Work done in place ------------------------------------------------------

struct InPlaceCase {
    const char *name;
    const char *key;
    int moveBefore; // months moved before the button is pressed
    std::function<void(FakeStore &)> work; // what the Store publishes meanwhile
};

void PrintTo(const InPlaceCase &row, std::ostream *out)
{
    *out << row.name;
}

void monthMove(FakeStore &store)
{
    store.publishChangingMonth(true);
    store.publishPlan(planOf(store.month()));
    store.publishChangingMonth(false);
}

void backupMade(FakeStore &store)
{
    store.publishBackup(QStringLiteral("Making a local backup…"), QString(), false, std::nullopt);
    store.publishBackup(QString(), QStringLiteral("Local backup saved and verified · 10:00"), false,
                        QStringLiteral("/tmp/backups/records.sqlite3"));
}

class InPlace : public HomeFocus, public testing::WithParamInterface<InPlaceCase> {};

TEST_P(InPlace, KeepsTheFocusOnThePressedButtonForASecondReturn)
{
    const InPlaceCase &row = GetParam();
    if (row.moveBefore != 0) {
        store.moveMonth(row.moveBefore);
        monthMove(store);
    }
    const QString key = QString::fromLatin1(row.key);
    ASSERT_NE(focusOn(key), nullptr);
    for (int time = 0; time < 2; ++time) {
        press(Qt::Key_Return);
        row.work(store);
        QApplication::processEvents();
        ASSERT_EQ(focusedKey(), key) << "after Return " << time + 1;
        EXPECT_TRUE(showsFocusRing(QApplication::focusWidget()));
    }
    EXPECT_EQ(sheets(), 0);
}

const InPlaceCase inPlaceCases[] = {
    {"NextMonth", "nextMonthButton", 0, monthMove},
    {"PreviousMonth", "previousMonthButton", 0, monthMove},
    {"ThisMonth", "returnMonthButton", 2, monthMove},
    {"HeaderBackup", "backupButton", 0, backupMade},
};

INSTANTIATE_TEST_SUITE_P(HomePage, InPlace, testing::ValuesIn(inPlaceCases),
                         [](const testing::TestParamInfo<InPlaceCase> &info) { return info.param.name; });

// ---- The ledger's keys -------------------------------------------------------

TEST_F(HomeFocus, HomeAndEndInTheLedgerReachTheFirstAndTheLastRow)
{
    focusOn(QStringLiteral("billRow/2"));
    press(Qt::Key_End);
    EXPECT_EQ(focusedKey(), QStringLiteral("billRow/3")) << "the salary, the ledger's last row";
    press(Qt::Key_Home);
    EXPECT_EQ(focusedKey(), QStringLiteral("billRow/1"));
    EXPECT_TRUE(showsFocusRing(QApplication::focusWidget()));
}

// ---- Every Tab stop shows the focus ------------------------------------------

// Once round `area` from its first stop, as Tab goes: each stop shows that it
// holds the focus.
void walkTabStops(QWidget *area, const char *name)
{
    const std::vector<QWidget *> stops = readingOrderStops(area);
    ASSERT_FALSE(stops.empty()) << name;
    QWidget *first = stops.front();
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QWidget *stop = first;
    int count = 0;
    do {
        EXPECT_TRUE(drawsRing(stop)) << name << ": " << focusKey(stop).toStdString()
                                     << " shows nothing when it has the focus";
        EXPECT_FALSE(spokenName(stop).isEmpty())
            << name << ": " << focusKey(stop).toStdString() << " has no name a screen reader can read";
        press(Qt::Key_Tab);
        stop = QApplication::focusWidget();
        ASSERT_NE(stop, nullptr) << name;
        ASSERT_TRUE(area->isAncestorOf(stop)) << name << ": Tab left for " << focusKey(stop).toStdString();
        ASSERT_LT(++count, 200) << name << ": Tab goes round";
    } while (stop != first);
}

TEST_F(HomeFocus, EveryTabStopOfThePageShowsTheFocus)
{
    expandRent();
    walkTabStops(home.get(), "home page");
}

class SheetTabStops : public HomeFocus, public testing::WithParamInterface<OpenerCase> {};

TEST_P(SheetTabStops, EveryTabStopShowsTheFocus)
{
    const OpenerCase &row = GetParam();
    if (row.imported)
        importStatement();
    if (row.rentExpanded)
        expandRent();
    ASSERT_NE(focusOn(QString::fromLatin1(row.key)), nullptr);
    press(Qt::Key_Return);
    ASSERT_EQ(sheets(), 1);
    walkTabStops(home->sheetHost()->topContent(), row.name);
}

INSTANTIATE_TEST_SUITE_P(HomePage, SheetTabStops, testing::ValuesIn(openerCases),
                         [](const testing::TestParamInfo<OpenerCase> &info) { return info.param.name; });

} // namespace
