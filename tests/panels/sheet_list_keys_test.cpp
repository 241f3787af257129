// Return and Escape inside a sheet's lists, as a keyboard user works them:
// the open drop-down list or the list of rows takes the key, and the sheet
// around it stays open with everything in it. Return that no control uses
// still presses the sheet's "Done", and Escape that no control uses closes
// the sheet. Focus stays where the work is after an action, and every Tab
// stop shows that it holds the focus.

#include "dates.h"
#include "event_waits.h"
#include "fake_planner_context.h"
#include "fake_store.h"
#include "history_model.h"
#include "history_panel.h"
#include "item_editor_sheet.h"
#include "item_of.h"
#include "keyboard_focus.h"
#include "labelled_entry.h"
#include "payment_date_chooser.h"
#include "panel_routes.h"
#include "planning_panels.h"
#include "sheet_host.h"
#include "statement_panels.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QTest>

#include "qt_print.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QDate today(2026, 3, 18);

Transaction payment(qint64 id, const char *date, Pence amount)
{
    Transaction t;
    t.id = id;
    t.date = QString::fromLatin1(date);
    t.description = QStringLiteral("PAYMENT %1").arg(id);
    t.amount = amount;
    t.account = 1;
    t.file_hash = QStringLiteral("hash-a");
    return t;
}

// Two accounts, two bills and three unmatched payments, newest first 101,
// 100, 102.
Snapshot household()
{
    Snapshot snapshot;
    Item bills = itemOf("account", 1, "Bills account");
    bills.is_primary = true;
    snapshot.items = {bills, itemOf("account", 2, "Savings"), itemOf("bill", 10, "Rent"),
                      itemOf("bill", 11, "Water")};
    snapshot.transactions = {payment(100, "2026-03-02", -95000), payment(101, "2026-03-05", -3520),
                             payment(102, "2026-02-27", -1250)};
    snapshot.today = iso(today);
    return snapshot;
}

QString bodyOf(const std::optional<QByteArray> &body)
{
    return body ? QString::fromUtf8(QJsonDocument::fromJson(*body).toJson(QJsonDocument::Compact)) : QString();
}

// A key as the user presses it: to whatever holds the focus, an open
// drop-down list included.
void press(Qt::Key key)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key);
    QApplication::processEvents();
}

// Focuses a picker and opens its drop-down list from the keyboard.
QComboBox *openDropDown(QComboBox *picker)
{
    picker->setFocus(Qt::TabFocusReason);
    press(Qt::Key_F4);
    (void)waitUntil([picker] { return picker->view()->isVisible(); });
    return picker;
}

class SheetListKeys : public testing::Test {
protected:
    SheetListKeys()
    {
        store.publishSnapshot(household());
        store.publishMonth(QDate(2026, 3, 1));
        window.resize(1280, 900);
        host = new SheetHost(&window);
    }

    void SetUp() override
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The panel as the home screen routes it.
    QWidget *open(const QString &id)
    {
        const PanelRoute route = panelRoute(id, QStringLiteral("2026-03"));
        QWidget *sheet = statementPanel(context, id, route);
        if (!sheet)
            sheet = planningPanel(context, id, route);
        host->present(sheet);
        QApplication::processEvents();
        return sheet;
    }

    FakeStore store;
    FakePlannerContext context{store, today};
    QWidget window;
    SheetHost *host;
};

// Moves the focus to a row of the history and opens its match list with
// Return, as a keyboard user opens it.
QComboBox *openMatchList(QWidget *sheet, int row)
{
    auto *history = sheet->findChild<HistoryPanel *>();
    QListView &list = history->list();
    list.setFocus(Qt::TabFocusReason);
    list.setCurrentIndex(history->model().index(row));
    QTest::keyClick(&list, Qt::Key_Return);
    auto *picker = list.findChild<QComboBox *>(QStringLiteral("matchPicker"));
    if (picker)
        (void)waitUntil([picker] { return picker->view()->isVisible(); });
    return picker;
}

