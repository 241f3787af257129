// The insight tiles, cards and panels inside a real home screen, against the
// fake Store: what they show for a past, current and later month, that they
// follow the Store's publishing, and that each panel opens through its route.

#include "figure_tile.h"
#include "home.h"
#include "funding_fixtures.h"
#include "insight_factories.h"
#include "panel_frame.h"
#include "sheet_host.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The day is given to the views through options.today and the snapshot, so the expected texts do
// not depend on the machine's clock.
const QDate today(2026, 11, 10);

// The rent changes only the first row. The summary keeps the figures for a rent of 900 (1,200 +
// 2,000 − 1,050 = 2,150), so a test that passes another rent must not expect the summary to
// follow.
MonthPlan novemberPlan(Pence rent = 90000)
{
    MonthPlan plan = monthPlan("2026-11", {bill(1, rent, {"2026-11-20"}), bill(2, 15000, {"2026-11-21"}),
                                           income(3, 200000, {"2026-11-25"})});
    plan.rows[0].name = QStringLiteral("Rent");
    HouseholdSummary summary;
    summary.ready = true;
    summary.opening = 120000;
    summary.income = 200000;
    summary.bills = 105000;
    summary.closing = 215000;
    summary.top_up = 2500;
    summary.account = QStringLiteral("Joint current");
    plan.household = summary;
    return plan;
}

// Gives each test its own fake Store, settings file and shown Home. A test publishes to the Store,
// lets the event loop turn where widgets are laid out anew, and reads the result back by tile
// title or object name.
class InsightViews : public testing::Test {
protected:
    // The order of these members matters: settings takes its path from dir, and home, declared
    // last, is destroyed first, while the store and settings it was given still exist.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    std::vector<EditTarget> editors;
    std::unique_ptr<Home> home;

    void SetUp() override
    {
        Snapshot snapshot;
        Item pot = billsAccount(5000, QStringLiteral("2026-01-01"), 101);
        pot.name = QStringLiteral("Rent pot");
        // The link to a bill is what makes this account a savings pot. Its £50.00 belongs in the
        // accounts card but not in the Bills account balance.
        pot.funding_bill = 1;
        Item goal = itemOf(QStringLiteral("goal"), 200);
        goal.name = QStringLiteral("Holiday");
        goal.paid = 25000;
        goal.target = 100000;
        snapshot.items = {billsAccount(120000, QStringLiteral("2026-11-10")), pot, billRecord(1),
                          billRecord(2, QStringLiteral("Other bank")), goal};
        // This one transaction makes the household one with statements; a setup button case clears
        // it to get the opposite.
        Transaction spend;
        spend.date = QStringLiteral("2026-11-02");
        spend.amount = -1250;
        snapshot.transactions = {spend};
        snapshot.today = QStringLiteral("2026-11-10");
        // The Store is filled before Home is built, so the first drawing already has a month, its
        // plan and the safety plans to work from.
        store.publishSnapshot(snapshot);
        store.publishMonth(QDate(2026, 11, 1));
        store.publishSafetyPlans({novemberPlan(), monthPlan("2026-12", {bill(1, 90000, {"2026-12-20"})})});
        store.publishPlan(novemberPlan());
        store.publishLoading(false);

        HomeOptions options;
        options.settings = &settings;
        options.today = [] { return today; };
        // A reference into options, so the parts have to be filled in before options is moved into
        // Home.
        HomeFactories &parts = options.parts;
        parts.panel = insightPanel;
        addInsightParts(parts);
        // Takes the place of the real editor: it notes the target in editors for the test to check
        // and returns a plain label as the widget to show.
        parts.editor = [this](PlannerContext &, const EditTarget &target, const QString &, bool) -> QWidget * {
            editors.push_back(target);
            return new QLabel(QStringLiteral("editor"));
        };
        home = std::make_unique<Home>(store, std::move(options));
        home->resize(1280, 900);
        home->show();
        // A fatal failure here keeps the test body from running. The lookups below rely on
        // isVisible, which is false for every widget of a window that is not shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
    }

    void showMonth(const MonthPlan &plan)
    {
        // The month is selected before its plan arrives, so the two agree once both are out. A
        // plan's month reads like "2026-12", and the added day makes it a full ISO date.
        store.publishMonth(QDate::fromString(plan.month + QStringLiteral("-01"), Qt::ISODate));
        store.publishPlan(plan);
        settle();
    }

    // Widgets placed into a shown layout appear on the next turn of the loop.
    static void settle() { QCoreApplication::processEvents(); }

