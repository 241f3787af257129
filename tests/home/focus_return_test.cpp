// Where the keyboard is on the home page, built with the views' own factories
// as the entry builds it: a sheet opened by Return starts on a control that
// shows the focus, and closing it (Escape, Save, deleting the record) puts
// the focus back on what opened it, or on the row that took its place. Work
// done in place (a month move, a backup) leaves the focus on the button that
// was pressed, and every Tab stop of the page and of each sheet shows that it
// holds the focus.

#include "bill_row.h"
#include "dates.h"
#include "fake_store.h"
#include "home.h"
#include "item_of.h"
#include "keyboard_focus.h"
#include "plan_rows.h"
#include "qt_print.h"
#include "sheet_host.h"
#include "view_parts.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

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
constexpr int waitMs = 5000;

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

// A key as the user presses it, to whatever holds the focus.
void press(Qt::Key key)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing holds the focus";
    QTest::keyClick(focused, key);
    QApplication::processEvents();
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

        HomeOptions options;
        options.settings = &settings;
        options.today = [] { return today; };
        addViewParts(options.parts, settings);
        options.parts.chooseStatementFiles = [](QWidget *) { return std::optional<QList<QUrl>>(); };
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
        return QTest::qWaitFor([this] { return sheets() == 0; }, waitMs);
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
};

class SheetOpener : public HomeFocus, public testing::WithParamInterface<OpenerCase> {};

TEST_P(SheetOpener, OpensOnAWorkingControlAndEscapeGivesTheFocusBack)
{
    const OpenerCase &row = GetParam();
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
    EXPECT_NE(first->objectName(), QStringLiteral("cancelButton")) << "the sheet opens on its way out";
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

// The table above is every control of the page that opens a sheet.
TEST_F(HomeFocus, EveryControlThatOpensASheetIsInTheTable)
{
    expandRent();
    // Controls that work in place or open a page: the month moves, the
    // overview, the setup, the statement file chooser, the backup and the
    // ledger's filters (which would hide Rent's Edit button).
    const std::set<QString> inPlace{QStringLiteral("previousMonthButton"), QStringLiteral("monthButton"),
                                    QStringLiteral("nextMonthButton"),     QStringLiteral("returnMonthButton"),
                                    QStringLiteral("overviewButton"),      QStringLiteral("statementDropZone"),
                                    QStringLiteral("backupButton"),        QStringLiteral("setupButton"),
                                    QStringLiteral("needsCheckingFilter"), QStringLiteral("subscriptionsFilter")};
    std::set<QString> table;
    for (const OpenerCase &row : openerCases)
        table.insert(QString::fromLatin1(row.key));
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
    }
    for (const QString &key : opening)
        EXPECT_TRUE(table.count(key)) << key.toStdString() << " opens a sheet and is not in the table";
    for (const QString &key : table)
        EXPECT_TRUE(opening.count(key)) << key.toStdString() << " opens no sheet";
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
