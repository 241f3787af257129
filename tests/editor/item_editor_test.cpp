// The editor sheet offscreen against a stand-in Store: which rows each kind
// shows, which user actions save, and that leaving without saving never
// sends anything.

#include "item_editor.h"

#include "bill_documents_section.h"
#include "choice_grid.h"
#include "disclosure.h"
#include "editor_session.h"
#include "event_waits.h"
#include "fake_store.h"
#include "held_store.h"
#include "item_of.h"
#include "labelled_entry.h"
#include "main_window.h"
#include "opening_overlay.h"
#include "payment_date_chooser.h"
#include "sheet_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises the editor through its real widgets, found by object name, and judges it by what
// arrives in the store and whether the sheet is still open. Most tests present an ItemEditor in an
// active window, because commits hang on keyboard focus, then type, click or press keys. FakeStore
// answers by itself and lists what it stored in saved; HeldStore keeps a save in flight until the
// test answers. Saves end later than the action that starts them, so tests wait for an expected
// one, and give an unwanted one a short, bounded time to show up.
const QString march = QStringLiteral("2026-03");

// Household is the text that typed characters are added to, and the title of a saved record's
// sheet. The default id 7 makes the record an existing one; std::nullopt makes it new.
Item record(const char *kind, std::optional<qint64> id = 7)
{
    Item item = itemOf(QString::fromLatin1(kind), id, QStringLiteral("Household"));
    item.amount = 5000;
    return item;
}

// Fixes today at 10 March 2026, which decides the row picked in the payment date list and the date
// filled in for a confirmed balance.
ItemEditorOptions options()
{
    ItemEditorOptions result;
    result.today = [] { return QDate(2026, 3, 10); };
    return result;
}

