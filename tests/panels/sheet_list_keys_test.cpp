// Return inside a sheet's lists, as a keyboard user works them: the open
// drop-down list or the list of rows takes the key, and the sheet around it
// stays open with everything in it. Return that no control uses still
// presses the sheet's "Done".

#include "dates.h"
#include "fake_planner_context.h"
#include "fake_store.h"
#include "history_model.h"
#include "history_panel.h"
#include "item_of.h"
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
    (void)QTest::qWaitFor([picker] { return picker->view()->isVisible(); });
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
        (void)QTest::qWaitFor([picker] { return picker->view()->isVisible(); });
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
    EXPECT_TRUE(QTest::qWaitFor([list] { return !list || !list->view()->isVisible(); })) << "the list closes";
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
    ASSERT_TRUE(QTest::qWaitFor([picker] { return picker->view()->isVisible(); }));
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

} // namespace
