// The turn of the day with the window open: the home screen, built with the
// views' own factories as the entry builds it, reloads the records once when
// the device's date turns at midnight, and every view then goes by the new
// day while the window stays on the month it showed.

#include "bill_row.h"
#include "event_waits.h"
#include "fake_store.h"
#include "figure_tile.h"
#include "home.h"
#include "insight_factories.h"
#include "insight_panel.h"
#include "item_editor.h"
#include "editor_session.h"
#include "item_editor_sheet.h"
#include "ledger_card.h"
#include "ledger_state.h"
#include "plain_header_parts.h"
#include "plan_rows.h"
#include "planning_panels.h"
#include "sheet_host.h"
#include "view_parts.h"

#include "dates.h"
#include "qt_print.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr qint64 rentId = 1;
constexpr qint64 waterId = 2;
constexpr qint64 salaryId = 3;

struct TurnCase {
    const char *name;
    QDate lastDay; // the day that ends at the turn
};

void PrintTo(const TurnCase &c, std::ostream *out) { *out << c.name; }

// The month of `first`: the rent of the 1st paid, the salary of the 25th in,
// the water of the month's last day still to pay.
MonthPlan planOf(const QDate &first)
{
    MonthPlan plan;
    plan.month = monthKey(first);
    const QDate last = first.addMonths(1).addDays(-1);
    plan.rows = {planRow("bill", rentId, "Rent", 90000, first, 90000),
                 planRow("income", salaryId, "Salary", 200000, QDate(first.year(), first.month(), 25), 200000),
                 planRow("bill", waterId, "Water", 3000, last)};
    plan.bills = {93000, 0, 90000, 3000};
    plan.income = {200000, 0, 200000, 0};
    return plan;
}

// The engine's answer on `today`: the balance was confirmed on the last day.
Snapshot snapshotOn(const QDate &today, const QDate &balanceDate)
{
    Snapshot snapshot;
    Item account;
    account.kind = QStringLiteral("account");
    account.id = 10;
    account.name = QStringLiteral("Joint current");
    account.is_primary = true;
    account.balance = 150000;
    account.balance_date = iso(balanceDate);
    snapshot.items = {account, plannedRecord("bill", rentId, "Rent", 90000, 1),
                      plannedRecord("bill", waterId, "Water", 3000, 31),
                      plannedRecord("income", salaryId, "Salary", 200000, 25)};
    snapshot.today = iso(today);
    return snapshot;
}

class DayTurn : public testing::TestWithParam<TurnCase> {
protected:
    void SetUp() override
    {
        const QDate lastDay = GetParam().lastDay;
        const QDate shown(lastDay.year(), lastDay.month(), 1);
        // A second before midnight; the test moves the clock on itself.
        now = QDateTime(lastDay, QTime(23, 59, 59));
        store.publishSnapshot(snapshotOn(lastDay, lastDay));
        store.publishMonth(shown);
        store.publishSafetyPlans({planOf(shown), planOf(shown.addMonths(1))});
        store.publishPlan(planOf(shown));
        store.publishNextPlan(planOf(shown.addMonths(1)));
        store.publishLoading(false);
        // What the engine answers once its day has turned too.
        // The engine answers by its own clock, the one the test moves: a
        // reload before midnight (the window made active) still gives the
        // last day.
        store.onRefresh = [this, lastDay, shown] {
            const QDate engineDay = now.date();
            const QDate current(engineDay.year(), engineDay.month(), 1);
            store.publishSafetyPlans({planOf(current), planOf(current.addMonths(1))});
            store.publishSnapshot(snapshotOn(engineDay, lastDay));
            store.publishPlan(planOf(shown));
            store.publishNextPlan(planOf(shown.addMonths(1)));
        };

        settings.setValue(QStringLiteral("setupComplete"), true);
        HomeOptions options;
        options.settings = &settings;
        options.clock = [this] { return now; };
        addViewParts(options.parts, settings);
        home = std::make_unique<Home>(store, std::move(options));
        home->resize(1280, 900);
        home->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
        QCoreApplication::processEvents();
    }

    QStringList tileTitles() const
    {
        QStringList titles;
        for (FigureTile *tile : home->findChildren<FigureTile *>()) {
            if (tile->isVisible())
                titles << tile->texts().title;
        }
        return titles;
    }

    const BillRow *waterRow() const
    {
        for (BillRow *candidate : home->findChildren<BillRow *>()) {
            if (candidate->isVisible() && candidate->billId() == waterId)
                return candidate;
        }
        return nullptr;
    }

    QString forecastCaption() const
    {
        auto *caption = home->findChild<QLabel *>(QStringLiteral("rangeCaption"));
        return caption && caption->isVisible() ? caption->text() : QString();
    }

    // A new record of `kind` in the editor, and the form it opens with.
    EditorForm newRecordForm(const char *kind)
    {
        Item item;
        item.kind = QString::fromLatin1(kind);
        home->openEditor(EditTarget{item});
        auto *editor = home->findChild<ItemEditor *>();
        EXPECT_NE(editor, nullptr);
        const EditorForm form = editor ? editor->session().form() : EditorForm{};
        home->sheetHost()->dismissTop();
        QCoreApplication::processEvents();
        return form;
    }

    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    QDateTime now;
    std::unique_ptr<Home> home;
};

