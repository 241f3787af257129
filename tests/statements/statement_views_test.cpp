// The plan review, the history's matching and the saved statements panel,
// driven offscreen against the fake Store.

#include "fake_store.h"
#include "history_model.h"
#include "history_panel.h"
#include "history_row_delegate.h"
#include "plan_review.h"
#include "saved_statements_panel.h"
#include "sheet_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "item_of.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Works the buttons, pickers and keys of the three views and checks both what reaches the store
// and what stays on screen. FakeStore records each call as a name and a body, answers from
// callReplies or refuses with failure, and counts refreshes. Replies and failures must be set
// before the action, since the results are checked straight after it. PlanReviewSheet puts the
// review in a SheetHost so that closing can be seen, while HistoryMatching holds a bare panel;
// both start from household(), and the remaining tests build their own store.
RecurringCandidate candidate(const char *id, const char *kind, const char *name, Pence amount)
{
    RecurringCandidate c;
    c.id = QString::fromLatin1(id);
    c.kind = QString::fromLatin1(kind);
    c.name = QString::fromLatin1(name);
    c.amount = amount;
    c.frequency = QStringLiteral("monthly");
    c.count = 4;
    return c;
}

// Without a match the payment counts as unmatched. The hash names the statement file it came from,
// which is how a saved statement finds its own transactions.
Transaction payment(qint64 id, const char *date, Pence amount, std::optional<qint64> match = std::nullopt,
                    const char *hash = "hash-a")
{
    Transaction t;
    t.id = id;
    t.date = QString::fromLatin1(date);
    t.description = QStringLiteral("PAYMENT %1").arg(id);
    t.amount = amount;
    t.account = 1;
    t.match = match;
    t.file_hash = QString::fromLatin1(hash);
    return t;
}

// A household with a bills account, a bill, an income, a deleted bill and
// three transactions from two statement files.
Snapshot household()
{
    Snapshot snapshot;
    Item bills = itemOf("account", 1, "Bills account");
    bills.is_primary = true;
    Item deleted = itemOf("bill", 12, "Old gym");
    // Inactive is how a deleted record is kept; the history's picker must still offer it.
    deleted.active = false;
    snapshot.items = {bills, itemOf("bill", 10, "Rent"), itemOf("income", 11, "Salary"), deleted};
    // Listed newest first these are 101, 100 and 102. Money out is 95000 + 1250 = 96250 pence,
    // shown as £962.50, and money in is £2,100.00. Only 100 has a match, and 102 alone comes from
    // the second file.
    snapshot.transactions = {payment(100, "2026-03-02", -95000, 10), payment(101, "2026-03-05", -1250),
                             payment(102, "2026-02-27", 210000, std::nullopt, "hash-b")};
    snapshot.today = QStringLiteral("2026-03-18");
    return snapshot;
}

// Parses the body and prints it again, so spacing and key order cannot affect a comparison. A call
// without a body gives an empty string, which equals no JSON text.
QString bodyOf(const std::optional<QByteArray> &body)
{
    return body ? QString::fromUtf8(QJsonDocument::fromJson(*body).toJson(QJsonDocument::Compact)) : QString();
}

class PlanReviewSheet : public testing::Test {
protected:
    PlanReviewSheet()
    {
        // The store is filled before the review is made, so its rows and account are there from
        // the start.
        store.publishSnapshot(household());
        store.setCandidates({candidate("c-rent", "bill", "Rent", 95000), candidate("c-pay", "income", "Salary", 210000)});
        window.resize(1280, 900);
        host = new SheetHost(&window);
        // The first callback counts the setup marks, and the second fixes the day that is sent as
        // balance_date.
        review = new PlanReview(store, [this] { ++setupMarks; }, [] { return QStringLiteral("2026-03-18"); });
        host->present(review);
        window.show();
    }

    void press(const char *name) { QTest::mouseClick(review->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton); }