// A window with a sheet host, the editor presented in it as the home screen
// presents it.
class EditorSheet {
public:
    // The window has to be active before a test starts: Qt delivers keyboard focus changes to the
    // active window, and leaving an entry is one of the things that save.
    EditorSheet(StoreApi &store, Item item, bool onboarding = false, const QString &month = march)
    {
        window.resize(1280, 900);
        host = new SheetHost(&window);
        host->resize(window.size());
        editor = new ItemEditor(store, std::move(item), month, onboarding, options());
        host->present(editor);
        window.show();
        window.activateWindow();
        // Not ASSERT_TRUE, which returns from the function on failure and so cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // True while this editor is the one and only sheet; a second sheet on top makes it false as
    // well.
    bool open() const { return host->count() == 1 && host->topContent() == editor; }

    // Searches all descendants for the name and type. The result is null when nothing matches, and
    // also once the editor has been deleted, so waits may call it while the sheet is closing.
    template <class T = QWidget>
    T *find(const QString &name) const
    {
        return editor ? editor->findChild<T *>(name) : nullptr;
    }

    // Asks whether the widget would show if the editor did, so a hidden parent counts but being
    // scrolled out of view does not. A name that finds nothing counts as hidden, so rows that a
    // kind never builds can be listed as hidden too.
    bool shows(const QString &name) const
    {
        QWidget *widget = find(name);
        return widget && widget->isVisibleTo(editor);
    }

    void clickOutside()
    {
        QWidget *layer = host->findChild<QWidget *>(QStringLiteral("sheetLayer"));
        // A point close to the top left corner of the layer, which the sheet has to leave free for
        // this to count as outside.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(4, 4));
    }

    // Parent of the host, which it therefore deletes along with itself.
    QWidget window;
    SheetHost *host;
    // A QPointer, since closing the sheet deletes the editor while this object lives on; it then
    // reads as null.
    QPointer<ItemEditor> editor;
};

// One record and what its sheet must look like. The record comes from a function, so it is built
// when the test runs and not with the static table. Rows in neither list are not checked.
struct RowsCase {
    const char *name;
    std::function<Item()> item;
    bool onboarding;
    QString title;
    QStringList shown;
    QStringList hidden;
};

class RowsByKind : public testing::TestWithParam<RowsCase> {};

TEST_P(RowsByKind, ShowsTheKindsRows)
{
    FakeStore store;
    const RowsCase &row = GetParam();
    EditorSheet sheet(store, row.item(), row.onboarding);
    EXPECT_EQ(sheet.find<QLabel>(QStringLiteral("editorTitle"))->text(), row.title);
    for (const QString &name : row.shown)
        EXPECT_TRUE(sheet.shows(name)) << name.toStdString();
    for (const QString &name : row.hidden)
        EXPECT_FALSE(sheet.shows(name)) << name.toStdString();
}

// Titles follow three patterns: a saved record shows its own name, a new one says what is being
// added, and the first-run setup names its step, even for an account that has an id. Setup also
// swaps entries: SetupBill shows alreadyRecordedToggle where SavedBill has paidEntry, and has no
// presenceButton.
const RowsCase rowsCases[] = {
    {"SavedBill", [] { return record("bill"); }, false, QStringLiteral("Household"),
     {QStringLiteral("categoryGrid"), QStringLiteral("nameEntry"), QStringLiteral("amountBox"),
      QStringLiteral("paidEntry"), QStringLiteral("paymentNoteEntry"), QStringLiteral("paymentDateChooser"),
      QStringLiteral("leftThisMonth"), QStringLiteral("repeatToggle"), QStringLiteral("paidFromLine"),
      QStringLiteral("supplierDisclosure"), QStringLiteral("repeatsDisclosure"), QStringLiteral("planningDisclosure"),
      QStringLiteral("billDocuments"), QStringLiteral("presenceButton")},
     {QStringLiteral("progressDisclosure"), QStringLiteral("contributionDisclosure"), QStringLiteral("currentToggle"),
      QStringLiteral("alreadyRecordedToggle"), QStringLiteral("messageLine"), QStringLiteral("scheduleLine")}},
    {"SetupBill", [] { return record("bill", std::nullopt); }, true, QStringLiteral("Step 3: Add a bill"),
     {QStringLiteral("alreadyRecordedToggle"), QStringLiteral("billDocuments")},
     {QStringLiteral("paidEntry"), QStringLiteral("paymentNoteEntry"), QStringLiteral("presenceButton")}},
    {"NewIncome", [] { return record("income", std::nullopt); }, false, QStringLiteral("Add income"),
     {QStringLiteral("paidEntry"), QStringLiteral("contributionDisclosure"), QStringLiteral("repeatToggle")},
     {QStringLiteral("categoryGrid"), QStringLiteral("paymentNoteEntry"), QStringLiteral("leftThisMonth"),
      QStringLiteral("planningDisclosure"), QStringLiteral("billDocuments"), QStringLiteral("presenceButton"),
      QStringLiteral("currentToggle")}},
    {"BankAccount", [] { return record("account"); }, false, QStringLiteral("Household"),
     {QStringLiteral("primaryToggle"), QStringLiteral("manualBalance"), QStringLiteral("balanceEntry"),
      QStringLiteral("dateEntry"), QStringLiteral("currentToggle"), QStringLiteral("presenceButton")},
     {QStringLiteral("potLine"), QStringLiteral("statementsBalance"), QStringLiteral("amountBox")}},
    {"PotForAnyBill",
     [] {
         Item item = record("account");
         // The value 0 must not be taken for an absent one: BankAccount, which sets no
         // funding_bill, shows primaryToggle, while this record shows potLine in its place.
         item.funding_bill = 0; // still a pot
         return item;
     },
     false, QStringLiteral("Household"), {QStringLiteral("potLine"), QStringLiteral("balanceEntry")},
     {QStringLiteral("primaryToggle")}},
    {"AccountFromStatements",
     [] {
         Item item = record("account");
         // The balance source alone changes sides: the same account shows manualBalance in the
         // BankAccount row and statementsBalance here.
         item.balance_source = QStringLiteral("statements");
         return item;
     },
     false, QStringLiteral("Household"), {QStringLiteral("statementsBalance")}, {QStringLiteral("manualBalance")}},
    {"SetupAccount", [] { return record("account"); }, true, QStringLiteral("Step 1: Add your bank account"),
     {QStringLiteral("primaryToggle")}, {QStringLiteral("currentToggle"), QStringLiteral("presenceButton")}},
    {"Goal", [] { return record("goal"); }, false, QStringLiteral("Household"),
     {QStringLiteral("targetEntry"), QStringLiteral("beforeEntry"), QStringLiteral("currentToggle")},
     {QStringLiteral("amountBox")}},
    {"NewReserve", [] { return record("allocation", std::nullopt); }, false, QStringLiteral("Add money to keep back"),
     {QStringLiteral("amountEntry"), QStringLiteral("currentToggle")}, {QStringLiteral("presenceButton")}},
    {"Settings", [] { return record("settings"); }, false, QStringLiteral("Household"),
     {QStringLiteral("nameEntry"), QStringLiteral("currentToggle")},
     {QStringLiteral("presenceButton"), QStringLiteral("amountEntry")}},
};

INSTANTIATE_TEST_SUITE_P(Editor, RowsByKind, testing::ValuesIn(rowsCases),
                         [](const testing::TestParamInfo<RowsCase> &info) { return info.param.name; });

TEST(EditorRows, FollowTheFormsChoicesAtOnce)
{
    FakeStore store;
    Item item = record("bill");
    // Gives the bill a known account to start from, so that choosing Unknown further down is a
    // real change.
    item.payment_account = QStringLiteral("Bills account");
    EditorSheet sheet(store, item);
    auto *frequency = sheet.find<ChoiceGrid>(QStringLiteral("frequencyGrid"));
    // A weekly bill is entered per payment, so the rows about what is left this month and about
    // repeating the amount go, and the text explains the schedule instead.
    frequency->cell(1)->click(); // weekly
    EXPECT_FALSE(sheet.shows(QStringLiteral("leftThisMonth")));
    EXPECT_FALSE(sheet.shows(QStringLiteral("repeatToggle")));
    EXPECT_EQ(sheet.find<QLabel>(QStringLiteral("repeatText"))->text(),
              QStringLiteral("Enter the amount for each payment. The schedule repeats it weekly."));
    frequency->cell(0)->click(); // monthly
    EXPECT_TRUE(sheet.shows(QStringLiteral("leftThisMonth")));

    // Opened first, so that the two checks of moveToggle turn on the paid-from choice and not on a
    // closed section.
    sheet.find<Disclosure>(QStringLiteral("supplierDisclosure"))->setOpen(true);
    EXPECT_FALSE(sheet.shows(QStringLiteral("moveToggle")));
    sheet.find<ChoiceGrid>(QStringLiteral("paidFromGrid"))->cell(3)->click(); // Unknown
    EXPECT_TRUE(sheet.shows(QStringLiteral("moveToggle")));
    EXPECT_EQ(sheet.find<QLabel>(QStringLiteral("paidFromLine"))->text(),
              QStringLiteral("Paid from account not confirmed"));

    sheet.find<ChoiceGrid>(QStringLiteral("billTypeGrid"))->cell(1)->click(); // instalments
    EXPECT_TRUE(sheet.shows(QStringLiteral("progressDisclosure")));
    EXPECT_EQ(sheet.find<QLabel>(QStringLiteral("progressHeading"))->text(),
              QStringLiteral("Annual bill for this period"));
}

TEST(EditorRows, ProgressShowsTheEnginesFiguresOnly)
{
    FakeStore store;
    Item item = record("bill");
    item.bill_type = QStringLiteral("debt");
    // An object with no amounts in it, unlike no progress at all: the heading and figures still
    // show, with a dash for each missing amount.
    item.payment_progress = BillProgress{}; // both amounts absent
    Obligation obligation;
    // Exactly one, to check the singular wording.
    obligation.payments_left = 1;
    // Text that cannot be read as a date has to appear as it is, neither dropped nor replaced by
    // another date.
    obligation.expected_final = QStringLiteral("not a date");
    obligation.alerts = {QStringLiteral("Check the opening amount.")};
    item.obligation = obligation;
    EditorSheet sheet(store, item);
    sheet.find<Disclosure>(QStringLiteral("progressDisclosure"))->setOpen(true);
    EXPECT_EQ(sheet.find<QLabel>(QStringLiteral("progressHeading"))->text(), QStringLiteral("Old balance repayments"));
    EXPECT_EQ(sheet.find<QLabel>(QStringLiteral("progressFigures"))->text(),
              QStringLiteral("Paid to date: —     Left overall: —"));
    // The whole list is compared, so the order of the lines and the absence of further ones are
    // checked along with their text.
    QStringList lines;
    for (QLabel *label : sheet.find(QStringLiteral("obligationLines"))->findChildren<QLabel *>())
        lines.append(label->text());
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1 payment left at the current regular amount"),
                                  QStringLiteral("Expected final payment: not a date"),
                                  QStringLiteral("Check the opening amount.")}));
    // Typing a new total changes none of the figures until a save returns.
    QLineEdit *total = sheet.find<QLineEdit>(QStringLiteral("totalField"));
    // Focus stays in the field afterwards, so the 900 is typed but not committed when the figures
    // are read again.
    total->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(total, QStringLiteral("900"));
    EXPECT_EQ(sheet.find<QLabel>(QStringLiteral("progressFigures"))->text(),
              QStringLiteral("Paid to date: —     Left overall: —"));
}