    // The header's own tiles, left to right, by title.
    FigureTileText tileTitled(const QString &title)
    {
        // findChildren returns hidden tiles too, so visibility is checked along with the title.
        for (FigureTile *tile : home->findChildren<FigureTile *>()) {
            if (tile->isVisible() && tile->texts().title == title)
                return tile->texts();
        }
        // ADD_FAILURE does not stop the test. The caller gets an empty text, and its own
        // comparison then fails as well.
        ADD_FAILURE() << "no tile " << title.toStdString();
        return {};
    }

    // Finds the first shown widget of a type and object name, or null if there is none. A null
    // QString matches whatever the name is, which is how the tests find the PanelFrame.
    template <class T>
    T *visible(const QString &name)
    {
        for (T *widget : home->findChildren<T *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
};

TEST_F(InsightViews, CurrentMonthTilesShowTheProjection)
{
    // Rent only: the other bank's 150 does not leave the Bills account. The forecast follows the
    // same rule, 1,200 + 2,000 − 900 = 2,300.
    EXPECT_EQ(tileTitled(QStringLiteral("1 · Bills still to pay")).value, QStringLiteral("£900.00"));
    EXPECT_EQ(tileTitled(QStringLiteral("3 · Month-end forecast")).value, QStringLiteral("£2,300.00"));
    const FigureTileText balance = tileTitled(QStringLiteral("2 · Bills account balance"));
    EXPECT_EQ(balance.value, QStringLiteral("£1,200.00"));
    EXPECT_EQ(balance.detail, QStringLiteral("Statement through Tue 10 Nov 26 · not live banking"));
    auto *weekly = visible<WeeklyHeadline>(QStringLiteral("weeklyHeadline"));
    ASSERT_NE(weekly, nullptr);
    ASSERT_EQ(weekly->weeks().size(), 5u);
    // Index 2 is week 3, the 15th to the 21st. It holds both bills, 900 + 150, because the weekly
    // figures count the other bank's bill too.
    EXPECT_EQ(weekly->weeks()[2].amount, 105000);
    EXPECT_TRUE(weekly->shortfalls().empty());
}

TEST_F(InsightViews, PastMonthBalanceTileNamesItsDate)
{
    // The chosen month is over, but the tile still shows the latest balance, with the date it was
    // taken in November.
    showMonth(monthPlan("2026-10", {bill(1, 90000, {"2026-10-20"})}));
    const FigureTileText balance = tileTitled(QStringLiteral("2 · Latest Bills account balance"));
    EXPECT_EQ(balance.value, QStringLiteral("£1,200.00")) << "the savings pot is not bank money";
    EXPECT_EQ(balance.detail, QStringLiteral("Statement balance · through Tue 10 Nov 26"));
}

TEST_F(InsightViews, LaterMonthTilesShowTheCarryOver)
{
    showMonth(monthPlan("2026-12", {bill(1, 90000, {"2026-12-20"}), income(3, 200000, {"2026-12-25"})}));
    auto *carry = visible<CarryHeadline>(QStringLiteral("selectedPrimaryHeadline"));
    ASSERT_NE(carry, nullptr);
    EXPECT_EQ(carry->balanceText(), QStringLiteral("£1,200.00"));
    // What November leaves: 1,200 + 2,000 − 1,050. The carry-over takes off the other bank's bill
    // as well.
    EXPECT_EQ(carry->carryText(), QStringLiteral("£2,150.00"));
    EXPECT_FALSE(carry->carryShort());
    // Starts from the carry of 2,150, adds December's income of 2,000 and takes off its rent of
    // 900.
    EXPECT_EQ(tileTitled(QStringLiteral("3 · Month-end forecast")).value, QStringLiteral("£3,250.00"));
}

TEST_F(InsightViews, LaterMonthCarryBelowZeroIsShortAndFollowsTheStore)
{
    showMonth(monthPlan("2026-12", {bill(1, 90000, {"2026-12-20"})}));
    auto *carry = visible<CarryHeadline>(QStringLiteral("selectedPrimaryHeadline"));
    ASSERT_NE(carry, nullptr);
    // This month's bills now take one penny more than the balance and income.
    store.publishSafetyPlans({novemberPlan(305001), monthPlan("2026-12", {})});
    // 1,200 + 2,000 − 3,050.01 − 150 = −0.01. The widget found before the publish is read again
    // without a turn of the event loop, so it has to update in place and at once.
    EXPECT_EQ(carry->carryText(), QStringLiteral("-£0.01"));
    EXPECT_TRUE(carry->carryShort());
}

TEST_F(InsightViews, ARefreshedPlanOfTheSameMonthRedrawsEveryFigure)
{
    auto *weekly = visible<WeeklyHeadline>(QStringLiteral("weeklyHeadline"));
    ASSERT_NE(weekly, nullptr);
    // The new rent goes out both as a safety plan and as the selected plan, so figures drawn from
    // either source agree.
    store.publishSafetyPlans({novemberPlan(250000), monthPlan("2026-12", {})});
    store.publishPlan(novemberPlan(250000));
    // Week 3 now takes 2,500 + 150. Against a balance of 1,200 that is 1,450 short, and week 4
    // opens with the same gap. The income of 2,000 closes it, so week 5 is missing from the map.
    EXPECT_EQ(weekly->weeks()[2].amount, 265000);
    // Short from the 20th until the income of the 25th, in week 4.
    EXPECT_EQ(weekly->shortfalls(), (std::map<int, Pence>{{3, 145000}, {4, 145000}}));
    EXPECT_EQ(tileTitled(QStringLiteral("1 · Bills still to pay")).value, QStringLiteral("£2,500.00"));
}

TEST_F(InsightViews, TileClickOpensItsPanel)
{
    QTest::mouseClick(visible<WeeklyHeadline>(QStringLiteral("weeklyHeadline")), Qt::LeftButton);
    ASSERT_TRUE(home->panel().has_value());
    EXPECT_EQ(home->panel()->id, QStringLiteral("weekly-outgoings"));
    EXPECT_NE(visible<QWidget>(QStringLiteral("week3")), nullptr);
}

// One panel route and what must show when it opens. The name becomes part of the test's name, so
// it keeps to letters and digits; the title is read as UTF-8 for its middle dot; the line is the
// object name of a widget inside the panel.
struct PanelCase {
    const char *name;
    const char *id;
    const char *title;
    const char *line;
};

class InsightPanelRoute : public InsightViews, public testing::WithParamInterface<PanelCase> {};

TEST_P(InsightPanelRoute, OpensInThePanelFrame)
{
    const PanelCase &c = GetParam();
    home->openPanel(QString::fromLatin1(c.id));
    auto *frame = visible<PanelFrame>(QString());
    ASSERT_NE(frame, nullptr);
    const QList<QLabel *> labels = frame->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == QString::fromUtf8(c.title); }))
        << c.title;
    // Asks only that the widget exists, not that it is on screen, since a line such as the last
    // week may be scrolled out of sight.
    EXPECT_NE(frame->findChild<QWidget *>(QString::fromLatin1(c.line)), nullptr) << c.line;
}

