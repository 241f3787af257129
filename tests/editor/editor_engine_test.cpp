// The editor's saves against the real records engine on a temporary data
// folder: the three steps of the manual setup, and creating, editing,
// deleting and restoring a record of every kind.

#include "editor_session.h"
#include "event_waits.h"
#include "home.h"
#include "item_editor.h"
#include "item_editor_sheet.h"
#include "payment_date_chooser.h"
#include "plain_header_parts.h"
#include "sheet_host.h"
#include "dates.h"
#include "item_of.h"
#include "real_engine_store.h"
#include "records_json.h"
#include "store.h"

#include "../service/task_wait.h"

#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QPushButton>
#include <QSettings>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef TALLOWMERE_ENGINE_PATH

namespace {

// Sets both the pinned engine clock and the date that open() loads forms with. The store's month
// and the forms' month are then both March 2026, and month keys built from store->month() match
// what the form edits.
const QDate today(2026, 3, 10);

class EditorWithEngine : public testing::Test {
protected:
    void SetUp() override
    {
        // Data and app folders both sit inside the test's own temporary folder, so each test
        // starts from a fresh set of records and leaves nothing behind.
        StoreOptions options = realEngineStoreOptions(QStringLiteral(TALLOWMERE_ENGINE_PATH), dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("app")));
        QDir(dir.path()).mkpath(QStringLiteral("app"));
        // The engine, the Store and the home screen live on the forms' day.
        pinEngineClock(options, QDateTime(today, QTime(12, 0)));
        // Taken after the pinning, so that shownHome() can give the home screen the same clock as
        // the Store.
        clock = options.clock;
        store = connectedRealEngineStore(options);
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on with a
        // store that reported an error while connecting.
        ASSERT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    }

    // Shuts the store down while the members are still alive; the Store object and the temporary
    // folder are destroyed only later, with the fixture.
    void TearDown() override { store->shutdown(); }

    // Builds a session for the store's current month and loads it before handing it back, so
    // callers can fill form() at once. An item without an id starts a new record; one read from
    // the store is edited in place. The session works on the fixture's store, so it must not
    // outlive the test.
    std::unique_ptr<EditorSession> open(const Item &item, bool onboarding = false)
    {
        auto session = std::make_unique<EditorSession>(*store, item, monthKey(store->month()), onboarding);
        session->load(today);
        return session;
    }

    // Waits for the save to finish and reports any message the session shows. The message check
    // does not stop the test; callers wrap the returned flag in ASSERT_TRUE so that later steps
    // never read a record that was not saved.
    bool save(EditorSession &session)
    {
        const bool saved = awaitTask(session.save());
        EXPECT_TRUE(session.message().isEmpty()) << session.message().toStdString();
        return saved;
    }

    // Looks the record up in the store's latest snapshot and returns a copy, so a result kept from
    // before a save does not follow later changes. An unknown id gives nullopt, so a caller that
    // dereferences the result at once relies on the record being there.
    std::optional<Item> stored(qint64 id) const
    {
        for (const Item &item : store->snapshot()->items) {
            // item.id is optional; a record without an id compares unequal to any number and is
            // passed over.
            if (item.id == id)
                return item;
        }
        return std::nullopt;
    }

    // The home screen with the editor sheet, shown at full size.
    std::unique_ptr<Home> shownHome(QSettings &settings)
    {
        HomeOptions options;
        addPlainHeaderParts(options.parts);
        // Home gets a pointer to the caller's settings. The tests declare the QSettings before the
        // Home, so it is destroyed after the screen that uses it.
        options.settings = &settings;
        options.clock = clock;
        options.parts.editor = itemEditorSheet;
        auto home = std::make_unique<Home>(*store, std::move(options));
        home->resize(1280, 900);
        home->show();
        return home;
    }

    // Declared before the store, so it is destroyed after it: members go in reverse order, and the
    // folder must not be removed while the Store still exists.
    QTemporaryDir dir;
    std::function<QDateTime()> clock;
    std::unique_ptr<Store> store;
};

