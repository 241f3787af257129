// The month overview as the home screen shows it: in place of the planner
// page, leaving it, and asking for the month chooser.

#include "fake_store.h"
#include "home.h"
#include "month_overview_page.h"
#include "month_wheel.h"
#include "plain_header_parts.h"

#include <QAbstractButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Data declared before the Home, such as the settings file, the Store and the panels list, is
// destroyed after it. Keep that order, because the options hold a pointer to the settings and a
// reference to the list.
TEST(OverviewFromHome, ReplacesThePlannerLeavesAndOpensTheMonthChooser)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    FakeStore store;
    Snapshot snapshot;
    Transaction t;
    t.id = 1;
    t.date = QStringLiteral("2026-03-02");
    t.amount = -500;
    snapshot.transactions = {t};
    snapshot.today = QStringLiteral("2026-03-18");
    store.publishSnapshot(snapshot);
    store.publishMonth(QDate(2026, 3, 1));
    store.publishLoading(false);

    QStringList panels;
    HomeOptions options;
    addPlainHeaderParts(options.parts);
    options.settings = &settings;
    options.parts.overview = monthOverview;
    // The factory notes the id it is asked for and builds no widget, so the request can be checked
    // without a real panel.
    options.parts.panel = [&panels](PlannerContext &, const QString &id, const PanelRoute &) -> QWidget * {
        panels.append(id);
        return nullptr;
    };
    Home home(store, std::move(options));
    home.resize(1280, 900);
    home.show();

    home.setShowingOverview(true);
    auto *page = qobject_cast<MonthOverviewPage *>(home.page());
    ASSERT_NE(page, nullptr);
    auto *wheel = page->findChild<MonthWheel *>(QStringLiteral("overviewMonthWheel"));
    // Slot 0 is the middle month. The click passes through the page to the Home, which asks for
    // the panel with the id "year".
    QTest::mouseClick(wheel, Qt::LeftButton, {}, wheel->slotRect(0).center().toPoint());
    EXPECT_EQ(panels, QStringList{QStringLiteral("year")});

    // After this click the Home no longer shows an overview page, so page and wheel are not used
    // again.
    QTest::mouseClick(page->findChild<QAbstractButton *>(QStringLiteral("backToBillsButton")), Qt::LeftButton);
    EXPECT_FALSE(home.showingOverview());
    EXPECT_EQ(qobject_cast<MonthOverviewPage *>(home.page()), nullptr);
}

} // namespace
