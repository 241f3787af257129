// The example preview's ledger is the planner's own: given the example's
// records, the planner's ledger card lists the same rows with the same
// figures and the same totals, and the example keeps its own words on them.

#include "bill_row.h"
#include "category_heading.h"
#include "example_ledger_rows.h"
#include "example_preview.h"
#include "fake_store.h"
#include "fake_planner_context.h"
#include "ledger_card.h"
#include "ledger_state.h"
#include "ledger_total_row.h"
#include "qt_print.h"

#include <QApplication>
#include <QHelpEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// The bill rows of a ledger in the order it lists them.
std::vector<const BillRow *> billRows(const QWidget &ledger)
{
    // Rows without a bill are left out, and so are hidden ones. isVisibleTo(window) asks whether
    // the row would show once its window does, so it also works for the planner's card, which the
    // test never shows.
    std::vector<const BillRow *> rows;
    for (const BillRow *row : ledger.findChildren<BillRow *>()) {
        if (row->model().bill && row->isVisibleTo(ledger.window()))
            rows.push_back(row);
    }
    return rows;
}

// Keyed by the row's title so that two ledgers can be compared whatever order their totals stand
// in. Should a title occur twice in one ledger, the later row's figures replace the earlier ones.
std::map<QString, LedgerTotals> totalRows(const QWidget &ledger)
{
    std::map<QString, LedgerTotals> totals;
    for (const LedgerTotalRow *row : ledger.findChildren<LedgerTotalRow *>())
        totals[row->title()] = row->totals();
    return totals;
}

// A total matches only if both its value and its partial flag do. `what` names the title and
// column in the failure message, as one helper serves every figure.
void expectSameFigure(const TotalFigure &example, const TotalFigure &planner, const std::string &what)
{
    EXPECT_EQ(example.value, planner.value) << what;
    EXPECT_EQ(example.partial, planner.partial) << what;
}

// The parameter is the month's index, from 0 to exampleMonthCount - 1.
class ExampleAndPlannerLedgers : public testing::TestWithParam<int> {};

TEST_P(ExampleAndPlannerLedgers, ListTheSameRowsFiguresAndTotals)
{
    const ExampleMonth month(GetParam());
    const ExampleRecords records = exampleRecords(month);

    // The preferences live in a temporary directory, so saved ledger settings of whoever runs the
    // test cannot change the rows. The directory is declared before the settings and so outlives
    // them, and the settings outlive the card whose state uses them.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    FakeStore store;
    // The store is filled, and its loading flag cleared, before the context and the card are built
    // on it.
    store.publishMonth(records.month);
    store.publishSnapshot(records.snapshot);
    store.publishPlan(records.plan);
    store.publishLoading(false);
    FakePlannerContext context(store, records.month);
    LedgerCardOptions options;
    // Today is the records' own month rather than the clock's, so the result does not depend on
    // the day of the run. Both lambdas hold `records` by reference, which must therefore outlive
    // the card.
    options.today = [&records] { return records.month; };
    options.insights = [&records](const PlannerContext &, QDate) { return records.insights; };
    LedgerCard planner(context, std::make_shared<LedgerState>(settings), records.plan, std::move(options));

    ExamplePreview example;
    // The preview must be moved to the month the planner was given before the rows of either are
    // collected.
    example.changeMonth(month.index());

    const std::vector<const BillRow *> plannerRows = billRows(planner);
    const std::vector<const BillRow *> exampleRows = billRows(example);
    // The count is checked against the plan first, so two equally empty ledgers cannot pass. The
    // second check makes the shared index in the loop below valid for both lists.
    ASSERT_EQ(exampleRows.size(), month.plan().bills.size());
    ASSERT_EQ(exampleRows.size(), plannerRows.size());
    for (std::size_t i = 0; i < exampleRows.size(); ++i) {
        const BillRowModel &ours = exampleRows[i]->model();
        const BillRowModel &theirs = plannerRows[i]->model();
        const std::string name = ours.row.name.toStdString();
        // Rows are paired by position, so this comparison of ids is also the check of their order.
        // It reports the index, as the name is the example's alone and may not be the planner's.
        EXPECT_EQ(ours.row.id, theirs.row.id) << i;
        EXPECT_EQ(ours.category, theirs.category) << name;
        EXPECT_EQ(ours.row.dates, theirs.row.dates) << name;
        EXPECT_EQ(ours.row.planned, theirs.row.planned) << name;
        EXPECT_EQ(ours.row.paid, theirs.row.paid) << name;
        EXPECT_EQ(ours.row.left, theirs.row.left) << name;
        // "Left to pay": the overall balance of the annual bill and the old
        // energy balance.
        EXPECT_EQ(ours.remaining, theirs.remaining) << name;
        EXPECT_EQ(ours.shortfall, theirs.shortfall) << name;
        EXPECT_EQ(ours.subtitle, theirs.subtitle) << name;
        EXPECT_EQ(ours.chip.tick, theirs.chip.tick) << name;
    }

    const std::map<QString, LedgerTotals> plannerTotals = totalRows(planner);
    const std::map<QString, LedgerTotals> exampleTotals = totalRows(example);
    // Without this, an empty map would skip the loop and the test would pass with no total
    // compared.
    ASSERT_TRUE(exampleTotals.count(QStringLiteral("Total outgoings")));
    for (const auto &[title, figures] : exampleTotals) {
        ASSERT_TRUE(plannerTotals.count(title)) << title.toStdString();
        // at() throws on a title that is not there, so the assertion above has to come first.
        const LedgerTotals &theirs = plannerTotals.at(title);
        expectSameFigure(figures.due, theirs.due, title.toStdString() + " due");
        expectSameFigure(figures.recorded, theirs.recorded, title.toStdString() + " recorded");
        expectSameFigure(figures.stillToPay, theirs.stillToPay, title.toStdString() + " still to pay");
        expectSameFigure(figures.instalmentsLeft, theirs.instalmentsLeft, title.toStdString() + " instalments left");
    }
}