    FakeStore store;
    QWidget window;
    SheetHost *host;
    // Turns null once the sheet is deleted, so a test can tell whether it survived.
    QPointer<PlanReview> review;
    int setupMarks = 0;
};

TEST(PlanReviewKeys, EveryTabStopShowsTheRingAndALongListScrollsToIt)
{
    FakeStore store;
    store.publishSnapshot(household());
    std::vector<RecurringCandidate> found;
    // Twenty rows do not fit in a window 780 high, so the list has to scroll to reach the later
    // ticks.
    for (int i = 0; i < 20; ++i)
        found.push_back(candidate(QStringLiteral("c-%1").arg(i).toLatin1().constData(), "bill", "Payment", 1000 + i));
    store.setCandidates(found);
    QWidget window;
    window.resize(1140, 780);
    auto *host = new SheetHost(&window);
    auto *review = new PlanReview(store, [] {}, [] { return QStringLiteral("2026-03-18"); });
    host->present(review);
    window.show();
    // Key presses go to the focused widget, so the window has to be up before the first Tab.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *list = review->findChild<QScrollArea *>(QStringLiteral("candidateList"));
    ASSERT_NE(list, nullptr);

    QSet<QWidget *> ticks;
    // Thirty presses leave room for the stops that are not ticks. If the focus wraps round, the
    // set still counts each tick once.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        // The scroll area must not take the focus itself, or the user would press Tab and see no
        // ring.
        ASSERT_NE(focused, list) << "the list's frame is a stop that shows nothing";
        // Buttons and fields outside the list are passed over; the checks below concern the list's
        // ticks.
        if (focused->objectName() != QLatin1String("candidateTick"))
            continue;
        ticks.insert(focused);
        EXPECT_TRUE(focused->property("keyboardFocus").toBool()) << i;
        // The tick's rectangle in viewport coordinates; it has to lie wholly inside, so a tick cut
        // off at the edge fails.
        const QRect shown(focused->mapTo(list->viewport(), QPoint(0, 0)), focused->size());
        EXPECT_TRUE(list->viewport()->rect().contains(shown)) << i;
    }
    // All twenty were reached, so no tick is skipped by the Tab order.
    EXPECT_EQ(ticks.size(), 20);
}

TEST_F(PlanReviewSheet, SendsTheTickedPaymentsAndTypedBalanceThenClosesWithTheNotice)
{
    const QList<QCheckBox *> ticks = review->findChildren<QCheckBox *>(QStringLiteral("candidateTick"));
    ASSERT_EQ(ticks.size(), 2);
    // Every payment found starts ticked, so the user only has to take out the wrong ones.
    EXPECT_TRUE(ticks[0]->isChecked() && ticks[1]->isChecked());
    // Unticks the salary, which leaves c-rent alone in the body.
    ticks[1]->click();
    review->findChild<QLineEdit *>(QStringLiteral("balanceField"))->setText(QStringLiteral("\u00A3 1,234.5"));
    store.callReplies.insert(QStringLiteral("build-plan"), R"({"created":1,"linked":3})");

    press("createPlanButton");

    ASSERT_EQ(store.calls.size(), 1u);
    EXPECT_EQ(store.calls[0].first, QStringLiteral("build-plan"));
    // The account is the household's primary one, and the typed pounds arrive as pence with the
    // fixed day beside them.
    EXPECT_EQ(bodyOf(store.calls[0].second),
              QStringLiteral(R"({"account":1,"balance":123450,"balance_date":"2026-03-18","selected":["c-rent"]})"));
    // After a successful build the store is reloaded once, the candidates are emptied, setup is
    // marked and the sheet closes. The notice takes its counts from the engine's reply, not from
    // the ticks.
    EXPECT_EQ(store.refreshes, 1);
    EXPECT_TRUE(store.candidates().empty());
    EXPECT_EQ(setupMarks, 1);
    EXPECT_TRUE(store.notice().startsWith(QStringLiteral("Plan created: 1 regular bills and income \u00B7 3 past")));
    EXPECT_EQ(host->count(), 0);
}