TEST(EditorRows, ConfirmingANewerBalanceShowsTheEntriesForGood)
{
    FakeStore store;
    Item item = record("account");
    item.balance_source = QStringLiteral("statements");
    // Older than today, so the date field shows whether confirming put in 10 March or kept the
    // statement's 31 January.
    item.balance_date = QStringLiteral("2026-01-31");
    EditorSheet sheet(store, item);
    sheet.find<QPushButton>(QStringLiteral("confirmManualBalanceButton"))->click();
    EXPECT_TRUE(sheet.shows(QStringLiteral("manualBalance")));
    EXPECT_FALSE(sheet.shows(QStringLiteral("statementsBalance")));
    EXPECT_EQ(sheet.find<QLineEdit>(QStringLiteral("dateField"))->text(), QStringLiteral("10/03/2026"));
    // Confirming changes the form and the rows but sends nothing by itself.
    EXPECT_TRUE(store.saved.empty());
}

// ---- What saves ------------------------------------------------------------

class EditorCommit : public testing::Test {
protected:
    // Gives the entry focus as a mouse click would. Focus by Tab selects the whole text of a
    // QLineEdit, and typing would replace it; this way the text is added at the end, so Household
    // and " Gas" make "Household Gas". Moving here from another edited entry counts as leaving
    // that one.
    void type(const QString &field, const QString &text)
    {
        QLineEdit *edit = sheet->find<QLineEdit>(field);
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(edit, text);
    }

    // Declared before sheet and so destroyed after it, because the editor works with this store
    // until it is gone.
    FakeStore store;
    // Made in each test and not by the fixture, so a test can choose the record and set up the
    // store before the editor exists.
    std::unique_ptr<EditorSheet> sheet;
};

TEST_F(EditorCommit, LeavingAFieldSavesAnExistingRecord)
{
    sheet = std::make_unique<EditorSheet>(store, record("bill"));
    type(QStringLiteral("nameField"), QStringLiteral(" Gas"));
    EXPECT_TRUE(store.saved.empty());
    // Moving the focus on is the commit. Until then the typed name is in the form alone, as the
    // check above shows.
    sheet->find<QLineEdit>(QStringLiteral("amountField"))->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return store.saved.size() == 1; }));
    EXPECT_EQ(store.saved[0].name, QStringLiteral("Household Gas"));
}

TEST_F(EditorCommit, ReturnInAnEntrySavesButNeverCloses)
{
    sheet = std::make_unique<EditorSheet>(store, record("bill"));
    type(QStringLiteral("nameField"), QStringLiteral("s"));
    QTest::keyClick(sheet->find<QLineEdit>(QStringLiteral("nameField")), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return store.saved.size() == 1; }));
    // The save has ended, so a sheet that wrongly closes on Return would do so in this time.
    waitForChange([&] { return !sheet->open(); }, 50);
    EXPECT_TRUE(sheet->open());
}

TEST_F(EditorCommit, ReturnOutsideAnEntryPressesSave)
{
    sheet = std::make_unique<EditorSheet>(store, record("goal"));
    // A check box does not use Return itself, so the key goes on to the sheet and acts as Save.
    QCheckBox *current = sheet->find<QCheckBox>(QStringLiteral("currentToggle"));
    current->setFocus(Qt::TabFocusReason);
    QTest::keyClick(current, Qt::Key_Return);
    // Nothing changed: Save has nothing to send and closes the sheet.
    ASSERT_TRUE(waitUntil([&] { return !sheet->open(); }));
    EXPECT_TRUE(store.saved.empty());
}

