// A month change swaps the planner's parts in one step: from the moment the
// new month's plan is published, without a pass of the event loop in between
// (where a paint would fall), the new parts are shown and laid out and the
// old ones are gone.

#include "event_waits.h"
#include "home.h"

#include "fake_store.h"
#include "figure_tile.h"
#include "plain_header_parts.h"
#include "record_builders.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MonthSwap : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    std::unique_ptr<Home> home;

    void SetUp() override
    {
        store.publishMonth(QDate(2026, 3, 1));
        store.publishLoading(false);
        HomeOptions options;
        addPlainHeaderParts(options.parts);
        options.settings = &settings;
        options.today = [] { return QDate(2026, 3, 14); };
        options.parts.billCard = [](PlannerContext &, const MonthPlan &plan) -> QWidget * {
            auto *card = new QLabel(plan.month);
            card->setObjectName(QStringLiteral("fakeBillCard"));
            card->setMinimumHeight(200);
            return card;
        };
        home = std::make_unique<Home>(store, std::move(options));
        home->resize(1280, 900);
        home->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
        Snapshot snapshot;
        snapshot.transactions = {transaction(QStringLiteral("2026-03-02"), -1250)};
        store.publishSnapshot(snapshot);
        store.publishPlan(planFor(QStringLiteral("2026-03")));
        ASSERT_TRUE(waitUntil([&] { return visibleCards().size() == 1; }));
    }

    std::vector<QLabel *> visibleCards() const
    {
        std::vector<QLabel *> shown;
        for (QLabel *card : home->findChildren<QLabel *>(QStringLiteral("fakeBillCard")))
            if (card->isVisible())
                shown.push_back(card);
        return shown;
    }
};

TEST_F(MonthSwap, NewBillCardIsShownInPlaceAsTheOldOneGoes)
{
    store.publishPlan(planFor(QStringLiteral("2026-04")));
    const std::vector<QLabel *> shown = visibleCards();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->text(), QStringLiteral("2026-04"));
    EXPECT_GE(shown.front()->height(), 200);
    EXPECT_GT(shown.front()->width(), 600);
}

TEST_F(MonthSwap, HeaderTilesOfTheNewKindOfMonthAreShownAtOnce)
{
    // From the current month to a later one the header builds other tiles.
    store.publishPlan(planFor(QStringLiteral("2026-04")));
    QWidget *figures = home->findChild<QWidget *>(QStringLiteral("headerFigures"));
    ASSERT_NE(figures, nullptr);
    int shown = 0;
    for (FigureTile *tile : figures->findChildren<FigureTile *>()) {
        if (!tile->isVisible())
            continue;
        ++shown;
        EXPECT_GT(tile->width(), 100);
    }
    EXPECT_EQ(shown, 4);
}

} // namespace