// All cases run in the current month, November. Two of the routes share a title, so the title
// alone does not tell which of them opened.
const PanelCase panelCases[] = {
    {"MonthFunding", "month-funding", "Month-end forecast · November", "adviceLine"},
    {"MonthlyGap", "monthly-gap", "Month-end forecast · November 2026", "forecastLine"},
    {"SelectedDeposit", "selected-deposit", "Month-end forecast · November 2026", "carryLine"},
    {"WeeklyOutgoings", "weekly-outgoings", "Going out · November 2026", "week5"},
    {"BillInsights", "bill-insights", "Inside your bills · November 2026", "heaviestLine"},
};

INSTANTIATE_TEST_SUITE_P(Ids, InsightPanelRoute, testing::ValuesIn(panelCases),
                         [](const testing::TestParamInfo<PanelCase> &info) { return info.param.name; });

// At the window's minimum size a long week list scrolls inside the sheet;
// the note under it stays below it, never drawn over the last weeks.
TEST_F(InsightViews, GoingOutAtTheMinimumSizeKeepsTheUndatedNoteBelowTheWeeks)
{
    // Fourteen dated bills spread over all five weeks make the list long, and a last one without a
    // date brings out the note. The ids start at 10 to keep clear of bill records 1 and 2.
    std::vector<PlanRow> rows;
    qint64 id = 10;
    for (const char *day : {"01", "02", "03", "08", "09", "10", "15", "16", "17", "22", "23", "24", "29", "30"})
        rows.push_back(bill(id++, 2500, {QStringLiteral("2026-11-") + QLatin1String(day)}));
    rows.push_back(bill(id++, 1500, {}));
    home->resize(1140, 780);
    showMonth(monthPlan("2026-11", rows));
    home->openPanel(QStringLiteral("weekly-outgoings"));
    settle();
    auto *frame = visible<PanelFrame>(QString());
    ASSERT_NE(frame, nullptr);
    auto *note = visible<QLabel>(QStringLiteral("undatedNote"));
    ASSERT_NE(note, nullptr);
    auto *lastWeek = visible<QWidget>(QStringLiteral("week5"));
    ASSERT_NE(lastWeek, nullptr);
    // The week card sits at some depth inside the scrolling area, so the climb goes on until a
    // QScrollArea turns up or the parents run out.
    QWidget *list = lastWeek->parentWidget();
    while (list && !qobject_cast<QScrollArea *>(list))
        list = list->parentWidget();
    ASSERT_NE(list, nullptr);
    // Both rectangles are mapped to the frame, because positions taken from different parents
    // cannot be compared.
    const QRect listShown(list->mapTo(frame, QPoint(0, 0)), list->size());
    const QRect noteShown(note->mapTo(frame, QPoint(0, 0)), note->size());
    EXPECT_LE(listShown.bottom(), noteShown.top()) << "the note is drawn over the week list";
    // The point at y = height lies just past the frame's last row, so a sheet that ends flush with
    // the window still passes.
    EXPECT_LE(frame->mapTo(home.get(), QPoint(0, frame->height())).y(), home->height()) << "the sheet runs off the window";
}