TEST_F(PlanReviewSheet, RefusedBalanceSendsNothingAndKeepsTheSheet)
{
    // Three decimals are refused while the body is being made, before any call, so the message
    // appears in the sheet and the store sees nothing.
    review->findChild<QLineEdit *>(QStringLiteral("balanceField"))->setText(QStringLiteral("12.345"));
    press("createPlanButton");
    EXPECT_TRUE(store.calls.empty());
    EXPECT_EQ(review->findChild<QLabel *>(QStringLiteral("reviewError"))->text(),
              QStringLiteral("Enter pounds with up to two decimal places."));
    // The saving state has to be off again, or the user could not correct the amount and retry.
    EXPECT_FALSE(review->saving());
    EXPECT_EQ(host->count(), 1);
}

TEST_F(PlanReviewSheet, FailedBuildKeepsEverythingForAnotherTry)
{
    // Makes the fake refuse the call, so this covers a failure after sending, unlike the refused
    // balance above.
    store.failure = QStringLiteral("The records service refused the plan.");
    press("createPlanButton");
    // Checked first, because the lines below look inside the review.
    ASSERT_FALSE(review.isNull());
    EXPECT_EQ(review->findChild<QLabel *>(QStringLiteral("reviewError"))->text(), *store.failure);
    // Candidates, setup mark and notice change on success only, so a second press can send the
    // same choice again.
    EXPECT_EQ(store.candidates().size(), 2u);
    EXPECT_EQ(store.refreshes, 0);
    EXPECT_EQ(setupMarks, 0);
    EXPECT_TRUE(store.notice().isEmpty());
    EXPECT_TRUE(review->findChild<QPushButton *>(QStringLiteral("createPlanButton"))->isEnabled());
}

TEST_F(PlanReviewSheet, NoCreatedRecordsWritesNoSetupMarkAndFoundBalanceHidesTheField)
{
    Snapshot snapshot = household();
    snapshot.items[0].balance = 50000;
    // Published while the review is already open: it has to follow the new snapshot and swap the
    // entry field for the found balance. 50000 pence reads £500.00, and no date was set.
    store.publishSnapshot(snapshot);
    EXPECT_TRUE(review->findChild<QWidget *>(QStringLiteral("balanceEntry"))->isHidden());
    EXPECT_EQ(review->findChild<QLabel *>(QStringLiteral("balanceFoundLine"))->text(),
              QStringLiteral("Balance found: \u00A3500.00 \u00B7 not recorded"));
    // The reply leaves out created, which counts as 0. The plan is still reported, but setup is
    // not marked.
    store.callReplies.insert(QStringLiteral("build-plan"), R"({"linked":5})");
    press("createPlanButton");
    // With the field hidden neither balance nor balance_date is sent, as the account already has a
    // balance.
    EXPECT_EQ(bodyOf(store.calls.at(0).second), QStringLiteral(R"({"account":1,"selected":["c-rent","c-pay"]})"));
    EXPECT_EQ(setupMarks, 0);
    EXPECT_TRUE(store.notice().startsWith(QStringLiteral("Plan created: 0 regular bills and income \u00B7 5 past")));
}

TEST_F(PlanReviewSheet, LaterClosesWithoutSendingOrEmptying)
{
    press("laterButton");
    EXPECT_TRUE(store.calls.empty());
    // The candidates stay in the store, so the review can be opened again later.
    EXPECT_EQ(store.candidates().size(), 2u);
    EXPECT_EQ(host->count(), 0);
}

class HistoryMatching : public testing::Test {
protected:
    HistoryMatching()
    {
        store.publishSnapshot(household());
        // No options are set, so the panel starts with all three transactions.
        panel = new HistoryPanel(store, HistoryPanelOptions{});
        panel->resize(620, 700);
        panel->show();
    }
    // The panel has no parent, and it uses the store. Deleting it here comes before the members
    // are destroyed, so the store outlives it.
    ~HistoryMatching() override { delete panel; }