TEST_F(EditorCommit, ChoicesTogglesAndPickedDatesSave)
{
    sheet = std::make_unique<EditorSheet>(store, record("bill"));
    // Each choice is waited for before the next is made, so saved[0], saved[1] and saved[2] belong
    // to the category, the toggle and the date in that order.
    sheet->find<ChoiceGrid>(QStringLiteral("categoryGrid"))->cell(2)->click();
    ASSERT_TRUE(waitUntil([&] { return store.saved.size() == 1; }));
    EXPECT_EQ(store.saved[0].category, QStringLiteral("Finance"));

    sheet->find<QCheckBox>(QStringLiteral("essentialToggle"))->click();
    ASSERT_TRUE(waitUntil([&] { return store.saved.size() == 2; }));
    EXPECT_EQ(store.saved[1].essential, false);

    auto *chooser = sheet->find<PaymentDateChooser>(QStringLiteral("paymentDateChooser"));
    chooser->button()->click();
    QListWidget *list = chooser->list();
    // Row 31 is the first day of the month shown, with 31 earlier rows above it. Day d of March is
    // therefore row 31 + d - 1: the 10th is row 40 and the 20th row 50.
    ASSERT_EQ(list->count(), 432);
    // The picked date (10 March, from today) stands at the top once the list has opened.
    ASSERT_TRUE(waitUntil([&] { return list->indexAt(QPoint(2, 2)).row() == 31 + 9; }));
    EXPECT_EQ(list->currentRow(), 31 + 9);
    const int row = 31 + 19; // 20 March
    // The rectangle of an item lies inside the viewport only while the item is in view; without
    // scrolling, the click could land outside the list.
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    ASSERT_TRUE(waitUntil([&] { return store.saved.size() == 3; }));
    EXPECT_EQ(store.saved[2].day, 20);
    EXPECT_FALSE(chooser->isListOpen());
}

TEST_F(EditorCommit, ANewRecordSavesOnlyWithSave)
{
    sheet = std::make_unique<EditorSheet>(store, record("bill", std::nullopt));
    type(QStringLiteral("nameField"), QStringLiteral("x"));
    // Leaving the entry and then picking a category would each save an existing record. A record
    // without an id must not be stored by either, or cancelling would leave a half-entered one
    // behind.
    sheet->find<QLineEdit>(QStringLiteral("amountField"))->setFocus(Qt::TabFocusReason);
    sheet->find<ChoiceGrid>(QStringLiteral("categoryGrid"))->cell(1)->click();
    waitForChange([&] { return !store.saved.empty(); }, 100);
    EXPECT_TRUE(store.saved.empty());
    sheet->find<QPushButton>(QStringLiteral("saveButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->open(); }));
    ASSERT_EQ(store.saved.size(), 1u);
    // The typed x was kept in the form all along and goes out with this one save.
    EXPECT_EQ(store.saved[0].name, QStringLiteral("Householdx"));
}

// ---- Leaving without saving -------------------------------------------------

TEST_F(EditorCommit, CancelNeverSavesOrAsks)
{
    sheet = std::make_unique<EditorSheet>(store, record("bill"));
    type(QStringLiteral("nameField"), QStringLiteral("unsaved"));
    // click() does not move the keyboard focus, so the edited entry has not been left and Cancel
    // alone decides what becomes of the text.
    sheet->find<QPushButton>(QStringLiteral("cancelButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->open(); }));
    // Ends early if either unwanted thing turns up, a save or a question; otherwise it uses up its
    // 50 ms.
    waitForChange([&] { return !store.saved.empty() || sheet->host->findChild<QMessageBox *>(); }, 50);
    EXPECT_TRUE(store.saved.empty());
    EXPECT_FALSE(sheet->host->findChild<QMessageBox *>());
}

TEST_F(EditorCommit, EscapeOnANewRecordClosesWithoutSaving)
{
    sheet = std::make_unique<EditorSheet>(store, record("bill", std::nullopt));
    type(QStringLiteral("nameField"), QStringLiteral("unsaved"));
    // On an existing record Escape commits the entry first; a new one has no stored version to
    // update, so the text is dropped without a question.
    QTest::keyClick(sheet->find<QLineEdit>(QStringLiteral("nameField")), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheet->open(); }));
    waitForChange([&] { return !store.saved.empty() || sheet->host->findChild<QMessageBox *>(); }, 50);
    EXPECT_TRUE(store.saved.empty());
    EXPECT_FALSE(sheet->host->findChild<QMessageBox *>());
}

// Escape, quitting and closing the window with the cursor still in an edited
// entry: the entry is committed first, as leaving it would, and where that
// save fails the user is asked rather than the edit dropped.
enum class LeaveBy { Escape, CloseWindow };

// Each way of leaving is tried with a save that works and with one that fails.
struct LeaveCase {
    const char *name;
    LeaveBy by;
    bool saveFails;
};

class LeavingCommits : public EditorCommit, public testing::WithParamInterface<LeaveCase> {};

// With a working store the sheet or window goes once the note is stored. With a failing one it
// stays, shows the reason and asks; only the discard button then lets it go, with nothing stored.
TEST_P(LeavingCommits, TheEntryInFocus)
{
    const LeaveCase &c = GetParam();
    // Set before the editor exists, so the very first save meets the failure.
    if (c.saveFails)
        store.failure = QStringLiteral("Could not reach your records.");
    sheet = std::make_unique<EditorSheet>(store, record("bill"));
    type(QStringLiteral("paymentNoteField"), QStringLiteral("£30 from savings"));
    if (c.by == LeaveBy::Escape)
        QTest::keyClick(sheet->find<QLineEdit>(QStringLiteral("paymentNoteField")), Qt::Key_Escape);
    else
        sheet->window.close();
    // Escape removes the sheet from the host, while closing hides the window and leaves its
    // widgets alive, so each needs its own sign of having gone.
    const auto gone = [&] { return c.by == LeaveBy::Escape ? !sheet->open() : !sheet->window.isVisible(); };
    if (!c.saveFails) {
        ASSERT_TRUE(waitUntil(gone));
        ASSERT_EQ(store.saved.size(), 1u);
        // The note belongs to the month on show, so it is stored under 2026-03 and not for the
        // bill as a whole.
        EXPECT_EQ(store.saved[0].monthly_payment_notes->value(march), QStringLiteral("£30 from savings"));
        return;
    }
    QMessageBox *box = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The editor is tested on each round, because it would be null if the sheet had closed
        // without asking.
        box = sheet->editor ? sheet->editor->findChild<QMessageBox *>(QStringLiteral("discardChangesBox")) : nullptr;
        return box && box->isVisible();
    }));
    // Leaving is held back while the question is open; closing first and asking afterwards would
    // lose the edit.
    EXPECT_FALSE(gone());
    EXPECT_EQ(sheet->find<QLabel>(QStringLiteral("messageLine"))->text(), QStringLiteral("Could not reach your records."));
    box->findChild<QPushButton *>(QStringLiteral("discardChangesButton"))->click();
    ASSERT_TRUE(waitUntil(gone));
    EXPECT_TRUE(store.saved.empty());
}

