// After a statement import, the money figures it changed roll once its
// feedback is released, wherever they are shown: the header's tiles, the
// ledger's cells and its totals. Figures it left alone stay still. Driven
// through a whole home screen with the insight tiles and the ledger.

#include "fake_store.h"
#include "event_waits.h"
#include "figure_tile.h"
#include "home.h"
#include "import_figure.h"
#include "insight_factories.h"
#include "ledger_card.h"
#include "ledger_fixtures.h"
#include "ledger_state.h"
#include "ledger_total_row.h"
#include "motion.h"

#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Serves as the clock handed to the home screen and has to agree with the snapshot's own today and
// with the published November plan.
const QDate today(2026, 11, 10);

// The household's records; the import adds the rent's payment.
Snapshot household(bool rentPaid)
{
    Snapshot snapshot;
    Transaction shop;
    shop.date = QStringLiteral("2026-11-02");
    shop.amount = -1250;
    snapshot.transactions = {shop};
    // Adding this payment does not by itself mark the rent as paid. The paid figures come from
    // november(), so both functions must be given the same flag.
    if (rentPaid) {
        Transaction rent;
        rent.date = QStringLiteral("2026-11-09");
        rent.amount = -90000;
        snapshot.transactions.push_back(rent);
    }
    // The account is the same before and after the import, which is what keeps the balance tile
    // still.
    Item account = itemOf(QStringLiteral("account"), 100, QStringLiteral("Joint current"));
    account.balance = 320000;
    account.balance_date = QStringLiteral("2026-11-08");
    account.is_primary = true;
    snapshot.items = {account, billRecord(1, QStringLiteral("Rent"), QStringLiteral("Household")),
                      billRecord(2, QStringLiteral("Water"), QStringLiteral("Household"))};
    snapshot.today = QStringLiteral("2026-11-10");
    return snapshot;
}

// November's plan; after the import the rent shows as paid.
MonthPlan november(bool rentPaid)
{
    // The import moves the rent's 90000 from the left figure to the paid one while the planned
    // amount stays. Over both rows the paid sum goes from 0 to 90000, and the due sum stays at
    // 94500.
    MonthPlan plan;
    plan.month = QStringLiteral("2026-11");
    plan.rows = {planRow(1, QStringLiteral("bill"), QStringLiteral("Rent"), {"2026-11-20"}, 90000,
                         rentPaid ? 90000 : 0, rentPaid ? 0 : 90000),
                 planRow(2, QStringLiteral("bill"), QStringLiteral("Water"), {"2026-11-21"}, 4500, 0, 4500)};
    return plan;
}

// Declared early because RollCase takes a function on the fixture, while the fixture in turn needs
// RollCase as its parameter type.
class ImportRoll;

// Where a figure is shown: the widget that paints it and its roll.
struct Place {
    QWidget *widget = nullptr;
    // Not owned. Stays null when no roll is found for the figure, which the test reports before
    // using it.
    const FigureRoll *roll = nullptr;
};

struct RollCase {
    const char *name;
    std::function<Place(ImportRoll &)> find;
    bool changed;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as RollCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const RollCase &c, std::ostream *out) { *out << c.name; }

class ImportRoll : public testing::TestWithParam<RollCase> {
public:
    // The order of these members matters: they are destroyed from the last to the first, so the
    // home screen goes before the Store and settings it was given, and the settings before the
    // folder that holds their file.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    std::unique_ptr<Home> home;

    void SetUp() override
    {
        // Shortens the animations so that waiting for a roll is quick. The scale is set outside
        // the fixture, so TearDown() has to put it back for tests that run later.
        setAnimationTimeScale(0.05);
        // The unpaid figures are in the Store before the screen exists, so they are its starting
        // point and not a change to roll.
        publish(false);
        store.publishMonth(QDate(2026, 11, 1));
        store.publishLoading(false);
        HomeOptions options;
        options.settings = &settings;
        options.today = [] { return today; };
        addInsightParts(options.parts);
        options.parts.billCard = ledgerBillCards(std::make_shared<LedgerState>(settings));
        home = std::make_unique<Home>(store, std::move(options));
        home->resize(1280, 900);
        home->show();
        // The finders below skip hidden widgets and the glow is read from painted pixels, so the
        // window has to be on show first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
        settle();
    }

    void TearDown() override { setAnimationTimeScale(1.0); }

    // Snapshot and plans must carry the same flag, or the header and ledger would show different
    // states. December has no rows.
    void publish(bool rentPaid)
    {
        store.publishSnapshot(household(rentPaid));
        MonthPlan december;
        december.month = QStringLiteral("2026-12");
        store.publishSafetyPlans({november(rentPaid), december});
        store.publishPlan(november(rentPaid));
    }

