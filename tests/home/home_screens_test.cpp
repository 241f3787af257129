#include "home.h"

#include "fake_store.h"
#include "home_fixtures.h"
#include "qt_print.h"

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

namespace {

// Renders the three pages a household meets at the window's default size.
// The pictures go to a temporary folder, or to TALLOWMERE_SHOT_DIR when set so
// a person can look at them.
class HomeScreens : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;

    QString shotPath(const QString &name) const
    {
        const QString folder = qEnvironmentVariableIsSet("TALLOWMERE_SHOT_DIR")
                                   ? qEnvironmentVariable("TALLOWMERE_SHOT_DIR")
                                   : dir.path();
        QDir().mkpath(folder);
        return folder + u'/' + name;
    }

    void shoot(Home &home, const QString &name)
    {
        QCoreApplication::processEvents();
        const QPixmap shot = home.grab();
        EXPECT_EQ(shot.size(), QSize(1280, 900));
        EXPECT_TRUE(shot.save(shotPath(name)));
    }
};

TEST_F(HomeScreens, WelcomeSetupAndPlannerRenderAtTheDefaultWindowSize)
{
    // Without a font every glyph would be a box and nothing would say so.
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    store.publishMonth(QDate(2026, 3, 1));
    store.publishLoading(false);
    HomeOptions options;
    options.settings = &settings;
    options.today = [] { return QDate(2026, 3, 14); };
    Home home(store, std::move(options));
    home.resize(1280, 900);
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    shoot(home, QStringLiteral("welcome.png"));

    Snapshot snapshot;
    snapshot.items = {bankAccount(1, 124'000, QStringLiteral("2026-03-01")), item(QStringLiteral("bill"), 2)};
    store.publishSnapshot(snapshot);
    ASSERT_EQ(home.page()->objectName(), QStringLiteral("manualSetupPage"));
    shoot(home, QStringLiteral("manual-setup.png"));
    auto *scroll = home.page()->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    shoot(home, QStringLiteral("manual-setup-end.png"));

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
    shoot(home, QStringLiteral("planner.png"));

    store.publishPlan(planFor(QStringLiteral("2026-01")));
    shoot(home, QStringLiteral("planner-past-month.png"));
}

} // namespace