INSTANTIATE_TEST_SUITE_P(Months, ExampleAndPlannerLedgers, testing::Range(0, exampleMonthCount),
                         [](const auto &info) -> std::string {
                             // The suffix must be unique within the suite and made of letters,
                             // digits or underscores, so month names have to differ in their first
                             // three letters, as "Jun" and "Jul" do.
                             return ExampleMonth(info.param).monthName().toStdString().substr(0, 3);
                         });

// The example's words stand on the ledger's rows: its status word in the
// chip, in the chip's colours for the bill's state, its own symbol and its
// help texts.
TEST(ExampleRows, CarryTheExampleWordsInTheLedgersChipColours)
{
    struct Case {
        int month;
        const char *bill;
        const char *word;
        StatusGroup group;
        bool tick;
        // In pence, so 2000 is £20.00. Empty means the row must carry no shortfall at all, which
        // is not the same as one of 0.
        std::optional<Pence> shortfall;
        const char *symbol;
    };
    const Case cases[] = {
        {1, "Mortgage or rent", "Paid", StatusGroup::Settled, true, std::nullopt, "house.fill"},
        {1, "Energy", "Funding needed", StatusGroup::Shortfall, false, 2000, "bolt.fill"},
        {1, "Broadband", "Check payment", StatusGroup::Shortfall, false, 8500, "wifi"},
        {1, "Energy · old balance", "Funding needed", StatusGroup::Shortfall, false, 20000,
         "arrow.uturn.backward.circle.fill"},
        {2, "Council tax", "Upcoming", StatusGroup::Waiting, false, std::nullopt, "building.columns.fill"},
        {0, "One-off moving costs", "Paid", StatusGroup::Settled, true, std::nullopt, "shippingbox.fill"},
    };
    for (const Case &c : cases) {
        const ExampleMonth month(c.month);
        const ExampleRecords records = exampleRecords(month);
        // The bill is looked up by name as UTF-8, since "Energy · old balance" holds a character
        // outside ASCII.
        const auto row = std::find_if(records.plan.rows.begin(), records.plan.rows.end(),
                                      [&](const PlanRow &r) { return r.name == QString::fromUtf8(c.bill); });
        // A fatal check, as the iterator is dereferenced on the next line. The same goes for the
        // null check on `bill` below.
        ASSERT_NE(row, records.plan.rows.end()) << c.bill;
        const ExampleBill *bill = exampleBillOf(month, *row);
        ASSERT_NE(bill, nullptr) << c.bill;
        const BillRowModel model = exampleRowModel(month, records, *row, bill->category());
        EXPECT_EQ(model.chip.text, QString::fromUtf8(c.word)) << c.bill;
        EXPECT_EQ(model.chip.group, c.group) << c.bill;
        EXPECT_EQ(model.chip.tick, c.tick) << c.bill;
        EXPECT_EQ(model.shortfall, c.shortfall) << c.bill;
        EXPECT_EQ(model.symbol, QString::fromUtf8(c.symbol)) << c.bill;
        EXPECT_EQ(model.subtitle, QStringLiteral("Example bank · ") + bill->method()) << c.bill;
        EXPECT_TRUE(model.quietSubtitle) << c.bill;
        EXPECT_FALSE(model.nextDue) << c.bill;
        // The help texts are compared with the functions that word them, not with literals, so
        // rewording one needs no change here, while a text put in the wrong field fails.
        EXPECT_EQ(model.chipHelp, exampleStatusHelp(month, *bill)) << c.bill;
        EXPECT_EQ(model.remainingHelp, exampleOverallHelp(month, *bill)) << c.bill;
        EXPECT_EQ(model.accessibleName, exampleRowDescription(month, *bill)) << c.bill;
    }
}