TEST_P(DayTurn, ReloadsOnceAndEveryViewGoesByTheNewDay)
{
    const QDate lastDay = GetParam().lastDay;
    const QDate newDay = lastDay.addDays(1);
    const QDate shown(lastDay.year(), lastDay.month(), 1);

    // Before midnight the month on screen is the current one.
    EXPECT_TRUE(tileTitles().contains(QStringLiteral("3 · Month-end forecast"))) << tileTitles().join(u'|').toStdString();
    const BillRow *water = waterRow();
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->model().nextDue);
    const Snapshot before = snapshotOn(lastDay, lastDay);
    EXPECT_EQ(water->model().chip.text, statusChip(water->model().row, &before, {}, lastDay).text);
    const EditorForm evening = newRecordForm("bill");
    EXPECT_EQ(evening.paymentDate, lastDay);
    EXPECT_EQ(evening.date, ukDate(iso(lastDay)));

    home->openPanel(QStringLiteral("forecast"));
    ASSERT_TRUE(waitUntil([this] { return !forecastCaption().isEmpty(); }));
    EXPECT_EQ(forecastCaption(), iso(lastDay) + QStringLiteral(" to "));
    ASSERT_EQ(store.forecasts.size(), 1u);
    // Showing the window activated it, which reloads on its own.
    const int reloads = store.refreshes;

    // Midnight passes with the forecast open.
    now = QDateTime(newDay, QTime(0, 0, 1));
    ASSERT_TRUE(waitUntil([&] { return store.refreshes > reloads; }, 70'000));
    QCoreApplication::processEvents();
    waitForChange([&] { return store.refreshes > reloads + 1; }, 300);
    EXPECT_EQ(store.refreshes, reloads + 1);

    // The forecast asks again from the new day, the day its caption names.
    ASSERT_TRUE(waitUntil([this] { return store.forecasts.size() == 2u; }));
    EXPECT_EQ(store.forecasts[1], store.forecasts[0]) << "the same range and experiment";
    ASSERT_TRUE(waitUntil([&] { return forecastCaption() == iso(newDay) + QStringLiteral(" to "); }))
        << forecastCaption().toStdString();
    home->sheetHost()->dismissTop();
    QCoreApplication::processEvents();

    // The window stays on its month, which is now a past one.
    EXPECT_EQ(store.month(), shown);
    EXPECT_EQ(store.monthMoves, std::vector<int>{});
    const QStringList titles = tileTitles();
    EXPECT_FALSE(titles.contains(QStringLiteral("3 · Month-end forecast"))) << titles.join(u'|').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("3 · Recorded net change"))) << titles.join(u'|').toStdString();

    // The ledger: no bill of a past month is next due, and the status chip
    // follows the new day's records.
    water = waterRow();
    ASSERT_NE(water, nullptr);
    EXPECT_FALSE(water->model().nextDue);
    const Snapshot after = snapshotOn(newDay, lastDay);
    EXPECT_EQ(water->model().chip.text, statusChip(water->model().row, &after, {}, newDay).text);

    // A new bill's payment date (the engine's day of the month, in the month
    // on screen) and its balance date (the device's day) agree again.
    const EditorForm bill = newRecordForm("bill");
    EXPECT_EQ(bill.paymentDate, QDate(shown.year(), shown.month(), newDay.day()));
    EXPECT_EQ(bill.date, ukDate(iso(newDay)));
}

const TurnCase turns[] = {
    {"EndOfJanuary", QDate(2026, 1, 31)},
    {"EndOfFebruaryInACommonYear", QDate(2027, 2, 28)},
    {"EndOfTheYear", QDate(2026, 12, 31)},
};

INSTANTIATE_TEST_SUITE_P(Home, DayTurn, testing::ValuesIn(turns),
                         [](const testing::TestParamInfo<TurnCase> &info) { return info.param.name; });

TEST(DayTurnTimer, LooksWithinOneDayReloadNothing)
{
    // The timer looks again a second before midnight and finds the same day.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    store.publishSnapshot(snapshotOn(QDate(2026, 6, 10), QDate(2026, 6, 10)));
    store.publishMonth(QDate(2026, 6, 1));
    store.publishPlan(planOf(QDate(2026, 6, 1)));
    store.publishLoading(false);
    QDateTime now(QDate(2026, 6, 10), QTime(23, 59, 59));
    HomeOptions options;
    addPlainHeaderParts(options.parts);
    options.settings = &settings;
    options.clock = [&now] { return now; };
    Home home(store, std::move(options));
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    QCoreApplication::processEvents();
    const int reloads = store.refreshes;
    int redraws = 0;
    QObject::connect(&home, &Home::stateChanged, [&redraws] { ++redraws; });
    // Past the timer's first look, a second on.
    waitForChange([&] { return store.refreshes > reloads; }, 1500);
    EXPECT_EQ(store.refreshes, reloads);
    EXPECT_EQ(redraws, 0);
}

} // namespace