    // Opens the picker of a listed row and picks the entry with that title.
    void choose(int row, const QString &title)
    {
        QListView &list = panel->list();
        // Opens the row's editor through the view, which makes the picker a child of the list.
        list.edit(panel->model().index(row));
        auto *picker = list.findChild<QComboBox *>(QStringLiteral("matchPicker"));
        // A failed ASSERT leaves this helper but not the calling test, which runs on to its own
        // checks.
        ASSERT_NE(picker, nullptr);
        const int position = picker->findText(title);
        ASSERT_GE(position, 0) << title.toStdString();
        picker->setCurrentIndex(position);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so it is sent by
        // hand; the panel would otherwise not hear of the pick.
        Q_EMIT picker->activated(position);
        // Lets queued work run before the caller looks at the store.
        QTest::qWait(0);
    }

    FakeStore store;
    HistoryPanel *panel;
};

TEST_F(HistoryMatching, UnmatchingSendsNullAndReloads)
{
    // Newest first: the matched rent payment of the 2nd is the second row.
    ASSERT_EQ(panel->model().index(1).data(HistoryModel::TransactionIdRole).toLongLong(), 100);
    choose(1, unmatchedTitle);
    ASSERT_EQ(store.calls.size(), 1u);
    EXPECT_EQ(store.calls[0].first, QStringLiteral("transaction-match"));
    // The match is sent as an explicit null, so the engine can tell clearing it from leaving it
    // out.
    EXPECT_EQ(bodyOf(store.calls[0].second), QStringLiteral(R"({"id":100,"match":null})"));
    EXPECT_EQ(store.refreshes, 1);
}

TEST_F(HistoryMatching, DeletedBillsAreOfferedAndThePickerShowsTheStoredMatchUntilReload)
{
    // Row 0 is transaction 101 of 5 March, and Old gym is the inactive bill 12.
    choose(0, QStringLiteral("Old gym"));
    EXPECT_EQ(bodyOf(store.calls.at(0).second), QStringLiteral(R"({"id":101,"match":12})"));
    // The fake's reload publishes nothing new, so the row still shows its stored match.
    EXPECT_EQ(panel->model().index(0).data(HistoryModel::MatchTitleRole).toString(), unmatchedTitle);
}

TEST_F(HistoryMatching, AFailureStaysUnderTheListAfterALaterSuccess)
{
    // The first choice is refused and the second goes through, with the same row and title both
    // times.
    store.failure = QStringLiteral("That transaction is no longer saved.");
    choose(0, QStringLiteral("Rent"));
    auto *issue = panel->findChild<QLabel *>(QStringLiteral("historyIssue"));
    EXPECT_EQ(issue->text(), *store.failure);
    EXPECT_TRUE(issue->isVisible());
    store.failure.reset();
    choose(0, QStringLiteral("Rent"));
    // The refused call is recorded too, so two tries make two calls.
    EXPECT_EQ(store.calls.size(), 2u);
    // The success does not wipe the earlier message, so a user who moves on quickly can still read
    // it.
    EXPECT_EQ(issue->text(), QStringLiteral("That transaction is no longer saved."));
}