const LeaveCase leaveCases[] = {
    {"Escape", LeaveBy::Escape, false},
    {"CloseWindow", LeaveBy::CloseWindow, false},
    {"EscapeWhenTheSaveFails", LeaveBy::Escape, true},
    {"CloseWindowWhenTheSaveFails", LeaveBy::CloseWindow, true},
};

INSTANTIATE_TEST_SUITE_P(Editor, LeavingCommits, testing::ValuesIn(leaveCases),
                         [](const testing::TestParamInfo<LeaveCase> &info) { return info.param.name; });

// Ctrl+Q in the application's window goes through the same close.
TEST(EditorQuit, CtrlQCommitsTheEntryInFocus)
{
    FakeStore store;
    auto *content = new QWidget;
    MainWindow window(content, [] { return false; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *editor = new ItemEditor(store, record("bill"), march, false, options());
    window.sheetHost()->present(editor);
    QLineEdit *note = editor->findChild<QLineEdit *>(QStringLiteral("paymentNoteField"));
    note->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(note, QStringLiteral("paid by card"));
    // Sent to the entry itself, so the shortcut has to work with the cursor there, and nothing
    // else has taken the focus and committed the note before.
    QTest::keyClick(note, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    ASSERT_EQ(store.saved.size(), 1u);
    EXPECT_EQ(store.saved[0].monthly_payment_notes->value(march), QStringLiteral("paid by card"));
}

TEST_F(EditorCommit, ClickOutsideClosesAnUnchangedSheetAtOnce)
{
    sheet = std::make_unique<EditorSheet>(store, record("bill"));
    // With no edits there is nothing to ask about, so no discard button has to be pressed here.
    sheet->clickOutside();
    ASSERT_TRUE(waitUntil([&] { return !sheet->open(); }));
}

TEST_F(EditorCommit, DiscardingChangesSavesNothing)
{
    sheet = std::make_unique<EditorSheet>(store, record("bill"));
    type(QStringLiteral("nameField"), QStringLiteral("unsaved"));
    // Unlike Escape, a click outside does not try to save an edited record first; it goes straight
    // to the question.
    sheet->clickOutside();
    QMessageBox *box = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        box = sheet->host->findChild<QMessageBox *>(QStringLiteral("discardChangesBox"));
        return box && box->isVisible();
    }));
    // The box took the keyboard from the entry: that is no commit.
    EXPECT_TRUE(sheet->open());
    box->findChild<QPushButton *>(QStringLiteral("discardChangesButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->open(); }));
    // Neither the question taking the focus nor the sheet closing may commit the typed name, so a
    // late save is given time to appear.
    waitForChange([&] { return !store.saved.empty(); }, 50);
    EXPECT_TRUE(store.saved.empty());
}

TEST(EditorWhileSaving, ClickOutsideDoesNothingAndClosingMidSaveIsSafe)
{
    // Holds the save unanswered, which keeps the editor in its saving state for as long as the
    // test needs.
    HeldStore store;
    auto sheet = std::make_unique<EditorSheet>(store, record("bill"));
    QLineEdit *name = sheet->find<QLineEdit>(QStringLiteral("nameField"));
    name->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(name, QStringLiteral("x"));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(store.saves.size(), 1u);
    // The form is changed and its save unfinished, so closing now or asking about discarding would
    // both be wrong: the click is ignored.
    sheet->clickOutside();
    waitForChange([&] { return !sheet->open() || sheet->host->findChild<QMessageBox *>(); }, 50);
    EXPECT_TRUE(sheet->open());
    EXPECT_FALSE(sheet->host->findChild<QMessageBox *>());

    sheet->find<QPushButton>(QStringLiteral("cancelButton"))->click(); // Cancel works mid-save
    // Waits for the editor to be deleted and not just closed, so that the answer below arrives
    // with no editor left.
    ASSERT_TRUE(waitUntil([&] { return sheet->editor.isNull(); }));
    store.succeed(0);
    waitForChange([&] { return store.saves.size() != 1u; }, 100);
    // The late answer must not start another save.
    EXPECT_EQ(store.saves.size(), 1u);
}

TEST_F(EditorCommit, AnotherWindowTakingFocusIsNoCommit)
{
    sheet = std::make_unique<EditorSheet>(store, record("bill"));
    type(QStringLiteral("nameField"), QStringLiteral("half typed"));
    // Has no parent, so it is a window of its own and takes the activation away from the sheet's
    // window.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The entry loses the focus here too, but the user has not left it within the sheet, so
    // half-typed text must stay unsaved.
    waitForChange([&] { return !store.saved.empty(); }, 50);
    // Coming back to the sheet is no commit either.
    sheet->window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet->window));
    waitForChange([&] { return !store.saved.empty(); }, 50);
    EXPECT_TRUE(store.saved.empty());
}