struct ListCase {
    const char *name;
    const char *panel;
    // Readies the sheet and opens its list from the keyboard.
    std::function<QComboBox *(QWidget *sheet)> openList;
    // What the list did with Down then Return; the sheet is still open.
    std::function<void(QWidget *sheet, const FakeStore &store)> acted;
};

void PrintTo(const ListCase &row, std::ostream *out)
{
    *out << row.name;
}

class ReturnInAnOpenList : public SheetListKeys, public testing::WithParamInterface<ListCase> {};

TEST_P(ReturnInAnOpenList, ActsOnTheListAndKeepsTheSheet)
{
    QWidget *sheet = open(QString::fromLatin1(GetParam().panel));
    QPointer<QComboBox> list = GetParam().openList(sheet);
    ASSERT_NE(list, nullptr) << "the list opens";
    ASSERT_TRUE(list->view()->isVisible());

    press(Qt::Key_Down);
    press(Qt::Key_Return);

    ASSERT_EQ(host->count(), 1) << "the sheet stays open";
    EXPECT_EQ(host->topContent(), sheet);
    EXPECT_TRUE(waitUntil([list] { return !list || !list->view()->isVisible(); })) << "the list closes";
    GetParam().acted(sheet, store);
}

const ListCase listCases[] = {
    {"HistoryMatchList", "history",
     [](QWidget *sheet) { return openMatchList(sheet, 0); },
     [](QWidget *, const FakeStore &store) {
         // The first entry is "Not linked"; Down picks the first bill.
         ASSERT_EQ(store.calls.size(), 1u);
         EXPECT_EQ(store.calls[0].first, QStringLiteral("transaction-match"));
         EXPECT_EQ(bodyOf(store.calls[0].second), QStringLiteral(R"({"id":101,"match":10})"));
     }},
    {"HistoryAccountList", "history",
     [](QWidget *sheet) { return openDropDown(sheet->findChild<QComboBox *>(QStringLiteral("accountPicker"))); },
     [](QWidget *sheet, const FakeStore &) {
         EXPECT_EQ(sheet->findChild<HistoryPanel *>()->accountFilter(), 1);
     }},
    {"ForecastRangeList", "forecast",
     [](QWidget *sheet) {
         // An experiment under way, which closing the sheet would lose.
         sheet->findChild<QCheckBox *>(QStringLiteral("experimentToggle"))->setChecked(true);
         sheet->findChild<QLineEdit *>(QStringLiteral("extraField"))->setText(QStringLiteral("12.50"));
         return openDropDown(sheet->findChild<QComboBox *>(QStringLiteral("rangePicker")));
     },
     [](QWidget *sheet, const FakeStore &store) {
         auto *range = sheet->findChild<QComboBox *>(QStringLiteral("rangePicker"));
         EXPECT_EQ(range->currentIndex(), 1);
         ASSERT_FALSE(store.forecasts.empty());
         EXPECT_EQ(store.forecasts.back(), std::make_pair(range->currentData().toInt(), Pence(1250)));
         EXPECT_EQ(sheet->findChild<QLineEdit *>(QStringLiteral("extraField"))->text(), QStringLiteral("12.50"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Sheets, ReturnInAnOpenList, testing::ValuesIn(listCases),
                         [](const testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

TEST_F(SheetListKeys, MatchesPaymentAfterPaymentFromTheKeyboard)
{
    QWidget *sheet = open(QStringLiteral("history"));
    ASSERT_NE(openMatchList(sheet, 0), nullptr) << "Return on a row opens its list";
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    // The picker closed and gave the keyboard back to the list: the next
    // row, its list, the second bill.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    auto *picker = sheet->findChild<QComboBox *>(QStringLiteral("matchPicker"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([picker] { return picker->view()->isVisible(); }));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);

    ASSERT_EQ(host->count(), 1);
    ASSERT_EQ(store.calls.size(), 2u);
    EXPECT_EQ(bodyOf(store.calls[0].second), QStringLiteral(R"({"id":101,"match":10})"));
    EXPECT_EQ(bodyOf(store.calls[1].second), QStringLiteral(R"({"id":100,"match":11})"));
}

TEST_F(SheetListKeys, ReturnThatNoControlUsesStillFinishes)
{
    // A closed drop-down list does nothing with Return: "Done" takes it.
    QWidget *sheet = open(QStringLiteral("forecast"));
    sheet->findChild<QComboBox *>(QStringLiteral("rangePicker"))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(host->count(), 0);
}

// ---- Escape -----------------------------------------------------------------

// A list opened from the keyboard inside a sheet, and how to see it is open.
struct OpenList {
    QPointer<QWidget> list;
    std::function<bool()> shown;
};

OpenList dropDown(QComboBox *picker)
{
    if (!picker)
        return {};
    QPointer<QComboBox> held = picker;
    return {picker->view(), [held] { return held && held->view()->isVisible(); }};
}

struct EscapeCase {
    const char *name;
    // The sheet as the home screen opens it.
    std::function<QWidget *(FakePlannerContext &context)> sheet;
    // Readies the sheet and opens its list from the keyboard.
    std::function<OpenList(QWidget *sheet)> openList;
    // What must be as it was with the list closed and the sheet still open.
    std::function<void(QWidget *sheet, const FakeStore &store)> kept;
};

void PrintTo(const EscapeCase &row, std::ostream *out)
{
    *out << row.name;
}

QWidget *routed(FakePlannerContext &context, const char *id)
{
    const PanelRoute route = panelRoute(QString::fromLatin1(id), QStringLiteral("2026-03"));
    if (QWidget *sheet = statementPanel(context, QString::fromLatin1(id), route))
        return sheet;
    return planningPanel(context, QString::fromLatin1(id), route);
}

// The editor for a new bill, with its name typed: what Escape in the date
// list must not throw away.
QWidget *newBillEditor(FakePlannerContext &context)
{
    EditTarget target;
    target.item.kind = QStringLiteral("bill");
    return itemEditorSheet(context, target, QStringLiteral("2026-03"), false);
}

LabelledEntry *entryOf(QWidget *sheet, const QString &key)
{
    for (LabelledEntry *entry : sheet->findChildren<LabelledEntry *>()) {
        if (entry->key() == key)
            return entry;
    }
    return nullptr;
}

class EscapeInAnOpenList : public SheetListKeys, public testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeInAnOpenList, ClosesOnlyTheListAndTheNextEscapeTheSheet)
{
    QWidget *sheet = GetParam().sheet(context);
    host->present(sheet);
    QApplication::processEvents();
    const OpenList list = GetParam().openList(sheet);
    ASSERT_TRUE(list.list) << "the list opens";
    ASSERT_TRUE(waitUntil(list.shown));

    press(Qt::Key_Escape);

    ASSERT_EQ(host->count(), 1) << "the sheet stays open";
    EXPECT_EQ(host->topContent(), sheet);
    EXPECT_TRUE(waitUntil([&list] { return !list.shown(); })) << "the list closes";
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget())) << "the keyboard stays in the sheet";
    GetParam().kept(sheet, store);

    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([this] { return host->count() == 0; })) << "nothing open: Escape closes the sheet";
}

const EscapeCase escapeCases[] = {
    {"HistoryMatchList", [](FakePlannerContext &context) { return routed(context, "history"); },
     [](QWidget *sheet) { return dropDown(openMatchList(sheet, 0)); },
     [](QWidget *, const FakeStore &store) { EXPECT_TRUE(store.calls.empty()) << "no match changed"; }},
    {"HistoryAccountList", [](FakePlannerContext &context) { return routed(context, "history"); },
     [](QWidget *sheet) {
         return dropDown(openDropDown(sheet->findChild<QComboBox *>(QStringLiteral("accountPicker"))));
     },
     [](QWidget *sheet, const FakeStore &) { EXPECT_EQ(sheet->findChild<HistoryPanel *>()->accountFilter(), 0); }},
    {"ForecastRangeList", [](FakePlannerContext &context) { return routed(context, "forecast"); },
     [](QWidget *sheet) {
         // An experiment under way, which closing the sheet would lose.
         sheet->findChild<QCheckBox *>(QStringLiteral("experimentToggle"))->setChecked(true);
         sheet->findChild<QLineEdit *>(QStringLiteral("extraField"))->setText(QStringLiteral("12.50"));
         return dropDown(openDropDown(sheet->findChild<QComboBox *>(QStringLiteral("rangePicker"))));
     },
     [](QWidget *sheet, const FakeStore &) {
         EXPECT_TRUE(sheet->findChild<QCheckBox *>(QStringLiteral("experimentToggle"))->isChecked());
         EXPECT_EQ(sheet->findChild<QLineEdit *>(QStringLiteral("extraField"))->text(), QStringLiteral("12.50"));
         EXPECT_EQ(sheet->findChild<QComboBox *>(QStringLiteral("rangePicker"))->currentIndex(), 0);
     }},
    {"EditorDateList", newBillEditor,
     [](QWidget *sheet) -> OpenList {
         entryOf(sheet, QStringLiteral("name"))->field()->setText(QStringLiteral("Council tax"));
         auto *chooser = sheet->findChild<PaymentDateChooser *>();
         if (!chooser)
             return {};
         chooser->button()->setFocus(Qt::TabFocusReason);
         press(Qt::Key_Space);
         QPointer<PaymentDateChooser> held = chooser;
         return {chooser->list(), [held] { return held && held->isListOpen(); }};
     },
     [](QWidget *sheet, const FakeStore &) {
         EXPECT_EQ(entryOf(sheet, QStringLiteral("name"))->text(), QStringLiteral("Council tax"));
         auto *chooser = sheet->findChild<PaymentDateChooser *>();
         EXPECT_TRUE(chooser->button()->hasFocus()) << "back on the closed list's button";
     }},
};

INSTANTIATE_TEST_SUITE_P(Sheets, EscapeInAnOpenList, testing::ValuesIn(escapeCases),
                         [](const testing::TestParamInfo<EscapeCase> &info) { return std::string(info.param.name); });

TEST_F(SheetListKeys, AltDownOpensTheEditorsDateListAsSpaceDoes)
{
    QWidget *sheet = newBillEditor(context);
    host->present(sheet);
    QApplication::processEvents();
    auto *chooser = sheet->findChild<PaymentDateChooser *>();
    ASSERT_NE(chooser, nullptr);
    chooser->button()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chooser->button(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(chooser->isListOpen());
    EXPECT_TRUE(chooser->list()->hasFocus());
    QTest::keyClick(chooser->list(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_FALSE(chooser->isListOpen());
    EXPECT_TRUE(chooser->button()->hasFocus());
    EXPECT_EQ(host->count(), 1);
}

// ---- Focus after an action ----------------------------------------------------

TEST_F(SheetListKeys, ANewBillOpensWithItsNameReadyForTyping)
{
    QWidget *sheet = newBillEditor(context);
    host->present(sheet);
    QApplication::processEvents();
    QLineEdit *name = entryOf(sheet, QStringLiteral("name"))->field();
    ASSERT_TRUE(name->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Rent"));
    EXPECT_EQ(name->text(), QStringLiteral("Rent")) << "the first keys are kept";
}

TEST_F(SheetListKeys, CreateLocalBackupKeepsTheFocusThroughItsWork)
{
    QWidget *sheet = routed(context, "tools");
    host->present(sheet);
    QApplication::processEvents();
    auto *backup = sheet->findChild<QPushButton *>(QStringLiteral("localBackupButton"));
    backup->setFocus(Qt::TabFocusReason);

    press(Qt::Key_Return);
    ASSERT_EQ(store.backups, 1);
    // The Store reports the work under way, then its end, as the real one does.
    store.publishBackup(QStringLiteral("Making a local backup…"), QString(), false, std::nullopt);
    EXPECT_FALSE(backup->isEnabled());
    store.publishBackup(QString(), QStringLiteral("Local backup saved and verified · 10:00"), false,
                        QStringLiteral("/tmp/backups/records.sqlite3"));
    QApplication::processEvents();

    ASSERT_TRUE(backup->hasFocus()) << "focus is back on the button";
    EXPECT_TRUE(showsFocusRing(backup));
    press(Qt::Key_Return);
    EXPECT_EQ(store.backups, 2) << "a second Return works";
    store.publishBackup(QString(), QStringLiteral("Local backup saved and verified · 10:01"), false,
                        QStringLiteral("/tmp/backups/records.sqlite3"));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), sheet->findChild<QPushButton *>(QStringLiteral("checkBackupButton")))
        << "Tab goes on from the button";
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), sheet->findChild<QPushButton *>(QStringLiteral("exportButton")));
    EXPECT_EQ(host->count(), 1);
}

TEST_F(SheetListKeys, AfterAMatchIsSavedDownReachesTheNextPayment)
{
    QWidget *sheet = open(QStringLiteral("history"));
    ASSERT_NE(openMatchList(sheet, 0), nullptr);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(store.calls.size(), 1u);
    // The Store reloads after a saved match and publishes the new records,
    // which rebuilds the rows.
    Snapshot reloaded = household();
    reloaded.transactions[1].match = 10;
    store.publishSnapshot(reloaded);
    QApplication::processEvents();

    auto *history = sheet->findChild<HistoryPanel *>();
    EXPECT_EQ(history->list().currentIndex().row(), 0) << "the cursor stays on the matched payment";
    press(Qt::Key_Down);
    EXPECT_EQ(history->list().currentIndex().row(), 1);
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(store.calls.size(), 2u);
    EXPECT_EQ(bodyOf(store.calls[1].second), QStringLiteral(R"({"id":100,"match":10})"))
        << "the next payment is matched, the first one left as saved";
}

// ---- Tab stops -----------------------------------------------------------------

TEST_F(SheetListKeys, EveryTabStopOfTheForecastShowsTheFocus)
{
    Forecast reply;
    reply.safe = 80000;
    reply.closing = 80000;
    for (int day = 0; day < 30; ++day)
        reply.points.push_back({iso(today.addDays(day)), 100000 - day * 500});
    store.forecastReply = reply;
    QWidget *sheet = open(QStringLiteral("forecast"));
    sheet->findChild<QCheckBox *>(QStringLiteral("experimentToggle"))->setChecked(true);
    ASSERT_TRUE(waitUntil([sheet] {
        return sheet->findChild<QWidget *>(QStringLiteral("forecastFigures"))->isVisible();
    }));
    setKeyboardFocusMode(true);

    // Once round the sheet from its first stop, as Tab goes.
    QWidget *first = readingOrderStops(sheet).front();
    first->setFocus(Qt::TabFocusReason);
    QWidget *stop = first;
    int stops = 0;
    do {
        const QImage focused = stop->grab().toImage();
        stop->clearFocus();
        QApplication::processEvents();
        const QImage plain = stop->grab().toImage();
        EXPECT_NE(focused, plain) << stop->objectName().toStdString() << " shows nothing when it has the focus";
        stop->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        press(Qt::Key_Tab);
        stop = QApplication::focusWidget();
        ASSERT_NE(stop, nullptr);
        ASSERT_LT(++stops, 20) << "Tab goes round";
    } while (stop != first);
    EXPECT_EQ(sheet->findChild<QWidget *>(QStringLiteral("forecastChart"))->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(host->count(), 1);
}

} // namespace