TEST_F(HistoryMatching, FiltersFollowTheControlsAndTheTitleFollowsTheCategory)
{
    auto *summary = panel->findChild<QLabel *>(QStringLiteral("historySummary"));
    EXPECT_EQ(summary->text(), QStringLiteral("3 transactions \u00B7 Money in \u00A32,100.00 \u00B7 Money out \u00A3962.50"));
    // Attached after the panel is built, so it counts only the changes made by the clicks below.
    QSignalSpy titles(panel, &HistoryPanel::titleChanged);
    panel->findChild<QPushButton *>(QStringLiteral("everydaySegment"))->click();
    // Only 101 is both money out and unmatched: 100 belongs to Rent and 102 is money in.
    EXPECT_EQ(panel->model().rowCount(), 1);
    EXPECT_TRUE(panel->findChild<QLabel *>(QStringLiteral("everydayNote"))->isVisible());
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0][0].toString(), QStringLiteral("Everyday & one-off spending"));
    auto *accounts = panel->findChild<QComboBox *>(QStringLiteral("accountPicker"));
    // One entry for all accounts and one for the Bills account, so index 1 selects the account
    // with id 1.
    ASSERT_EQ(accounts->count(), 2);
    accounts->setCurrentIndex(1);
    EXPECT_EQ(panel->accountFilter(), 1);
    panel->findChild<QPushButton *>(QStringLiteral("regularSegment"))->click();
    // The regular segment keeps matched payments, which here means 100 alone; the account filter
    // stays on and does not exclude it.
    EXPECT_EQ(panel->model().rowCount(), 1);
    EXPECT_FALSE(panel->findChild<QLabel *>(QStringLiteral("historyEmpty"))->isVisible());
}

TEST_F(HistoryMatching, SpaceOnARowOpensItsPickerFromTheKeyboard)
{
    QListView &list = panel->list();
    // The list needs the focus and a current row, because Space acts on the current row.
    list.setFocus();
    list.setCurrentIndex(panel->model().index(2));
    QTest::keyClick(&list, Qt::Key_Space);
    auto *picker = list.findChild<QComboBox *>(QStringLiteral("matchPicker"));
    ASSERT_NE(picker, nullptr);
    // Row 2 is the salary payment 102, which has no match, so the picker opens on the unmatched
    // entry.
    EXPECT_EQ(picker->currentText(), unmatchedTitle);
    // Leaving the picker without choosing sends nothing.
    QTest::keyClick(picker, Qt::Key_Escape);
    // Makes sure the editor is gone before the calls are counted, so a choice sent on closing
    // would be noticed.
    list.closePersistentEditor(panel->model().index(2));
    QTest::qWait(0);
    EXPECT_TRUE(store.calls.empty());
}

TEST(HistoryWithoutSnapshot, ShowsZeroTotalsAndTheEmptyText)
{
    // No snapshot is published, as before the first load; the panel must cope and show zeros, not
    // fail.
    FakeStore store;
    HistoryPanel panel(store, HistoryPanelOptions{});
    panel.show();
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("historySummary"))->text(),
              QStringLiteral("0 transactions \u00B7 Money in \u00A30.00 \u00B7 Money out \u00A30.00"));
    EXPECT_TRUE(panel.findChild<QLabel *>(QStringLiteral("historyEmpty"))->isVisible());
    // Just the entry for all accounts, since there are no accounts to add.
    EXPECT_EQ(panel.findChild<QComboBox *>(QStringLiteral("accountPicker"))->count(), 1);
}