// Tile 2's panel with a long month of unpaid bills in the smallest window:
// the list scrolls inside the sheet, each row whole, and the sheet with its
// buttons stays on the window.
TEST_F(InsightViews, MonthEndListOfTwentyBillsScrollsWithEveryRowWhole)
{
    std::vector<PlanRow> rows;
    // The amounts run from £25.10 to £25.29, all different, so the text in a failure message tells
    // which row it was.
    for (qint64 id = 10; id < 30; ++id)
        rows.push_back(bill(id, 2500 + id, {QStringLiteral("2026-11-25")}));
    const MonthPlan november = monthPlan("2026-11", rows);
    // The month-end panel takes its bills from the safety plans, so publishing the month's plan
    // alone would not fill the list.
    store.publishSafetyPlans({november});
    home->resize(1140, 780);
    showMonth(november);
    home->openPanel(QStringLiteral("month-funding"));
    settle();
    auto *frame = visible<PanelFrame>(QString());
    ASSERT_NE(frame, nullptr);
    auto *box = visible<QWidget>(QStringLiteral("billsList"));
    ASSERT_NE(box, nullptr);

    // The climb stops at the frame: a scrolling area outside the sheet would not prove that the
    // list scrolls inside it.
    QScrollArea *scroll = nullptr;
    for (QWidget *up = box->parentWidget(); up && up != frame && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea *>(up);
    ASSERT_NE(scroll, nullptr) << "the list cannot scroll";

    const QList<QLabel *> values = box->findChildren<QLabel *>(QStringLiteral("value"));
    ASSERT_EQ(values.size(), 20);
    for (QLabel *value : values) {
        QWidget *row = value->parentWidget();
        // A layout short of room squeezes rows below their size hint instead of scrolling, so row
        // and text heights are both checked.
        EXPECT_GE(row->height(), row->sizeHint().height()) << "a squashed row";
        EXPECT_GE(value->height(), value->fontMetrics().height()) << "clipped text";
        // Margins of zero bring in the row and no more. The row is then measured in the viewport's
        // coordinates and has to fit there whole.
        scroll->ensureWidgetVisible(row, 0, 0);
        settle();
        const QRect shown(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << value->text().toStdString() << " cannot be scrolled to";
    }
    const QWidget *done = frame->findChild<QWidget *>(QStringLiteral("primaryButton"));
    EXPECT_LE(done->mapTo(home.get(), QPoint(0, done->height())).y(), home->height()) << "Done is off the window";
    EXPECT_LE(frame->mapTo(home.get(), QPoint(0, frame->height())).y(), home->height()) << "the sheet runs off the window";
}

TEST_F(InsightViews, OpenPanelFollowsTheStore)
{
    home->openPanel(QStringLiteral("month-funding"));
    auto *advice = visible<QLabel>(QStringLiteral("adviceLine"));
    ASSERT_NE(advice, nullptr);
    // The balance of 1,200 covers the rent of 900. The other bank's bill plays no part in this
    // advice.
    EXPECT_EQ(advice->text(), QStringLiteral("You do not need to add money for the remaining planned bills."));
    store.publishSafetyPlans({novemberPlan(250000)});
    settle();
    // The label is looked up again, because redrawing the lines may replace the widget found
    // before.
    advice = visible<QLabel>(QStringLiteral("adviceLine"));
    ASSERT_NE(advice, nullptr);
    // 2,500 − 1,200 = 1,300. The weekly figures for the same plan say 1,450, as they include the
    // other bank's 150.
    EXPECT_EQ(advice->text(), QStringLiteral("Add £1,300.00 by 20 November to cover the remaining bills."));
}

TEST_F(InsightViews, HouseholdCardShowsTheSummaryWithoutCallingATopUpCovered)
{
    auto *card = visible<QWidget>(QStringLiteral("householdAnswer"));
    ASSERT_NE(card, nullptr);
    // The two figures come from the summary's closing and top_up. A closing figure above zero does
    // not cancel the top-up, so both must show.
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("leftFigure"))->text(), QStringLiteral("£2,150.00"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("rightFigure"))->text(), QStringLiteral("Add £25.00"));
    EXPECT_FALSE(card->findChild<QLabel *>(QStringLiteral("dateLine"))->isVisible());
}