    // The ledger draws on the next turn of the loop after the Store publishes.
    static void settle()
    {
        // More than one pass, so that work queued during one turn also gets its chance to run.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    FigureTile *tileTitled(const QString &title) const
    {
        for (FigureTile *tile : home->findChildren<FigureTile *>()) {
            if (tile->isVisible() && tile->texts().title == title)
                return tile;
        }
        return nullptr;
    }

    LedgerCard *ledger() const
    {
        for (LedgerCard *card : home->findChildren<LedgerCard *>()) {
            if (card->isVisible())
                return card;
        }
        // Marks the test as failed but does not stop it. The caller returns an empty Place, and
        // the null check in the test body ends it there.
        ADD_FAILURE() << "no ledger on show";
        return nullptr;
    }

    Place tile(const QString &title) const
    {
        FigureTile *found = tileTitled(title);
        return {found, found ? &found->valueRoll() : nullptr};
    }

    // The widget and its roll come from different places: the row is found among the ledger's
    // children, the roll in the ledger's figureRolls() under a key made of the bill's id and the
    // column.
    Place cell(qint64 id, const QString &column) const
    {
        if (!ledger())
            return {};
        for (BillRow *row : ledger()->findChildren<BillRow *>()) {
            if (row->isVisible() && row->billId() == id)
                return {row, ledger()->figureRolls().find(BillRow::figureKey(id, column))};
        }
        return {};
    }

    // The title picks the row and the caption picks one figure within it, so two captions can
    // share a widget and still have separate rolls.
    Place total(const QString &title, const QString &caption) const
    {
        if (!ledger())
            return {};
        for (LedgerTotalRow *row : ledger()->findChildren<LedgerTotalRow *>()) {
            if (row->isVisible() && row->title() == title)
                return {row, ledger()->figureRolls().find(LedgerTotalRow::figureKey(title, caption))};
        }
        return {};
    }
};

// Pixels of the gold glow behind a figure, over white or a light wash.
int goldPixels(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // White and grey have equal channels and never count. A pixel of (255, 240, 200) does,
            // with red 55 and green 40 above blue.
            if (c.red() > 200 && c.red() - c.blue() > 35 && c.green() - c.blue() > 20)
                ++count;
        }
    }
    return count;
}

TEST_P(ImportRoll, AChangedFigureRollsOnceWhenTheFeedbackIsReleased)
{
    const RollCase &row = GetParam();
    // The hold has to be in place before the new figures are published, otherwise they could roll
    // at once.
    store.publishImportFeedbackPending(true);
    publish(true);
    settle();
    // Looked up only after the ledger has redrawn, so the widget is one that shows the new
    // figures.
    const Place place = row.find(*this);
    ASSERT_NE(place.widget, nullptr);
    ASSERT_NE(place.roll, nullptr);
    EXPECT_FALSE(place.roll->rolling()) << "nothing rolls while the import's notice is up";
    QSignalSpy finished(place.roll, &FigureRoll::rollFinished);
    // A baseline taken before the release, so warm colours already in the widget are not mistaken
    // for the glow.
    const int goldBefore = goldPixels(place.widget);

    store.publishImportFeedbackPending(false);
    // Checked without running the event loop in between, so the roll has to start within the
    // publishing call itself.
    EXPECT_EQ(place.roll->rolling(), row.changed);
    // (A still figure may share its widget with one that glows.)
    if (row.changed) {
        EXPECT_GT(goldPixels(place.widget) - goldBefore, 30) << "the glow is drawn behind the figure";
    }
    // For a figure that was left alone this returns straight away, and the finish count then has
    // to be 0.
    ASSERT_TRUE(waitUntil([&] { return !place.roll->rolling(); }));
    EXPECT_EQ(finished.count(), row.changed ? 1 : 0);

    // Once settled it stays still: a later import that changed nothing
    // rolls nothing.
    store.publishImportFeedbackPending(true);
    store.publishImportFeedbackPending(false);
    EXPECT_FALSE(place.roll->rolling());
}

INSTANTIATE_TEST_SUITE_P(
    Places, ImportRoll,
    testing::Values(
        RollCase{"HeaderTileChanged", [](ImportRoll &t) { return t.tile(QStringLiteral("1 · Bills still to pay")); },
                 true},
        RollCase{"BalanceTileUnchanged",
                 [](ImportRoll &t) { return t.tile(QStringLiteral("2 · Bills account balance")); }, false},
        RollCase{"LedgerCellChanged", [](ImportRoll &t) { return t.cell(1, QStringLiteral("Paid")); }, true},
        RollCase{"LedgerCellUnchanged", [](ImportRoll &t) { return t.cell(2, QStringLiteral("Due")); }, false},
        RollCase{"LedgerTotalChanged",
                 [](ImportRoll &t) { return t.total(QStringLiteral("Total outgoings"), QStringLiteral("Recorded")); },
                 true},
        RollCase{"LedgerTotalUnchanged",
                 [](ImportRoll &t) { return t.total(QStringLiteral("Total outgoings"), QStringLiteral("Due")); },
                 false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