// The worst shortfall of the month is the amount the forecast story asks to
// add; a month that never dips has none.
TEST(ExampleRows, ShortfallsGrowToTheMonthsDipAndOnlyForBillsAtRisk)
{
    for (int m = 0; m < exampleMonthCount; ++m) {
        const ExampleMonth month(m);
        Pence worst = 0;
        for (const ExampleBill &bill : month.plan().bills) {
            // This holds both ways: a bill at risk must have an amount, and a bill not at risk
            // must have none.
            EXPECT_EQ(month.shortfall(bill).has_value(), month.isAtRisk(bill)) << m << " " << bill.id.toStdString();
            // A bill without a shortfall counts as 0, so shortfalls of 2000, none and 8500 give
            // 8500, and a month without any gives 0.
            worst = std::max(worst, month.shortfall(bill).value_or(0));
        }
        EXPECT_EQ(worst, month.plan().shortfall) << m;
    }
}

// Asks for help as a hovering pointer would. sendEvent returns only after the widget has handled
// the event, so the tip can be read at once; with no tip showing, the result is empty.
QString helpAt(QWidget *widget, QPoint at)
{
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

class ExampleLedgerView : public testing::Test {
protected:
    ExampleLedgerView()
    {
        // Size, show and event processing come in this order so that the rows are laid out before
        // a test takes positions from their width and height.
        preview.resize(ExamplePreview::sheetWidth, ExamplePreview::sheetHeight);
        preview.show();
        QCoreApplication::processEvents();
    }

    BillRow *row(const QString &bill) const
    {
        // Finds the row by object name, such as "billRowButton_Energy", and gives null if there is
        // none, so callers assert on it first.
        return preview.findChild<BillRow *>(QStringLiteral("billRowButton_") + bill);
    }

    ExamplePreview preview;
};

TEST_F(ExampleLedgerView, TakesNoDraggedBillAndADragOpensNothing)
{
    // Qt hands no drag to a widget that does not take drops.
    for (BillRow *line : preview.findChildren<BillRow *>())
        EXPECT_FALSE(line->acceptDrops()) << line->objectName().toStdString();
    for (CategoryHeading *heading : preview.findChildren<CategoryHeading *>())
        EXPECT_FALSE(heading->acceptDrops()) << heading->category().toStdString();

    BillRow *energy = row(QStringLiteral("Energy"));
    ASSERT_NE(energy, nullptr);
    // The signal is emitted directly, with no mouse movement to imitate. Events are then processed
    // so that a queued reaction would have happened before the checks.
    Q_EMIT energy->dragRequested(energy->billId());
    QCoreApplication::processEvents();
    EXPECT_FALSE(preview.expanded());
    EXPECT_FALSE(preview.exploredBill());
}

TEST_F(ExampleLedgerView, StatusAndOverallCellsExplainThemselves)
{
    BillRow *energy = row(QStringLiteral("Energy"));
    ASSERT_NE(energy, nullptr);
    const int middle = energy->height() / 2;
    // The chip is the last 140 points; the overall cell the 115 before it.
    EXPECT_EQ(helpAt(energy, QPoint(energy->width() - 70, middle)),
              "The projected balance falls below zero before this payment unless money is added.");
    BillRow *councilTax = row(QStringLiteral("Council tax"));
    ASSERT_NE(councilTax, nullptr);
    // Counted from the right edge: 2, the chip's 140 and a gap of 8 make 150, where the 115 wide
    // overall cell ends. Another 57 is about half of it, so the point lies 207 in, near the cell's
    // middle.
    EXPECT_EQ(helpAt(councilTax, QPoint(councilTax->width() - 2 - 140 - 8 - 57, middle)),
              "Annual bill £1,500 less recorded payments. Different from this month’s remaining payment.");
    EXPECT_EQ(helpAt(councilTax, QPoint(40, middle)),
              "Payment day 5: money is expected to leave the bank on this day of the example month.");
}

} // namespace