TEST_F(EditorWithEngine, ANewUserFinishesTheManualSetup)
{
    // Step 1: the bills account the engine starts with.
    const std::optional<Item> account = store->primaryAccount();
    ASSERT_TRUE(account);
    // The account already has an id, so this step edits the engine's own record instead of adding
    // a second account. The flag opens the form in setup mode.
    auto step1 = open(*account, true);
    EXPECT_EQ(step1->form().name, QString()); // the placeholder name is offered for replacing
    step1->form().name = QStringLiteral("Household current account");
    // The thousands comma is accepted in typed amounts: "1,250.00" is stored as 125000 pence.
    step1->form().balance = QStringLiteral("1,250.00");
    ASSERT_TRUE(save(*step1));
    EXPECT_EQ(stored(*account->id)->balance, 125000);

    auto step2 = open(itemOf(QStringLiteral("income")), true);
    step2->form().name = QStringLiteral("Employer");
    step2->form().amount = QStringLiteral("2400");
    ASSERT_TRUE(save(*step2));

    auto step3 = open(itemOf(QStringLiteral("bill")), true);
    step3->form().name = QStringLiteral("Council tax");
    step3->form().amount = QStringLiteral("180");
    // No paid figure is typed. In setup this flag alone records the whole amount as paid for the
    // month, so 180 pounds gives 18000 both as the amount and as March's entry in monthly_paid.
    step3->form().paymentAlreadyRecorded = true;
    ASSERT_TRUE(save(*step3));
    // The session's item has its id only after the save; the ASSERT above guards this dereference.
    const Item bill = *stored(*step3->item().id);
    EXPECT_EQ(bill.amount, 18000);
    EXPECT_EQ(bill.monthly_paid->value(monthKey(store->month())), 18000);

    // One record of each kind shows that a setup save adds a single record and no duplicate.
    EXPECT_EQ(store->items(QStringLiteral("income")).size(), 1u);
    EXPECT_EQ(store->items(QStringLiteral("bill")).size(), 1u);
}