TEST_F(EditorCommit, ReturnInThePaymentDateListPicksWithoutClosing)
{
    sheet = std::make_unique<EditorSheet>(store, record("bill"));
    auto *chooser = sheet->find<PaymentDateChooser>(QStringLiteral("paymentDateChooser"));
    chooser->button()->click();
    QListWidget *list = chooser->list();
    // Moves the current row without picking it; the Return that follows makes the choice.
    list->setCurrentRow(31 + 4); // 5 March
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return store.saved.size() == 1; }));
    EXPECT_EQ(store.saved[0].day, 5);
    // In other places Return presses Save. Here the list has to use up the key, or picking a date
    // would also close the sheet.
    waitForChange([&] { return !sheet->open(); }, 50);
    EXPECT_TRUE(sheet->open());
}

// A bill on day 31 shown in February offers the 28th ticked; choosing that
// row again only closes the list: the day stays 31 and nothing is saved.
class TickedDate : public EditorCommit, public testing::WithParamInterface<bool> {};

// Runs once with Return and once with a mouse click, since the two reach the list by different
// events.
TEST_P(TickedDate, ChosenAgainChangesNothing)
{
    const bool byKeyboard = GetParam();
    Item bill = record("bill");
    bill.day = 31;
    bill.start = QStringLiteral("2025-10-31");
    // February 2026 has 28 days, so day 31 falls on the 28th in this month. Taking that shown date
    // for the bill's own day would turn 31 into 28 for later months too.
    sheet = std::make_unique<EditorSheet>(store, bill, false, QStringLiteral("2026-02"));
    auto *chooser = sheet->find<PaymentDateChooser>(QStringLiteral("paymentDateChooser"));
    chooser->button()->click();
    QListWidget *list = chooser->list();
    const int ticked = 31 + 27; // Saturday 28 February
    // Checked before choosing, because the test means something only if the row chosen is the one
    // already ticked.
    ASSERT_EQ(list->currentRow(), ticked);
    if (byKeyboard) {
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        list->scrollToItem(list->item(ticked));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(ticked)).center());
    }
    EXPECT_FALSE(chooser->isListOpen());
    // Any later save sends the day and start as they were.
    type(QStringLiteral("nameField"), QStringLiteral(" rent"));
    sheet->find<QLineEdit>(QStringLiteral("amountField"))->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return store.saved.size() == 1; }));
    // The first save carries the new name. Had choosing the ticked row saved anything, saved[0]
    // would still be named Household.
    EXPECT_EQ(store.saved[0].name, QStringLiteral("Household rent"));
    EXPECT_EQ(store.saved[0].day, 31);
    EXPECT_EQ(store.saved[0].start, QStringLiteral("2025-10-31"));
}

INSTANTIATE_TEST_SUITE_P(Editor, TickedDate, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Return" : "Click"; });

// A small PDF chosen from `dir`: its path, or empty when it could not be written.
QString letterIn(const QTemporaryDir &dir)
{
    QFile letter(dir.filePath(QStringLiteral("letter.pdf")));
    // The write is tried only if the file opened. On success the file is closed, and its bytes
    // flushed, when `letter` goes out of scope, so the caller can use it at once.
    if (!letter.open(QIODevice::WriteOnly) || letter.write("%PDF-1.4\n") < 0)
        return QString();
    return letter.fileName();
}

TEST(EditorDocuments, LinksCountAsChangesAndOnlySafePathsOpen)
{
    QTemporaryDir data;
    QTemporaryDir chosen;
    const QString letter = letterIn(chosen);
    ASSERT_FALSE(letter.isEmpty());

    FakeStore store;
    QStringList opened;
    ItemEditorOptions withDocuments = options();
    // Linked files are copied into this temporary directory, and the paths in the record are
    // relative to it.
    withDocuments.dataDirectory = data.path();
    // Stands in for the file dialog, which would otherwise block the test until someone answered
    // it.
    withDocuments.documents.chooseFiles = [&](QWidget *) { return QStringList{letter}; };
    withDocuments.documents.openFile = [&](const QString &path) { opened.append(path); };
    Item item = record("bill");
    // Begins with the documents folder but climbs out: one step up reaches the data directory, the
    // next its parent. Looking at the start of the path alone would not catch this.
    item.document_paths = QStringList{QStringLiteral("bill-documents/../../secret.pdf")};
    auto *editor = new ItemEditor(store, item, march, false, withDocuments);
    // The editor has no parent widget here, so the test has to delete it. Declared after the
    // store, it does so while the store still exists.
    std::unique_ptr<ItemEditor> owner(editor);

    auto *section = editor->findChild<BillDocumentsSection *>(QStringLiteral("billDocuments"));
    section->disclosure()->setOpen(true);
    editor->findChild<QPushButton *>(QStringLiteral("addDocumentButton"))->click();
    const QStringList paths = editor->session().item().document_paths.value();
    // The stored path stays in the list although it will not open; adding a document appends to
    // the links and does not tidy them.
    ASSERT_EQ(paths.size(), 2);
    EXPECT_TRUE(editor->session().hasUnsavedChanges()); // sent with the next save
    EXPECT_TRUE(store.saved.empty());

    // The buttons come in the order of the paths, so index 0 is the stored path and index 1 the
    // letter just added.
    const QList<QPushButton *> opens = editor->findChildren<QPushButton *>(QStringLiteral("openDocumentButton"));
    ASSERT_EQ(opens.size(), 2);
    EXPECT_EQ(opens[1]->text(), QStringLiteral("letter.pdf"));
    opens[0]->click(); // the unsafe stored path: nothing
    opens[1]->click();
    ASSERT_EQ(opened.size(), 1);
    // The copy is kept under a longer name that ends in -letter.pdf, while the button shows the
    // plain letter.pdf.
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("-letter.pdf")));

    editor->findChildren<QPushButton *>(QStringLiteral("unlinkDocumentButton"))[1]->click();
    EXPECT_EQ(editor->session().item().document_paths, QStringList{paths[0]});
    // Unlinking changes the record's list and leaves the file on disk. That change is not saved
    // yet, so the stored record may still point to the copy.
    EXPECT_TRUE(QFile::exists(data.filePath(paths[1]))); // the kept copy stays
}

