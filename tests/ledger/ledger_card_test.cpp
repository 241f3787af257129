/*
 * Drives the ledger card as a user would, with clicks, key presses and drag events sent to its
 * widgets, then checks the rows shown, the records saved and the choices kept. The records of
 * household() and the plan of march() are published to a fake store, from which a card is built.
 * Choices such as the filter, the open bill and the user's order live in a LedgerState outside the
 * card, backed by a settings file, so they can outlive both. A test that needs other records or
 * another state sets them before makeCard(). The tests at the end do without the fixture: one
 * holds saves open to overlap two moves, the other lays out a details panel alone.
 */
#include "bill_details_panel.h"
#include "category_heading.h"
#include "event_waits.h"
#include "fake_planner_context.h"
#include "fake_store.h"
#include "held_store.h"
#include "ledger_card.h"
#include "ledger_fixtures.h"
#include "ledger_state.h"
#include "pill_button.h"
#include "records_json.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Pinned so that due dates fall on both sides of it: in march() rent is already past and water is
// two days ahead.
const QDate today(2026, 3, 10);

// A March household: rent and water (Household), a car tax bill
// (Transport), Netflix (a subscription), a bill without a record and
// a salary.
Snapshot household()
{
    Snapshot snapshot;
    snapshot.today = QStringLiteral("2026-03-10");
    Item rent = billRecord(1, QStringLiteral("Rent"), QStringLiteral("Household"));
    rent.supplier_reference = QStringLiteral("LET-7");
    rent.monthly_amounts = QMap<QString, Pence>{{"2026-01", 90000}};
    rent.document_paths = QStringList{"bill-documents/abc-lease.pdf"};
    Item water = billRecord(2, QStringLiteral("Water"));
    Item car = billRecord(3, QStringLiteral("Car Tax"));
    Item netflix = billRecord(4, QStringLiteral("Netflix"));
    Item salary = record(10, QStringLiteral("income"), QStringLiteral("Salary"));
    // Tests pick records by position: the drop test takes items[1] as water. Keep the order when
    // adding a record.
    snapshot.items = {rent, water, car, netflix, salary};
    return snapshot;
}

MonthPlan march()
{
    MonthPlan plan;
    plan.month = QStringLiteral("2026-03");
    // The rows are not in date order: Car Tax (20th) stands before Netflix (15th), and Orphan
    // (2nd) comes after both. By date the bills run 1, 9, 2, 4, 3, the order from which the drag
    // tests work out their results. Id 9 has no record in household().
    plan.rows = {billRow(1, "Rent", {"2026-03-01"}), billRow(2, "Water", {"2026-03-12"}),
                 billRow(3, "Car Tax", {"2026-03-20"}), billRow(4, "Netflix", {"2026-03-15"}),
                 billRow(9, "Orphan", {"2026-03-02"}), planRow(10, "income", "Salary", {"2026-03-25"})};
    return plan;
}

// A redraw leaves the old rows hidden until control returns to the event
// loop; only the shown ones count.
const QWidget *visibleSections(const QWidget &card)
{
    for (const QWidget *sections : card.findChildren<QWidget *>(QStringLiteral("ledgerSections"))) {
        if (!sections->isHidden())
            return sections;
    }
    // No block of sections is on show; shownRows() turns this into an empty list.
    return nullptr;
}

// Gives the ids of income rows as well as bills, so the salary, id 10, ends the lists that tests
// expect.
std::vector<qint64> shownRows(const QWidget &card)
{
    std::vector<qint64> ids;
    const QWidget *sections = visibleSections(card);
    if (!sections)
        return ids;
    // Children come in layout order: the order the ledger lists them.
    for (const BillRow *row : sections->findChildren<BillRow *>(QString(), Qt::FindDirectChildrenOnly))
        ids.push_back(row->billId());
    return ids;
}

QStringList headings(const QWidget &card)
{
    QStringList titles;
    const QWidget *sections = visibleSections(card);
    // Headings are collected by type at any depth, and a category without bills has one only while
    // a drag is on.
    for (const CategoryHeading *heading : sections->findChildren<CategoryHeading *>())
        titles.append(heading->category());
    return titles;
}