TEST(SavedStatements, RowsButtonsAndTheStatementsHistory)
{
    QTemporaryDir dir;
    // The file really exists and has a capital suffix, which must still count as a PDF.
    QFile pdf(dir.filePath(QStringLiteral("March.PDF")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();

    Snapshot snapshot = household();
    SavedStatement march;
    march.id = QStringLiteral("s1");
    // The same hash as payments 100 and 101, so this statement's history has two rows.
    march.file_hash = QStringLiteral("hash-a");
    march.name = QStringLiteral("March.PDF");
    march.account = 1;
    march.transaction_count = 2;
    march.start = QStringLiteral("2026-03-02");
    march.end = QStringLiteral("2026-03-05");
    // 09:15 UTC is also 09:15 in London in early March, so the row shows Friday the 6th.
    march.saved_at = QStringLiteral("2026-03-06T09:15:00Z");
    march.original_path = pdf.fileName();
    // A copy, so the count, start and upload time carry over and only the fields set below differ.
    SavedStatement february = march;
    february.id = QStringLiteral("s2");
    february.file_hash = QStringLiteral("hash-b");
    february.name = QStringLiteral("February.csv");
    february.account = 77; // an account no record carries
    // Without an end date the row has no span line at all.
    february.end.reset();
    // A CSV, so its row gets no button for opening a PDF.
    february.original_path = dir.filePath(QStringLiteral("February.csv"));
    snapshot.statements = std::vector<SavedStatement>{march, february};

    FakeStore store;
    store.publishSnapshot(snapshot);
    std::vector<QUrl> opened;
    QPointer<QWidget> presented;
    SavedStatementsActions actions;
    // Records the file in place of starting a viewer, so the test can check exactly what would be
    // opened.
    actions.openFile = [&opened](const QUrl &file) { opened.push_back(file); };
    actions.presentSheet = [&presented](QWidget *sheet) { presented = sheet; };
    SavedStatementsPanel panel(store, actions);
    panel.show();

    const QList<QWidget *> rows = panel.findChildren<QWidget *>(QStringLiteral("statementRow"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->findChild<QLabel *>(QStringLiteral("uploadDate"))->text(), QStringLiteral("Fri 6 Mar 26"));
    EXPECT_EQ(rows[0]->findChild<QLabel *>(QStringLiteral("accountLine"))->text(),
              QStringLiteral("Bills account \u00B7 2 saved transactions"));
    // No item has id 77, so the name falls back to the plain word.
    EXPECT_EQ(rows[1]->findChild<QLabel *>(QStringLiteral("accountLine"))->text(),
              QStringLiteral("Account \u00B7 2 saved transactions"));
    EXPECT_NE(rows[0]->findChild<QLabel *>(QStringLiteral("spanLine")), nullptr);
    EXPECT_EQ(rows[1]->findChild<QLabel *>(QStringLiteral("spanLine")), nullptr);
    EXPECT_EQ(rows[1]->findChild<QPushButton *>(QStringLiteral("openPdfButton")), nullptr);

    rows[0]->findChild<QPushButton *>(QStringLiteral("openPdfButton"))->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(pdf.fileName()));

    rows[0]->findChild<QPushButton *>(QStringLiteral("viewTransactionsButton"))->click();
    ASSERT_FALSE(presented.isNull());
    auto *history = presented->findChild<HistoryPanel *>();
    ASSERT_NE(history, nullptr);
    // Payments 100 and 101 share the statement's hash, while 102 comes from the other file and
    // stays out.
    EXPECT_EQ(history->model().rowCount(), 2);
    // The history opens already narrowed to the statement's account.
    EXPECT_EQ(history->accountFilter(), 1);
    // The callback only kept a pointer and no host took the sheet, so the test has to delete it.
    delete presented;

    // A PDF moved away loses its button at the next redraw.
    ASSERT_TRUE(QFile::remove(pdf.fileName()));
    // The snapshot is unchanged, but publishing it makes the panel redraw and look for the file
    // again.
    store.publishSnapshot(snapshot);
    // Gives the redraw a turn of the event loop to finish and the old rows time to go.
    QTest::qWait(0);
    EXPECT_TRUE(panel.findChildren<QPushButton *>(QStringLiteral("openPdfButton")).isEmpty());
}

TEST(SavedStatements, EmptyListShowsTheDropHint)
{
    FakeStore store;
    // Neither a snapshot nor any actions are given; the panel must still build and show its empty
    // state in place of the heading.
    SavedStatementsPanel panel(store, SavedStatementsActions{});
    panel.show();
    EXPECT_TRUE(panel.findChild<QWidget *>(QStringLiteral("statementsEmpty"))->isVisible());
    EXPECT_FALSE(panel.findChild<QWidget *>(QStringLiteral("statementsHeading"))->isVisible());
}

} // namespace