TEST(EditorDocuments, TabReachesTheDocumentRowsBeforeTheBar)
{
    QTemporaryDir data;
    QTemporaryDir chosen;
    const QString letter = letterIn(chosen);
    ASSERT_FALSE(letter.isEmpty());

    FakeStore store;
    ItemEditorOptions withDocuments = options();
    withDocuments.dataDirectory = data.path();
    withDocuments.documents.chooseFiles = [&](QWidget *) { return QStringList{letter}; };
    QWidget window;
    window.resize(1280, 900);
    auto *host = new SheetHost(&window);
    auto *editor = new ItemEditor(store, record("bill"), march, false, withDocuments);
    host->present(editor);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    editor->findChild<BillDocumentsSection *>(QStringLiteral("billDocuments"))->disclosure()->setOpen(true);
    // The document's row is made now, after the whole sheet.
    editor->findChild<QPushButton *>(QStringLiteral("addDocumentButton"))->click();
    // Lets events posted while the new row was made run before the focus moves through the sheet.
    QCoreApplication::processEvents();

    QStringList reached;
    editor->findChild<QWidget *>(QStringLiteral("cancelButton"))->setFocus(Qt::TabFocusReason);
    // Stops at Save, the end of the stretch under test, and after 80 presses at most, so a tab
    // order that never gets there fails the next check and does not loop for ever.
    for (int i = 0; i < 80 && !reached.contains(QStringLiteral("saveButton")); ++i) {
        // The focus moves with each press, so the widget that receives the key is looked up anew
        // every time.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget()->objectName());
    }
    ASSERT_TRUE(reached.contains(QStringLiteral("saveButton")));
    EXPECT_TRUE(reached.contains(QStringLiteral("openDocumentButton"))) << reached.join(u' ').toStdString();
    EXPECT_TRUE(reached.contains(QStringLiteral("unlinkDocumentButton"))) << reached.join(u' ').toStdString();
}

// The longest name a kept document can have stays inside the sheet: cut in
// the middle with the whole name in the tooltip; a short name shows whole.
TEST(EditorDocuments, ALongNameIsCutInTheMiddleAndNothingLeavesTheSheet)
{
    FakeStore store;
    const QString longName = QStringLiteral("2026-03-14_Octopus-Energy_annual-statement_and_tariff-change_notes.pdf");
    Item item = record("bill");
    // The first name has an identifier in front, which the button leaves out: March-statement.pdf
    // remains and fits. The second has none and is too long for its button.
    item.document_paths = QStringList{QStringLiteral("bill-documents/3F2504E0-4F89-11D3-9A0C-0305E82C3301-March-statement.pdf"),
                                      QStringLiteral("bill-documents/") + longName};
    EditorSheet sheet(store, item);
    sheet.window.resize(1140, 780);
    sheet.find<BillDocumentsSection>(QStringLiteral("billDocuments"))->disclosure()->setOpen(true);
    // How much of a name fits depends on the final widths, so the resize and the opened section
    // have to be laid out before any text is read.
    QCoreApplication::processEvents();
    const QList<QPushButton *> opens = sheet.editor->findChildren<QPushButton *>(QStringLiteral("openDocumentButton"));
    const QList<QPushButton *> unlinks = sheet.editor->findChildren<QPushButton *>(QStringLiteral("unlinkDocumentButton"));
    ASSERT_EQ(opens.size(), 2);
    ASSERT_EQ(unlinks.size(), 2);
    EXPECT_EQ(opens[0]->text().toStdString(), "March-statement.pdf");
    EXPECT_TRUE(opens[0]->toolTip().isEmpty());
    // U+2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(opens[1]->text().contains(QChar(0x2026))) << opens[1]->text().toStdString();
    EXPECT_EQ(opens[1]->toolTip(), longName);
    auto *form = sheet.find<QWidget>(QStringLiteral("form"));
    auto *area = sheet.find<QScrollArea>(QStringLiteral("formArea"));
    // A form wider than the viewport would have its right side cut off or in need of sideways
    // scrolling.
    EXPECT_LE(form->width(), area->viewport()->width()) << "the form is wider than the sheet";
    for (QPushButton *button : unlinks) {
        // The button's right edge in the editor's own coordinates, through all the widgets in
        // between; x() of the button would be relative to its direct parent.
        const int right = button->mapTo(sheet.editor, QPoint(button->width(), 0)).x();
        EXPECT_LE(right, sheet.editor->width()) << "Unlink leaves the sheet";
    }
}