// Qt hands a drop to the widget that took the drag's entry, so a drop
// enters first, as a real one does.
void drop(QWidget *target, const QString &text)
{
    // The events only point to this data, so it has to outlive both. It does, since sendEvent
    // returns after the target has handled the event.
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

bool acceptsDragOf(QWidget *target, const QString &text)
{
    QMimeData data;
    data.setText(text);
    QDragEnterEvent event(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starts the event off as refused, so a true result can come only from a handler that accepted
    // it.
    event.ignore();
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

// Gives each test its own store, settings file and ledger state, but no card: a test calls
// makeCard() once its data is as it wants it. The members are declared in order of need, since C++
// destroys them in reverse.
class LedgerCardView : public testing::Test {
protected:
    // Declared first and so removed last, after the settings object that writes its file here.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    FakeStore store;
    FakePlannerContext context{store, today};
    // Shared with the card, so a test can read here what a click changed and can set a state
    // before the card exists.
    std::shared_ptr<LedgerState> ledger;
    // Declared after the ledger, context and store, so that the card goes before the things it was
    // built on.
    std::unique_ptr<LedgerCard> card;
    // An alias of the context's own list, so it must stay below context, as must panelsOpened.
    std::vector<EditTarget> &editorsOpened = context.editorsOpened;
    QStringList &panelsOpened = context.panelsOpened;
    // Filled by the openDocument callback that makeCard() installs; no document is really opened.
    QStringList documentsOpened;

    void SetUp() override
    {
        // Month, records and plan all describe March 2026. The plan has to be published before
        // makeCard(), which dereferences store.plan().
        store.publishMonth(QDate(2026, 3, 1));
        store.publishSnapshot(household());
        store.publishPlan(march());
        store.publishLoading(false);
        makeLedger();
    }

    // The ledger's state as a restart of the application finds it.
    void makeLedger()
    {
        // The card goes first because it shares the old state. What the new state knows can then
        // come only from the settings file.
        card.reset();
        ledger = std::make_shared<LedgerState>(settings);
    }

    // Builds the card on the ledger and plan as they stand now, replacing any earlier card. It
    // returns only after the window is exposed, because child() finds visible widgets alone.
    LedgerCard &makeCard()
    {
        LedgerCardOptions options;
        options.today = [] { return today; };
        // Fixed insights in place of computed ones: bill 3 is short by 4200 pence, bill 2 needs
        // checking, and a due date is simply prefixed with "soon". The tests look for exactly
        // these marks.
        options.insights = [](const PlannerContext &, QDate) {
            LedgerInsights insights;
            insights.shortfalls.insert(3, 4200);
            insights.needsChecking = [](const PlanRow &row) { return row.id == 2; };
            insights.dueSoonLabel = [](const QString &date) -> QString { return QStringLiteral("soon ") + date; };
            return insights;
        };
        options.openDocument = [this](const QString &path) { documentsOpened.append(path); };
        card = std::make_unique<LedgerCard>(context, ledger, *store.plan(), std::move(options));
        card->resize(1200, 900);
        card->show();
        // EXPECT rather than ASSERT, since a failed ASSERT returns without a value and this method
        // has to return a card.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(card.get()));
        return *card;
    }

    // Returns the first visible widget with this object name and, if a property is named, this
    // value of it. Skipping hidden widgets passes over rows left behind by a redraw. QVariant
    // compares numbers by value, so a plain 3 matches a wider integer id. Null means nothing
    // matched, which tests also use to prove that something is absent.
    template <class T = QWidget>
    T *child(const QString &name, const QString &property = QString(), const QVariant &value = QVariant())
    {
        for (T *widget : card->findChildren<T *>(name)) {
            if (widget->isVisible() && (property.isEmpty() || widget->property(property.toUtf8()) == value))
                return widget;
        }
        return nullptr;
    }
};

TEST_F(LedgerCardView, FiltersListTheirBillsAndEachButtonCountsItsOwn)
{
    makeCard();
    // By category, then date; the bill without a record is in no group.
    EXPECT_EQ(shownRows(*card), (std::vector<qint64>{1, 2, 3, 4, 10}));
    EXPECT_EQ(child<PillButton>("allBillsFilter")->text(), QStringLiteral("All bills  5"));
    EXPECT_EQ(child<PillButton>("needsCheckingFilter")->text(), QStringLiteral("Needs checking  1"));
    EXPECT_EQ(child<PillButton>("subscriptionsFilter")->text(), QStringLiteral("Subscriptions  1"));

    QTest::mouseClick(child<PillButton>("subscriptionsFilter"), Qt::LeftButton);
    // The salary stays listed under a filter although the button does not count it: two rows here,
    // yet the button says 1.
    EXPECT_EQ(shownRows(*card), (std::vector<qint64>{4, 10}));
    EXPECT_TRUE(child<PillButton>("subscriptionsFilter")->selected());
    // Choosing one filter leaves the count on another button as it was.
    EXPECT_EQ(child<PillButton>("allBillsFilter")->text(), QStringLiteral("All bills  5"));
    EXPECT_NE(child("ledgerTotal", "title", QStringLiteral("Filtered outgoings")), nullptr);

    QTest::mouseClick(child<PillButton>("needsCheckingFilter"), Qt::LeftButton);
    EXPECT_EQ(shownRows(*card), (std::vector<qint64>{2, 10}));
    // The state keeps the filter's name without the count shown on the button.
    EXPECT_EQ(ledger->billFilter, QStringLiteral("Needs checking"));
}

TEST_F(LedgerCardView, RowsCarryTheShortfallAndNextDueMarks)
{
    makeCard();
    const BillRow *car = child<BillRow>("billRow", "billId", 3);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->model().chip.text, QStringLiteral("Insufficient funds"));
    // The 4200 pence set in makeCard() are read out as pounds. Only the end of the name is
    // compared, so the wording before it may change.
    EXPECT_TRUE(car->accessibleName().endsWith(QStringLiteral(". Insufficient funds, projected shortfall £42.00")));
    // Today is the 10th: rent (1st) has passed, water (12th) is next.
    EXPECT_FALSE(child<BillRow>("billRow", "billId", 1)->model().nextDue);
    const BillRow *water = child<BillRow>("billRow", "billId", 2);
    EXPECT_TRUE(water->model().nextDue);
    // The last part is what dueSoonLabel returned for water's date, which shows that the card
    // passes the date through the callback.
    EXPECT_EQ(water->model().tileHelp, QStringLiteral("Next unpaid bill in this category \u00b7 soon 2026-03-12"));
}

TEST_F(LedgerCardView, TappingARowOpensItsDetailsAndTheEditor)
{
    makeCard();
    // A click can redraw the ledger, so rows are looked up again for every click instead of being
    // kept in a variable.
    QTest::mouseClick(child<BillRow>("billRow", "billId", 1), Qt::LeftButton);
    EXPECT_EQ(ledger->expandedBill, 1);
    QWidget *details = child("billDetails");
    ASSERT_NE(details, nullptr);
    QTest::mouseClick(details->findChild<QWidget *>("documentButton"), Qt::LeftButton);
    EXPECT_EQ(documentsOpened, QStringList{"bill-documents/abc-lease.pdf"});
    QTest::mouseClick(details->findChild<QWidget *>("editBillButton"), Qt::LeftButton);
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(editorsOpened.size(), 1u);
    EXPECT_EQ(editorsOpened[0].item.id, 1);

    // Another row moves the details; tapping it again closes them.
    QTest::mouseClick(child<BillRow>("billRow", "billId", 2), Qt::LeftButton);
    // The open bill is a single optional id, so opening water closes rent without a further step.
    EXPECT_EQ(ledger->expandedBill, 2);
    QTest::mouseClick(child<BillRow>("billRow", "billId", 2), Qt::LeftButton);
    EXPECT_EQ(ledger->expandedBill, std::nullopt);
    EXPECT_EQ(child("billDetails"), nullptr);
}

TEST_F(LedgerCardView, NewBillAndNewIncomeOpenTheEditorOnFreshRecords)
{
    makeCard();
    QTest::mouseClick(child<PillButton>("newBillButton"), Qt::LeftButton);
    QTest::mouseClick(child<PillButton>("newIncomeButton"), Qt::LeftButton);
    ASSERT_EQ(editorsOpened.size(), 2u);
    EXPECT_EQ(editorsOpened[0].id(), QStringLiteral("new-bill"));
    EXPECT_EQ(editorsOpened[0].item.name, QString(""));
    EXPECT_EQ(editorsOpened[0].item.frequency, QStringLiteral("monthly"));
    // A new bill starts out as essential, while a new income leaves the flag unset, which is not
    // the same as false.
    EXPECT_EQ(editorsOpened[0].item.essential, true);
    EXPECT_EQ(editorsOpened[1].id(), QStringLiteral("new-income"));
    EXPECT_EQ(editorsOpened[1].item.essential, std::nullopt);
}

TEST_F(LedgerCardView, ADroppedBillMovesSavesItsWholeRecordAndTheOrderSurvivesARestart)
{
    makeCard();
    QWidget *finance = child("categoryHeading", "category", QStringLiteral("Finance"));
    EXPECT_EQ(finance, nullptr); // empty categories show only during a drag

    // beginDrag() returns the text that the drag carries, a fixed prefix and the bill's id. The
    // same text is handed to drop() below.
    EXPECT_EQ(card->beginDrag(2), QStringLiteral("money-bill:2"));
    // Draws the drag state at once, without waiting for the event loop, so that the Finance
    // heading exists to be dropped on.
    card->render();
    EXPECT_EQ(headings(*card), (QStringList{"Household", "Transport", "Subscriptions & leisure", "Finance", "Other"}));
    finance = child("categoryHeading", "category", QStringLiteral("Finance"));
    ASSERT_NE(finance, nullptr);
    drop(finance, QStringLiteral("money-bill:2"));

    ASSERT_EQ(store.saved.size(), 1u);
    Item expected = household().items[1];
    expected.category = QStringLiteral("Finance");
    // Comparing the whole record as JSON catches any field lost in the move; only the category may
    // differ from household().
    EXPECT_EQ(toJson(store.saved[0]), toJson(expected));
    EXPECT_EQ(ledger->preferences.billSortMode(), QStringLiteral("My order"));
    // The plan's bills by date with water at the end: no Finance bill yet.
    const QList<qint64> order{1, 9, 4, 3, 2};
    // By date the bills run 1, 9, 2, 4, 3. Taking water (2) out and putting it at the end gives 1,
    // 9, 4, 3, 2. Bill 9 keeps its place in the order although the ledger does not list it.
    EXPECT_EQ(ledger->manualBillOrder, order);
    EXPECT_EQ(ledger->draggingBill, std::nullopt);

    // A second state on the same settings stands in for the restart, so both values below must
    // have been written to them.
    makeLedger();
    EXPECT_EQ(ledger->manualBillOrder, order);
    EXPECT_EQ(ledger->preferences.billSortMode(), QStringLiteral("My order"));
}

namespace {

// Where each shown row and heading stands in the card, by bill id or category.
QMap<QString, int> placesOfTargets(const QWidget &card)
{
    // Keys are "row 2" for a bill and the bare name for a category. Values are the top edge in the
    // card's own coordinates, so places from before and after a redraw can be compared.
    QMap<QString, int> places;
    const QWidget *sections = visibleSections(card);
    for (const BillRow *row : sections->findChildren<BillRow *>())
        places.insert(QStringLiteral("row ") + QString::number(row->billId()), row->mapTo(&card, QPoint()).y());
    for (const CategoryHeading *heading : sections->findChildren<CategoryHeading *>())
        places.insert(heading->category(), heading->mapTo(&card, QPoint()).y());
    return places;
}

} // namespace

TEST_F(LedgerCardView, NothingOnScreenMovesWhenADragStarts)
{
    makeCard();
    // Lets pending layout work finish, as positions read earlier might still change.
    QApplication::processEvents();
    const QMap<QString, int> before = placesOfTargets(*card);

    card->beginDrag(2);
    card->render();
    QApplication::processEvents();
    const QMap<QString, int> during = placesOfTargets(*card);
    // Every bill row and listed heading: what a drag starts from or aims at.
    // (The income below may move; it takes no bill.)
    for (const QString target : {"row 1", "row 2", "row 3", "row 4", "Household", "Transport", "Subscriptions & leisure"}) {
        ASSERT_TRUE(before.contains(target)) << target.toStdString();
        // A target that vanished yields -1, which no place on the card equals, instead of the
        // map's default of 0.
        EXPECT_EQ(during.value(target, -1), before.value(target)) << target.toStdString();
    }
    // The empty categories open below everything that was there.
    for (const QString &added : {QStringLiteral("Finance"), QStringLiteral("Other")})
        EXPECT_GT(during.value(added), before.value(QStringLiteral("Subscriptions & leisure"))) << added.toStdString();
    card->endDrag();
}

TEST_F(LedgerCardView, ABillDroppedOnAnotherGoesBeforeItAndTakesItsCategory)
{
    makeCard();
    // Not rendered after this, so the drop lands on a row drawn before the drag began.
    card->beginDrag(4);
    drop(child<BillRow>("billRow", "billId", 2), QStringLiteral("money-bill:4"));
    ASSERT_EQ(store.saved.size(), 1u);
    EXPECT_EQ(store.saved[0].category, QStringLiteral("Household"));
    // From 1, 9, 2, 4, 3, Netflix (4) is lifted out and set down just before water (2).
    EXPECT_EQ(ledger->manualBillOrder, (QList<qint64>{1, 9, 4, 2, 3}));
    // The records still hold the old category until the Store refreshes.
    EXPECT_TRUE(waitUntil([&] { return shownRows(*card) == std::vector<qint64>{1, 2, 3, 4, 10}; }));
}

TEST_F(LedgerCardView, OnlyABillPayloadIsTakenByADropTarget)
{
    makeCard();
    // No drag has been started on the card here: the target decides by the payload's text alone.
    QWidget *household = child("categoryHeading", "category", QStringLiteral("Household"));
    EXPECT_TRUE(acceptsDragOf(household, QStringLiteral("money-bill:3")));
    EXPECT_FALSE(acceptsDragOf(household, QStringLiteral("Hello from another program")));
    EXPECT_FALSE(acceptsDragOf(household, QString()));
    EXPECT_TRUE(acceptsDragOf(child<BillRow>("billRow", "billId", 1), QStringLiteral("money-bill:3")));
    EXPECT_FALSE(acceptsDragOf(child<BillRow>("billRow", "billId", 10), QStringLiteral("money-bill:3")));

    // The right prefix without a number, then a valid bill dropped on an income row: neither may
    // save anything.
    drop(household, QStringLiteral("money-bill:x"));
    drop(child<BillRow>("billRow", "billId", 10), QStringLiteral("money-bill:3"));
    EXPECT_TRUE(store.saved.empty());
}

TEST_F(LedgerCardView, ADragThatEndsWithoutAMoveLeavesNoEmptyCategories)
{
    makeCard();
    card->beginDrag(1);
    card->render();
    // Dropped on itself: nothing moves.
    drop(child<BillRow>("billRow", "billId", 1), QStringLiteral("money-bill:1"));
    EXPECT_TRUE(store.saved.empty());
    // Three categories with bills plus the empty Finance and Other. They stay after the drop, and
    // it is endDrag() that clears them.
    EXPECT_EQ(headings(*card).size(), 5);
    card->endDrag();
    EXPECT_EQ(ledger->draggingBill, std::nullopt);
    EXPECT_EQ(ledger->dropCategory, std::nullopt);
    EXPECT_EQ(headings(*card), (QStringList{"Household", "Transport", "Subscriptions & leisure"}));
    EXPECT_EQ(child("dropHint"), nullptr);

    // An income row carries nothing to move.
    EXPECT_EQ(card->beginDrag(10), QString());
    // The empty payload above and the unset id go together: a refused drag leaves no state behind.
    EXPECT_EQ(ledger->draggingBill, std::nullopt);
}

TEST_F(LedgerCardView, AFailedMoveKeepsTheOldOrderAndSaysWhy)
{
    // Set on the state alone and not in the settings, so the check below that the key is absent
    // shows that the failed move wrote nothing.
    ledger->manualBillOrder = {3, 2, 1};
    makeCard();
    // Makes the save fail with this text, which the card's message then carries after its own
    // "Could not move bill: ".
    store.failure = QStringLiteral("The records service stopped.");
    card->beginDrag(1);
    drop(child("categoryHeading", "category", QStringLiteral("Transport")), QStringLiteral("money-bill:1"));
    EXPECT_EQ(store.error(), QStringLiteral("Could not move bill: The records service stopped."));
    EXPECT_EQ(ledger->manualBillOrder, (QList<qint64>{3, 2, 1}));
    EXPECT_FALSE(settings.contains(QStringLiteral("billDisplayOrder")));
    // The sort mode is "My order" even after the failure; it is the order itself that depends on
    // the save.
    EXPECT_EQ(ledger->preferences.billSortMode(), QStringLiteral("My order"));
}

TEST_F(LedgerCardView, FollowsANewPlanOfTheSameMonth)
{
    makeCard();
    MonthPlan plan = march();
    // Water now falls due twice, so one bill id can own several rows of a plan.
    plan.rows.push_back(billRow(2, "Water", {"2026-03-28"}));
    plan.rows.erase(plan.rows.begin()); // rent gone
    store.publishPlan(plan);
    // Rent led the Household bills, so with rent gone water comes first. The wait gives the card
    // time to follow the store.
    EXPECT_TRUE(waitUntil([&] { return shownRows(*card).front() == 2; }));
    EXPECT_EQ(card->plan().rows.size(), plan.rows.size());
}

TEST_F(LedgerCardView, PickersStoreTheViewAndTheOrder)
{
    makeCard();
    auto *view = child<QComboBox>("viewPicker");
    ASSERT_NE(view, nullptr);
    view->setCurrentIndex(1);
    // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so the
    // test sends it by hand.
    Q_EMIT view->activated(1);
    EXPECT_TRUE(ledger->preferences.ledgerDetailed());
    EXPECT_NE(child("historyHeader"), nullptr);
    EXPECT_TRUE(child<BillRow>("billRow", "billId", 1)->model().detailed);
    auto *order = child<QComboBox>("orderPicker");
    order->setCurrentIndex(1);
    Q_EMIT order->activated(1);
    // Read from the settings rather than the state, to show that the choice is stored at once.
    EXPECT_EQ(settings.value(QStringLiteral("billSortMode")).toString(), QStringLiteral("My order"));
}

TEST_F(LedgerCardView, RecordedCashSumsTheMonthsTransactions)
{
    Snapshot snapshot = household();
    // Amounts are in pence, positive for money in and negative for money out.
    const auto add = [&](const char *date, Pence amount) {
        Transaction t;
        t.date = QString::fromLatin1(date);
        t.amount = amount;
        snapshot.transactions.push_back(t);
    };
    // The dates test the edges of the month: 1 and 31 March count, 1 April does not. In is 250000
    // pence, out is 300000 and shown without a sign, and net is -50000, or -£500.00. Had April
    // counted, out would read £3,009.99.
    add("2026-03-01", 250000);
    add("2026-03-31", -300000);
    add("2026-03-15", 0);
    add("2026-04-01", -999);
    store.publishSnapshot(snapshot);
    makeCard();
    EXPECT_EQ(child<QLabel>("cashIn")->text(), QStringLiteral("In  £2,500.00"));
    EXPECT_EQ(child<QLabel>("cashOut")->text(), QStringLiteral("Out  £3,000.00"));
    EXPECT_EQ(child<QLabel>("cashNet")->text(), QStringLiteral("Net  -£500.00"));
    QTest::mouseClick(child<PillButton>("transactionsButton"), Qt::LeftButton);
    EXPECT_EQ(panelsOpened, QStringList{"history"});
}

// The planner page builds a new card on every page or month change; the
// cards of one factory share the ledger's choices.
TEST_F(LedgerCardView, ANewCardFromTheFactoryKeepsTheChoicesOfTheLast)
{
    // This local factory hides the fixture's makeCard(). The fixture's own card is never built
    // here, so child() cannot be used and widgets are searched for on each card directly.
    const auto makeCard = ledgerBillCards(ledger);
    std::unique_ptr<QWidget> first(makeCard(context, *store.plan()));
    first->show();
    QTest::mouseClick(first->findChild<PillButton *>(QStringLiteral("subscriptionsFilter")), Qt::LeftButton);
    // The list is taken before the click. A redraw hides the old rows and deletes them only once
    // the event loop runs, so the rest of the loop still reads live widgets and skips them as not
    // visible.
    for (BillRow *row : first->findChildren<BillRow *>()) {
        if (row->isVisible() && row->billId() == 4)
            QTest::mouseClick(row, Qt::LeftButton);
    }
    // The first card is gone before the second is built, so the choices can reach it only through
    // the shared ledger.
    first.reset();

    std::unique_ptr<QWidget> second(makeCard(context, *store.plan()));
    second->show();
    EXPECT_TRUE(second->findChild<PillButton *>(QStringLiteral("subscriptionsFilter"))->selected());
    EXPECT_EQ(shownRows(*second), (std::vector<qint64>{4, 10}));
    EXPECT_EQ(ledger->expandedBill, 4);
    EXPECT_NE(second->findChild<QWidget *>(QStringLiteral("billDetails")), nullptr);
}

TEST_F(LedgerCardView, TheKeyboardOpensARow)
{
    makeCard();
    BillRow *rent = child<BillRow>("billRow", "billId", 1);
    rent->setFocus();
    // The click on Space redraws the ledger, so the row is looked up afresh below and this pointer
    // is not used again.
    QTest::keyClick(rent, Qt::Key_Space);
    EXPECT_EQ(ledger->expandedBill, 1);
    // The redrawn row keeps the keyboard, so Space closes it again.
    BillRow *redrawn = child<BillRow>("billRow", "billId", 1);
    ASSERT_NE(redrawn, nullptr);
    EXPECT_TRUE(redrawn->hasFocus());
    QTest::keyClick(redrawn, Qt::Key_Space);
    EXPECT_EQ(ledger->expandedBill, std::nullopt);
}

} // namespace

namespace {

TEST(LedgerMovesInFlight, ASecondDropWhileTheFirstSavesBuildsOnItsOrder)
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    // Keeps each save open until succeed() is called with its index, which lets two moves overlap.
    HeldStore store;
    store.publishMonth(QDate(2026, 3, 1));
    store.publishSnapshot(household());
    store.publishPlan(march());
    FakePlannerContext context(store, today);
    auto ledger = std::make_shared<LedgerState>(settings);
    LedgerCardOptions cardOptions;
    cardOptions.today = [] { return today; };
    cardOptions.insights = [](const PlannerContext &, QDate) { return LedgerInsights{}; };
    // The card is never shown: moves are made by calling it directly, so no widget or drop event
    // is involved.
    LedgerCard card(context, ledger, *store.plan(), std::move(cardOptions));

    // Plan order by date: 1, 9, 2, 4, 3.
    card.beginDrag(3);
    // The second argument is the bill to go before. Car Tax (3) leaves the end of 1, 9, 2, 4, 3
    // and is put in front of rent (1).
    ASSERT_TRUE(card.moveDraggedBill(QStringLiteral("Household"), 1)); // 3, 1, 9, 2, 4
    card.beginDrag(4);
    // Starts from the order of the first move although that is still unsaved. Built on the plan's
    // order instead, it would give 1, 4, 9, 2, 3 and lose the first move.
    ASSERT_TRUE(card.moveDraggedBill(QStringLiteral("Household"), 9)); // 3, 1, 4, 9, 2
    ASSERT_EQ(store.saves.size(), 2u);
    // With both saves still open the ledger has taken over neither order; each is held until its
    // own save succeeds.
    EXPECT_TRUE(ledger->manualBillOrder.isEmpty());

    store.succeed(0);
    // The first success brings in the first move's order alone, with Netflix (4) still at the end.
    EXPECT_EQ(ledger->manualBillOrder, (QList<qint64>{3, 1, 9, 2, 4}));
    store.succeed(1);
    EXPECT_EQ(ledger->manualBillOrder, (QList<qint64>{3, 1, 4, 9, 2}));
    // The stored preference has to match the state in memory, or a restart would bring back
    // another order.
    EXPECT_EQ(ledger->preferences.billDisplayOrder(), (QList<qint64>{3, 1, 4, 9, 2}));
}

// A kept document's name of the longest length never widens the details past
// the planner: its pill is cut in the middle, the whole name in its tooltip.
TEST(BillDetailsDocuments, ALongNameGivesWayToTheDetailsWidth)
{
    const QString name = QStringLiteral("2026-03-14_Octopus-Energy_annual-statement_and_tariff-change_notes.pdf");
    BillDetailsLines lines;
    // The document is given with its folder, as records hold it; the tooltip checked at the end
    // shows the file name alone.
    lines.documents = {QStringLiteral("bill-documents/") + name};
    QWidget planner;
    auto *layout = new QVBoxLayout(&planner);
    auto *panel = new BillDetailsPanel(lines);
    // The layout makes the planner the panel's parent, so the planner on the stack deletes it.
    layout->addWidget(panel);
    planner.resize(380, 400);
    planner.show();
    // Runs the layout before any width or position is read.
    QCoreApplication::processEvents();
    // A layout does not squeeze a widget below its minimum hint, so a hint wider than 380 would
    // push the details past the planner.
    EXPECT_LE(panel->minimumSizeHint().width(), 380);
    auto *pill = panel->findChild<PillButton *>(QStringLiteral("documentButton"));
    ASSERT_NE(pill, nullptr);
    // Maps the pill's right edge into the planner's coordinates, so margins and nesting in between
    // are counted too.
    EXPECT_LE(pill->mapTo(&planner, QPoint(pill->width(), 0)).x(), planner.width());
    EXPECT_EQ(pill->toolTip(), name);
}

} // namespace