// "Setup" marks the setup unfinished only where a setup page then shows; in a
// household with statements it would only be a hidden mark, so it is not offered.
struct SetupButtonCase {
    const char *name;
    bool withTransactions;
    bool offered;
    const char *pageAfterPress;
};

class SetupButton : public InsightViews, public testing::WithParamInterface<SetupButtonCase> {};

TEST_P(SetupButton, IsOfferedOnlyWhereItShowsTheSetup)
{
    const SetupButtonCase &c = GetParam();
    // The setup starts out as done in both cases, so a change after the press can only come from
    // the button.
    home->preferences().setSetupComplete(true);
    // A copy of the published snapshot, changed and published again; everything but the
    // transactions stays as SetUp made it.
    Snapshot snapshot = *store.snapshot();
    if (!c.withTransactions)
        snapshot.transactions.clear();
    store.publishSnapshot(snapshot);
    Q_EMIT home->stateChanged();
    settle();
    ASSERT_EQ(home->page()->objectName(), QStringLiteral("plannerPage"));
    auto *button = home->findChild<QPushButton *>(QStringLiteral("setupButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->isVisible(), c.offered);
    // click() also works on a hidden button, so the case where it is not offered checks that a
    // press leaves the page and the finished setup as they were.
    button->click();
    settle();
    EXPECT_EQ(home->page()->objectName(), QString::fromLatin1(c.pageAfterPress));
    // Where the button is offered, the press has to mark the setup unfinished; otherwise the mark
    // set above has to survive.
    EXPECT_EQ(home->setupComplete(), !c.offered);
}

const SetupButtonCase setupButtonCases[] = {
    {"HouseholdWithStatements", true, false, "plannerPage"},
    {"HouseholdWithoutStatements", false, true, "manualSetupPage"},
};

INSTANTIATE_TEST_SUITE_P(InsightViews, SetupButton, testing::ValuesIn(setupButtonCases),
                         [](const testing::TestParamInfo<SetupButtonCase> &info) { return info.param.name; });

TEST_F(InsightViews, AccountsCardListsEveryAccountAndOpensTheEditor)
{
    auto *card = visible<QWidget>(QStringLiteral("accountsCard"));
    ASSERT_NE(card, nullptr);
    const QList<QPushButton *> rows = card->findChildren<QPushButton *>(QStringLiteral("accountRow"));
    ASSERT_EQ(rows.size(), 2) << "the savings pot is listed too";
    // The second row is the pot, account 101, so the editor must receive the account of the row
    // pressed and not simply the first.
    QTest::mouseClick(rows[1], Qt::LeftButton);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].item.id, 101);

    // With no items left the card must still offer to add an account. The editor then gets a new
    // one whose balance is dated today.
    Snapshot empty = *store.snapshot();
    empty.items.clear();
    store.publishSnapshot(empty);
    auto *add = card->findChild<QPushButton *>(QStringLiteral("addAccountButton"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(editors.size(), 2u);
    EXPECT_EQ(editors[1].id(), QStringLiteral("new-account"));
    EXPECT_EQ(editors[1].item.balance_date, QStringLiteral("2026-11-10"));
    EXPECT_EQ(editors[1].item.name, QString(QLatin1String("")));
}

TEST_F(InsightViews, SavingsCardShowsProgressAndAddsGoals)
{
    auto *card = visible<QWidget>(QStringLiteral("savingsCard"));
    ASSERT_NE(card, nullptr);
    auto *bar = card->findChild<ProgressLine *>(QStringLiteral("goalProgress"));
    ASSERT_NE(bar, nullptr);
    // 25,000 of 100,000 pence paid.
    EXPECT_DOUBLE_EQ(bar->fraction(), 0.25);
    QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("addGoalButton")), Qt::LeftButton);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].id(), QStringLiteral("new-goal"));
}

} // namespace