TEST(EditorContribution, OffersCurrentBillsAndKeepsALinkToAnother)
{
    FakeStore store;
    Snapshot snapshot;
    Item bill = record("bill", 3);
    bill.name = QStringLiteral("Rent");
    Item untitled = record("bill", 4);
    untitled.name = std::nullopt;
    snapshot.items = {bill, untitled};
    // Published before the editor is made, so the picker has to read the bills that are already
    // there.
    store.publishSnapshot(snapshot);
    Item income = record("income", 9);
    income.contribution_for = 77; // a bill no longer current
    ItemEditor editor(store, income, march, false, options());
    auto *picker = editor.findChild<QComboBox *>(QStringLiteral("contributionPicker"));
    // Two fixed entries come first and the two bills after them, so the bills are rows 2 and 3.
    ASSERT_EQ(picker->count(), 4);
    EXPECT_EQ(picker->itemText(2), QStringLiteral("Rent"));
    EXPECT_EQ(picker->itemText(3), QStringLiteral("Untitled"));
    // Bill 77 is not on offer, so nothing is selected. The form has to keep the link all the same,
    // or the next save would drop it without the user having chosen that.
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_EQ(editor.session().form().contributionFor, 77);

    // An open editor follows later snapshots: with no bills left, the two fixed entries remain.
    store.publishSnapshot(Snapshot{});
    EXPECT_EQ(picker->count(), 2);
}

TEST(EditorBar, DeletesAndRestores)
{
    FakeStore store;
    {
        // In a scope of its own, so this window is gone before the second sheet opens with the
        // same store.
        EditorSheet sheet(store, record("allocation"));
        auto *button = sheet.find<QPushButton>(QStringLiteral("presenceButton"));
        EXPECT_EQ(button->text(), QStringLiteral("Delete reserve"));
        button->click();
        ASSERT_TRUE(waitUntil([&] { return !sheet.open(); }));
        ASSERT_EQ(store.saved.size(), 1u);
        // Deleting stores the record again with active set to false; the record is not removed
        // from the store.
        EXPECT_EQ(store.saved[0].active, false);
    }
    Item deleted = record("bill");
    deleted.active = false;
    EditorSheet sheet(store, deleted);
    auto *button = sheet.find<QPushButton>(QStringLiteral("presenceButton"));
    EXPECT_EQ(button->text(), QStringLiteral("Restore to planner"));
    button->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet.open(); }));
    // Both sheets share the store, so the delete is still in the list; back() is the restore.
    EXPECT_EQ(store.saved.back().active, true);
}

TEST(EditorBar, FailedSaveKeepsTheSheetOpenWithTheMessage)
{
    FakeStore store;
    EditorSheet sheet(store, record("bill", std::nullopt), true);
    EXPECT_EQ(sheet.find<QPushButton>(QStringLiteral("saveButton"))->text(), QStringLiteral("Save and return to setup"));
    sheet.find<QLineEdit>(QStringLiteral("amountField"))->clear();
    // QLineEdit::clear() does not emit textEdited as typing does, so the form's own amount is
    // emptied as well and the check is sure to find none.
    sheet.editor->session().form().amount.clear();
    sheet.find<QPushButton>(QStringLiteral("saveButton"))->click();
    auto *message = sheet.find<QLabel>(QStringLiteral("messageLine"));
    ASSERT_TRUE(waitUntil([&] { return message->isVisible(); }));
    EXPECT_EQ(message->text(), QStringLiteral("Enter how much this bill costs."));
    // The accessible name says first that saving failed, since the visible line gives the reason
    // alone.
    EXPECT_EQ(message->accessibleName(), QStringLiteral("Could not save. Enter how much this bill costs."));
    EXPECT_TRUE(sheet.open());
}

TEST(EditorBar, AFailedSaveInALongFormScrollsItsReasonIntoView)
{
    FakeStore store;
    EditorSheet sheet(store, record("bill", std::nullopt), true);
    sheet.window.resize(1140, 780);
    QCoreApplication::processEvents();
    auto *area = sheet.find<QScrollArea>(QStringLiteral("formArea"));
    // A precondition of the test: if the whole form fitted, the message would be in view without
    // any scrolling.
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "the form must be taller than its area";
    // Starts from the top, so the message comes into view only if the failed save scrolls to it.
    area->verticalScrollBar()->setValue(0);
    sheet.editor->session().form().amount.clear();
    sheet.find<QPushButton>(QStringLiteral("saveButton"))->click();
    auto *message = sheet.find<QLabel>(QStringLiteral("messageLine"));
    const auto reasonInView = [&] {
        // The message's rectangle in viewport coordinates. It has to lie wholly inside the
        // viewport, so a line cut off at the edge does not count as in view.
        const QRect shown(message->mapTo(area->viewport(), QPoint(0, 0)), message->size());
        return message->isVisible() && area->viewport()->rect().contains(shown);
    };
    EXPECT_TRUE(waitUntil(reasonInView)) << "the reason stays below the visible form";
}

} // namespace