// The same three steps through the home screen's setup page and the editor
// sheet, as a new user goes through them.
TEST_F(EditorWithEngine, ManualSetupThroughTheSheets)
{
    // An ini file in the temporary folder keeps the test away from the preferences of the user
    // running it.
    QSettings settings(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    const std::unique_ptr<Home> shown = shownHome(settings);
    Home &home = *shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    // The store must finish loading before setup starts, because the first step edits the account
    // that comes from the engine. Waits here allow 20 seconds, as a real engine answers.
    ASSERT_TRUE(waitUntil([&] { return !store->loading(); }, 20'000));
    home.setManualStart(true);
    ASSERT_EQ(home.page()->objectName(), QStringLiteral("manualSetupPage"));

    // Clicks a setup card, types into the named fields of the sheet it opens, saves, and waits for
    // the sheet to close. A failed ASSERT leaves only this lambda, not the test, so the following
    // steps still run and may fail as a consequence.
    const auto step = [&](const char *card, const QList<std::pair<const char *, QString>> &typed) {
        QTest::mouseClick(home.findChild<QWidget *>(QString::fromLatin1(card)), Qt::LeftButton);
        QWidget *editor = home.sheetHost()->topContent();
        ASSERT_TRUE(editor);
        for (const auto &[field, text] : typed) {
            auto *edit = editor->findChild<QLineEdit *>(QString::fromLatin1(field));
            // Cleared first because a field may be filled already; typed keys would otherwise be
            // added to the old text.
            edit->clear();
            QTest::keyClicks(edit, text);
        }
        editor->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        // The sheet closes by itself once the save succeeds, so an empty host is the sign of
        // success. The message line is read only when the wait fails, while the editor is still
        // open.
        ASSERT_TRUE(waitUntil([&] { return home.sheetHost()->count() == 0; }, 20'000))
            << editor->findChild<QLabel *>(QStringLiteral("messageLine"))->text().toStdString();
    };
    step("setupStep1", {{"nameField", QStringLiteral("Joint account")}, {"balanceField", QStringLiteral("900")}});
    step("setupStep2", {{"nameField", QStringLiteral("Employer")}, {"amountField", QStringLiteral("2400")}});
    step("setupStep3", {{"nameField", QStringLiteral("Rent")}, {"amountField", QStringLiteral("950")}});

    auto *finish = home.findChild<QPushButton *>(QStringLiteral("finishSetupButton"));
    // The button is enabled some time after the third save, so the test waits for it; a click on a
    // disabled button does nothing.
    ASSERT_TRUE(waitUntil([&] { return finish->isEnabled(); }));
    finish->click();
    EXPECT_EQ(home.page()->objectName(), QStringLiteral("plannerPage"));
    EXPECT_EQ(store->primaryAccount()->name, QStringLiteral("Joint account"));
    EXPECT_EQ(store->items(QStringLiteral("bill")).size(), 1u);
}

// The stored record as the engine gives it back, every field, for comparing
// before and after a flow that should leave it alone.
std::string storedFields(Store &store, qint64 id)
{
    // Compares records as JSON text, so a change in any field that toJson writes shows up in the
    // failure output. An id that is not in the snapshot gives an empty text.
    for (const Item &item : store.snapshot()->items) {
        if (item.id == id)
            return QJsonDocument(toJson(item)).toJson(QJsonDocument::Indented).toStdString();
    }
    return {};
}

// Setup left unfinished (the plan card's "Setup" used to leave it so): a
// bill opened from the planner is edited as usual, and Save on it untouched
// changes nothing stored.
TEST_F(EditorWithEngine, AnUntouchedBillSavedWhileSetupIsUnfinishedStaysAsStored)
{
    Item rent = itemOf(QStringLiteral("bill"));
    rent.name = QStringLiteral("Rent");
    rent.amount = 9550;
    rent.day = 1;
    // The month's own amount differs from the regular one: 99.00 against 95.50. The form shows the
    // month's figure, so a careless save could write 9900 over the regular 9550; the comparison at
    // the end would show it.
    rent.monthly_amounts = QMap<QString, Pence>{{monthKey(store->month()), 9900}};
    // Saved through the store and not through a session, so the record holds just these fields and
    // none of the form's defaults.
    const Item saved = awaitTask(store->save(rent));
    const std::string before = storedFields(*store, *saved.id);

    QSettings settings(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    const std::unique_ptr<Home> shown = shownHome(settings);
    Home &home = *shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    // Checks the starting condition: without unfinished setup the test would pass without touching
    // the case it is about.
    ASSERT_FALSE(home.setupComplete());
    home.open(*saved.id);
    QWidget *editor = home.sheetHost()->topContent();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->findChild<QLabel *>(QStringLiteral("editorTitle"))->text(), QStringLiteral("Rent"));
    // The title, the presence button and the plain "Save" label together show the usual editing
    // form and not the setup one.
    EXPECT_TRUE(editor->findChild<QPushButton *>(QStringLiteral("presenceButton"))->isVisibleTo(editor));
    EXPECT_EQ(editor->findChild<QPushButton *>(QStringLiteral("saveButton"))->text(), QStringLiteral("Save"));

    editor->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return home.sheetHost()->count() == 0; }, 20'000));
    // Reads the records again from the engine, so the comparison sees what was really stored and
    // not a snapshot from before the click.
    awaitTask(store->refresh());
    EXPECT_EQ(storedFields(*store, *saved.id), before);
}

// A bill on the 31st shown in February offers the 28th ticked. Choosing that
// row again and then renaming the bill stores the new name and nothing else:
// the day and start stay as they were.
TEST_F(EditorWithEngine, TheTickedPaymentDateChosenAgainKeepsTheStoredDay)
{
    Item rent = itemOf(QStringLiteral("bill"));
    rent.name = QStringLiteral("Rent");
    rent.amount = 95000;
    rent.day = 31;
    rent.start = QStringLiteral("2025-10-31");
    const Item saved = awaitTask(store->save(rent));

    QWidget window;
    window.resize(1280, 900);
    auto *host = new SheetHost(&window);
    host->resize(window.size());
    ItemEditorOptions options;
    // The editor's own day is in February 2026, apart from the fixture's March clock, so that the
    // 31st falls in a month too short for it.
    options.today = [] { return QDate(2026, 2, 10); };
    auto *editor = new ItemEditor(*store, *stored(*saved.id), QStringLiteral("2026-02"), false, options);
    host->present(editor);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Types the name and moves the focus away; no Save button is pressed, and the edit reaches the
    // store after the field is left. Returns whether the stored name changed within 20 seconds.
    auto rename = [&](const QString &name) {
        auto *field = editor->findChild<QLineEdit *>(QStringLiteral("nameField"));
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClicks(field, name);
        editor->findChild<QLineEdit *>(QStringLiteral("amountField"))->setFocus(Qt::TabFocusReason);
        return waitUntil([&] { return stored(*saved.id)->name == name; }, 20'000);
    };
    // A first edit writes the form's own fields; from here only the name may
    // change.
    ASSERT_TRUE(rename(QStringLiteral("Flat rent")));
    Item expected = *stored(*saved.id);
    // The first save must already have kept the 31st, although the form's payment date is 28
    // February; otherwise the later comparison would start from a changed day.
    ASSERT_EQ(expected.day, 31);

    auto *chooser = editor->findChild<PaymentDateChooser *>(QStringLiteral("paymentDateChooser"));
    ASSERT_TRUE(chooser);
    chooser->button()->click();
    QListWidget *list = chooser->list();
    // The list opens with the current payment date as its current row, so Return below chooses the
    // date that is already set.
    ASSERT_TRUE(list->currentItem());
    ASSERT_TRUE(list->currentItem()->text().contains(QStringLiteral("28 Feb"))) << list->currentItem()->text().toStdString();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(chooser->isListOpen());
    ASSERT_TRUE(rename(QStringLiteral("Household rent")));

    expected.name = QStringLiteral("Household rent");
    EXPECT_EQ(storedFields(*store, *saved.id),
              QJsonDocument(toJson(expected)).toJson(QJsonDocument::Indented).toStdString());
}

// The engine's whole plan of one month, as text to compare.
std::string monthPlanText(Store &store, const QString &month)
{
    // Asks the engine for the month directly. The reply is read into a MonthPlan and written out
    // again, so two texts differ only in what that type carries.
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("month"), month}}).toJson();
    const QByteArray reply = awaitTask(store.call(QStringLiteral("month"), body));
    return QJsonDocument(toJson(monthPlanFromJson(QJsonDocument::fromJson(reply).object())))
        .toJson(QJsonDocument::Indented)
        .toStdString();
}

// Rent raised "for future months too" while January 2027 is shown: every
// earlier month's plan stays exactly as it was, November 2025 still fully
// paid, and January plans the new figure. The record changes only by the new
// price and its start.
TEST_F(EditorWithEngine, ARaisedRegularAmountLeavesEarlierMonthsAsPlanned)
{
    Item rent = itemOf(QStringLiteral("bill"));
    rent.name = QStringLiteral("Rent");
    rent.amount = 95000;
    rent.day = 1;
    rent.start = QStringLiteral("2025-10-01");
    rent.payment_account = QStringLiteral("Bills account");
    // November's payment equals the regular 95000, so that month is fully paid. If the new price
    // reached back, November would show 2500 still owed.
    rent.monthly_paid = QMap<QString, Pence>{{QStringLiteral("2025-11"), 95000}};
    const Item saved = awaitTask(store->save(rent));
    const QString january = QStringLiteral("2027-01");
    // Built by hand because open() would use the store's month and the fixture's date; this case
    // needs January 2027 for both.
    EditorSession session(*store, *stored(*saved.id), january, false);
    session.load(QDate(2027, 1, 10));
    ASSERT_EQ(session.form().amount, QStringLiteral("950.00"));
    // A first edit writes the form's own fields; from here only the amount
    // changes.
    session.form().name = QStringLiteral("Flat rent");
    ASSERT_TRUE(save(session));

    // The bill's first month, its paid month, one in between and the last month before the raise,
    // where a start date set too early would show.
    const QStringList earlier{QStringLiteral("2025-10"), QStringLiteral("2025-11"), QStringLiteral("2026-06"),
                              QStringLiteral("2026-12")};
    std::vector<std::string> plansBefore;
    for (const QString &month : earlier)
        plansBefore.push_back(monthPlanText(*store, month));
    Item expected = *stored(*saved.id);

    session.form().amount = QStringLiteral("975.00");
    // Makes the new figure count from the shown month onwards instead of for January alone.
    session.form().repeatAmount = true;
    ASSERT_TRUE(save(session));

    for (qsizetype i = 0; i < earlier.size(); ++i)
        EXPECT_EQ(monthPlanText(*store, earlier[i]), plansBefore[size_t(i)]) << earlier[i].toStdString();
    const MonthPlan plan = monthPlanFromJson(
        QJsonDocument::fromJson(awaitTask(store->call(QStringLiteral("month"),
                                                      QByteArray(R"({"month":"2027-01"})"))))
            .object());
    // Rows are matched by record id, as the plan may hold rows for other records too.
    const auto row = std::find_if(plan.rows.begin(), plan.rows.end(), [&](const PlanRow &r) { return r.id == *saved.id; });
    ASSERT_NE(row, plan.rows.end());
    EXPECT_EQ(row->planned, 97500);

    // The old price stays in amount at 95000. The raise is kept beside it as 97500 with the first
    // day of the shown month as its start, which is why earlier months keep their plans.
    expected.future_amount = 97500;
    expected.future_from = QStringLiteral("2027-01-01");
    EXPECT_EQ(storedFields(*store, *saved.id),
              QJsonDocument(toJson(expected)).toJson(QJsonDocument::Indented).toStdString());
}

// One kind of record: the name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores; fill sets the figure typed for that kind.
struct KindCase {
    const char *name;
    const char *kind;
    std::function<void(EditorForm &)> fill;
};

// SetUp runs for each case, so every kind gets its own engine and its own empty folder.
class EveryKind : public EditorWithEngine, public testing::WithParamInterface<KindCase> {};

TEST_P(EveryKind, IsCreatedEditedDeletedAndRestored)
{
    auto session = open(itemOf(QString::fromLatin1(GetParam().kind)));
    session->form().name = QStringLiteral("First name");
    GetParam().fill(session->form());
    ASSERT_TRUE(save(*session));
    ASSERT_TRUE(session->item().id);
    const qint64 id = *session->item().id;

    // The same session saves again. It took over the id from the first save, so this changes the
    // record instead of creating a second one.
    session->form().name = QStringLiteral("Second name");
    ASSERT_TRUE(save(*session));
    EXPECT_EQ(stored(id)->name, QStringLiteral("Second name"));
    EXPECT_EQ(session->item().id, id);

    // Deleting keeps the record in the store and only makes it no longer current, which is what
    // lets it be restored by id below.
    awaitTask(session->setPlannerPresence(false));
    EXPECT_TRUE(session->message().isEmpty()) << session->message().toStdString();
    EXPECT_FALSE(stored(id)->current());

    // Restores through a new session on the stored record, as a user coming back to it later
    // would, and not through the state of the session that deleted it.
    auto restore = open(*stored(id));
    awaitTask(restore->setPlannerPresence(true));
    EXPECT_TRUE(stored(id)->current());
    EXPECT_EQ(stored(id)->name, QStringLiteral("Second name"));
}

const KindCase kinds[] = {
    {"Bill", "bill",
     [](EditorForm &f) {
         f.amount = QStringLiteral("45.50");
         f.supplierNotes = QStringLiteral("Paper bill in the drawer");
     }},
    {"Income", "income", [](EditorForm &f) { f.amount = QStringLiteral("2000"); }},
    {"Account", "account", [](EditorForm &f) { f.balance = QStringLiteral("300"); }},
    {"Goal", "goal", [](EditorForm &f) { f.target = QStringLiteral("1000"); }},
    {"MoneyKeptBack", "allocation", [](EditorForm &f) { f.amount = QStringLiteral("150"); }},
};

INSTANTIATE_TEST_SUITE_P(Editor, EveryKind, testing::ValuesIn(kinds),
                         [](const testing::TestParamInfo<KindCase> &info) { return info.param.name; });

} // namespace

#endif
