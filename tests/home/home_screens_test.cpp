/*
 * Takes pictures of Home's pages at two window sizes and checks that each picture has the window's
 * size and can be saved. The fixture owns a FakeStore; a test moves Home from page to page by
 * publishing a snapshot and then a plan, and calls shoot() once the page it wants is up. Several
 * shots are preceded by an assertion on the page's object name, so that a picture can't pass for
 * another page's. A second test scrolls the planner to its end and checks that the error line
 * stays in view.
 */
#include "home.h"

#include "fake_store.h"
#include "plain_header_parts.h"
#include "record_builders.h"
#include "qt_print.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Renders the pages a household meets at the window's default and smallest
// sizes. The pictures go to a temporary folder, or to TALLOWMERE_SHOT_DIR when
// set so a person can look at them.
class HomeScreens : public ::testing::TestWithParam<QSize> {
protected:
    // Members are built in this order and destroyed in reverse: the settings path needs the
    // folder, and m_home must go before the store and settings it was given.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    std::unique_ptr<Home> m_home;

    // The row's size is part of the name, so the two rows don't overwrite each other in a shared
    // folder: "welcome" at 1280 by 900 becomes welcome-1280x900.png.
    QString shotPath(const QString &name) const
    {
        const QString folder = qEnvironmentVariableIsSet("TALLOWMERE_SHOT_DIR")
                                   ? qEnvironmentVariable("TALLOWMERE_SHOT_DIR")
                                   : dir.path();
        QDir().mkpath(folder);
        const QSize size = GetParam();
        return folder + u'/' + name + QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
    }

    // The home screen in March 2026, shown at the row's window size.
    Home &openHome()
    {
        store.publishMonth(QDate(2026, 3, 1));
        store.publishLoading(false);
        HomeOptions options;
        addPlainHeaderParts(options.parts);
        options.settings = &settings;
        // A fixed day keeps the pictures the same whenever the test runs, and makes March 2026 the
        // present month.
        options.today = [] { return QDate(2026, 3, 14); };
        m_home = std::make_unique<Home>(store, std::move(options));
        m_home->resize(GetParam());
        m_home->show();
        return *m_home;
    }

    void shoot(Home &home, const QString &name)
    {
        // Handling one event can post others, such as a layout followed by a repaint, so several
        // rounds run before the picture is taken.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QPixmap shot = home.grab();
        // grab() measures in device pixels, so this equality holds at a device pixel ratio of 1.
        EXPECT_EQ(shot.size(), GetParam());
        EXPECT_TRUE(shot.save(shotPath(name)));
    }
};

TEST_P(HomeScreens, WelcomeSetupPlannerAndHelpRender)
{
    // Without a font every glyph would be a box and nothing would say so.
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    Home &home = openHome();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    shoot(home, QStringLiteral("welcome"));
    // The drop zone is optional here: when no widget has this name the focused shot is left out
    // and the test goes on.
    if (auto *zone = home.page()->findChild<QWidget *>(QStringLiteral("statementDropZone"))) {
        zone->setFocus(Qt::TabFocusReason);
        shoot(home, QStringLiteral("welcome-focused-drop"));
    }

    Snapshot snapshot;
    // A bank account with a balance and one bill, but no transactions yet, is what brings up the
    // setup page.
    snapshot.items = {bankAccount(1, 124'000, QStringLiteral("2026-03-01")), itemOf(QStringLiteral("bill"), 2)};
    store.publishSnapshot(snapshot);
    ASSERT_EQ(home.page()->objectName(), QStringLiteral("manualSetupPage"));
    shoot(home, QStringLiteral("manual-setup"));
    auto *scroll = home.page()->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    shoot(home, QStringLiteral("manual-setup-end"));

    // The first transactions move Home on from setup to the planner. They span three months, so
    // the planner has some history to draw.
    snapshot.transactions = {transaction(QStringLiteral("2026-01-12"), 185'000),
                             transaction(QStringLiteral("2026-01-20"), -86'500, 2),
                             transaction(QStringLiteral("2026-02-12"), 185'000),
                             transaction(QStringLiteral("2026-02-21"), -91'250, 2),
                             transaction(QStringLiteral("2026-03-03"), -4'599),
                             transaction(QStringLiteral("2026-03-12"), 185'000)};
    snapshot.statements = std::vector<SavedStatement>(3);
    store.publishSnapshot(snapshot);
    MonthPlan plan = planFor(QStringLiteral("2026-03"));
    plan.bills.known = 86'500;
    store.publishPlan(plan);
    store.publishBackup(QString(), QStringLiteral("Local backup saved and verified · 10:42"), false,
                        QStringLiteral("/tmp/backup.sqlite"));
    ASSERT_EQ(home.page()->objectName(), QStringLiteral("plannerPage"));
    shoot(home, QStringLiteral("planner"));

    // January lies before the fixed day in March, so the planner is drawn for a month that is
    // over.
    store.publishPlan(planFor(QStringLiteral("2026-01")));
    shoot(home, QStringLiteral("planner-past-month"));

    home.openPanel(QStringLiteral("help"));
    shoot(home, QStringLiteral("help"));
    // The focused widget is asked for again before the second Tab, because the first one has moved
    // the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    shoot(home, QStringLiteral("help-focused-row"));
}

TEST_P(HomeScreens, ErrorLineStaysInSightWhenThePlannerIsScrolled)
{
    Home &home = openHome();
    Snapshot snapshot;
    snapshot.items = {bankAccount(1, 124'000, QStringLiteral("2026-03-01")), itemOf(QStringLiteral("bill"), 2)};
    snapshot.transactions = {transaction(QStringLiteral("2026-03-12"), 185'000)};
    store.publishSnapshot(snapshot);
    store.publishPlan(planFor(QStringLiteral("2026-03")));
    store.setError(QStringLiteral("Could not load your figures."));
    ASSERT_EQ(home.page()->objectName(), QStringLiteral("plannerPage"));
    QCoreApplication::processEvents();

    auto *scroll = home.page()->findChild<QScrollArea *>(QStringLiteral("plannerScroll"));
    auto *errorLine = home.page()->findChild<QWidget *>(QStringLiteral("errorLine"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(errorLine, nullptr);
    // Without a scrolling range the page would stay where it is, and the checks below would pass
    // without proving anything.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page must be long enough to scroll";
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(errorLine->isVisible());
    // The line's rectangle is put in the window's coordinates, so it can be compared with the
    // window and with the scroll area, which sit at different depths.
    const QRect onPage(errorLine->mapTo(&home, QPoint(0, 0)), errorLine->size());
    EXPECT_TRUE(home.rect().contains(onPage)) << "error line at " << onPage.y();
    EXPECT_FALSE(onPage.intersects(QRect(scroll->mapTo(&home, QPoint(0, 0)), scroll->size())))
        << "it sits above the scrolling column, not in it";
    shoot(home, QStringLiteral("planner-error-scrolled"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, HomeScreens, testing::Values(QSize(1280, 900), QSize(1140, 780)),
                         [](const testing::TestParamInfo<QSize> &info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // W1280x900 for the first row.
                             return "W" + std::to_string(info.param.width()) + "x"
                                    + std::to_string(info.param.height());
                         });

} // namespace
