// The editor's saves, deletes and restores against a Store whose answers the
// test gives by hand: one save at a time, nothing sent twice, and nothing
// touched after the editor is gone.

#include "editor_session.h"
#include "event_waits.h"
#include "held_store.h"

#include "item_of.h"
#include "platform_words.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives an EditorSession without any widgets and steps through its saves by hand. A test opens a
// session on a record, edits form() directly, starts a save, an autosave or a planner change, and
// then answers the matching entry in store.saves. A request that need not wait for another is in
// the store before the starting call returns, so tests count requests straight away, but they wait
// for results. Where nothing should happen, a test waits a bounded time and counts the saves
// again.
const QString march = QStringLiteral("2026-03");

// The name Energy and the amount 5000 (50.00 in pence) are the stored values that edits are
// compared with. The default id 7 gives an existing record, std::nullopt one that has not been
// stored yet.
Item bill(std::optional<qint64> id = 7)
{
    Item item = itemOf(QStringLiteral("bill"), id, QStringLiteral("Energy"));
    item.amount = 5000;
    return item;
}

// Runs a session coroutine and keeps its result for the test to wait on.
struct Outcome {
    bool done = false;
    bool value = false;
};

// Both parameters are taken by value so that they live in the coroutine's frame: the session may
// be destroyed while the task is suspended, and the shared Outcome stays valid for the two writes.
QCoro::Task<> run(QCoro::Task<bool> task, std::shared_ptr<Outcome> outcome)
{
    outcome->value = co_await task;
    // Set last, so a test that has seen done can read value.
    outcome->done = true;
}

std::shared_ptr<Outcome> start(EditorSession &session)
{
    auto outcome = std::make_shared<Outcome>();
    // QCoro tasks start eagerly, so save() has run up to its first suspension by now and a request
    // is already in store.saves when start returns. The task returned by run is dropped; the
    // coroutine carries on without it.
    run(session.save(), outcome);
    return outcome;
}

bool waitFor(const std::function<bool()> &condition)
{
    return waitUntil(condition);
}

class Session : public testing::Test {
protected:
    // Loads with the fixed date 10 March 2026, inside the month shown, so no result depends on the
    // day the tests run.
    std::unique_ptr<EditorSession> open(Item item, bool onboarding = false)
    {
        auto session = std::make_unique<EditorSession>(store, std::move(item), march, onboarding);
        session->load(QDate(2026, 3, 10));
        return session;
    }

    // Held by the fixture, so it outlives the sessions that the tests keep as locals.
    HeldStore store;
};

TEST_F(Session, SuccessAdoptsTheStoredRecordAndReportsSaved)
{
    auto session = open(bill(std::nullopt));
    session->form().amount = QStringLiteral("12.00");
    auto outcome = start(*session);
    // Fatal on failure, because succeed(0) below needs this entry to exist.
    ASSERT_EQ(store.saves.size(), 1u);
    EXPECT_TRUE(session->saving());
    EXPECT_EQ(session->saveStatus(), QStringLiteral("Saving…"));
    store.succeed(0);
    ASSERT_TRUE(waitFor([&] { return outcome->done; }));
    EXPECT_TRUE(outcome->value);
    // The bill was opened without an id; 100 comes with the store's answer.
    EXPECT_EQ(session->item().id, 100);
    EXPECT_EQ(session->saveStatus(), savedOnThisComputerMessage());
    EXPECT_FALSE(session->hasUnsavedChanges());
}

TEST_F(Session, FailureKeepsTheFormChangedAndTheNextCommitRetries)
{
    auto session = open(bill());
    session->form().name = QStringLiteral("Gas");
    session->autosave();
    store.saves[0].reply.fail(QStringLiteral("Could not load your figures."));
    // No Outcome is kept for an autosave, so its end is read from saving().
    ASSERT_TRUE(waitFor([&] { return !session->saving(); }));
    EXPECT_EQ(session->message(), QStringLiteral("Could not load your figures."));
    EXPECT_EQ(session->saveStatus(), QStringLiteral("Not saved"));
    EXPECT_TRUE(session->hasUnsavedChanges());
    // The retry needs no new edit: the form still says Gas while the stored name is Energy, and
    // that difference is sent again.
    session->autosave();
    EXPECT_EQ(store.saves.size(), 2u);
}

TEST_F(Session, FailedCheckSendsNothing)
{
    auto session = open(bill());
    // One past the last allowed day, so the check fails before the store is asked and the save
    // ends without an answer from the test.
    session->form().day = QStringLiteral("32");
    auto outcome = start(*session);
    ASSERT_TRUE(waitFor([&] { return outcome->done; }));
    EXPECT_FALSE(outcome->value);
    EXPECT_TRUE(store.saves.empty());
    EXPECT_EQ(session->message(), QStringLiteral("Enter a day from 1 to 31."));
}

TEST_F(Session, StoredButNotRefreshedNewRecordIsUpdatedNotStoredAgain)
{
    auto session = open(bill(std::nullopt), true);
    session->form().amount = QStringLiteral("12.00");
    auto first = start(*session);
    store.storedButNotRefreshed(0, QStringLiteral("Could not load your figures."));
    ASSERT_TRUE(waitFor([&] { return first->done; }));
    // False although the record was stored, because the refresh failed. The id must be taken over
    // all the same, or the next save would add a second record.
    EXPECT_FALSE(first->value);
    EXPECT_EQ(session->item().id, 100);
    EXPECT_EQ(session->message(), QStringLiteral("Could not load your figures."));

    // Changed and saved again: the same record.
    session->form().amount = QStringLiteral("13.00");
    auto second = start(*session);
    ASSERT_EQ(store.saves.size(), 2u);
    EXPECT_EQ(store.saves[1].record.id, 100);
    store.succeed(1);
    ASSERT_TRUE(waitFor([&] { return second->done; }));
    EXPECT_TRUE(second->value);
}

TEST_F(Session, StoredButNotRefreshedExistingRecordCountsAsSaved)
{
    // An existing record whose save was stored counts as unchanged even when the refresh failed,
    // so a second save ends as true without a request.
    auto session = open(bill());
    session->form().name = QStringLiteral("Gas");
    auto outcome = start(*session);
    store.storedButNotRefreshed(0, QStringLiteral("Could not load your figures."));
    ASSERT_TRUE(waitFor([&] { return outcome->done; }));
    EXPECT_FALSE(session->hasUnsavedChanges());
    // Save pressed again: nothing left to send, and the sheet may close.
    auto again = start(*session);
    ASSERT_TRUE(waitFor([&] { return again->done; }));
    EXPECT_TRUE(again->value);
    EXPECT_EQ(store.saves.size(), 1u);
}

TEST_F(Session, SecondCommitWaitsAndSendsOnlyNewerEdits)
{
    auto session = open(bill());
    session->form().name = QStringLiteral("Gas");
    session->autosave();
    session->autosave(); // the same edit committed twice
    ASSERT_EQ(store.saves.size(), 1u);
    store.succeed(0);
    ASSERT_TRUE(waitFor([&] { return !session->saving(); }));
    // The waiting save looks again after 40 ms.
    waitForChange([&] { return store.saves.size() != 1u; }, 100);
    // Gas is the stored name by now, so the second commit finds no difference and ends without
    // sending.
    EXPECT_EQ(store.saves.size(), 1u);

    session->form().name = QStringLiteral("Gas & Electric");
    session->autosave();
    // Edited while saves[1] is in flight. This commit has to wait for that answer, then sends the
    // newer amount as saves[2].
    session->form().amount = QStringLiteral("60.00");
    session->autosave();
    ASSERT_EQ(store.saves.size(), 2u);
    store.succeed(1);
    ASSERT_TRUE(waitFor([&] { return store.saves.size() == 3; }));
    EXPECT_EQ(store.saves[2].record.name, QStringLiteral("Gas & Electric"));
    // 60.00 entered for the shown month goes out as 6000 pence under the key 2026-03.
    EXPECT_EQ(store.saves[2].record.monthly_amounts->value(march), 6000);
}

// Each row fails just one condition for an autosave: a stored record, no first-run setup, a
// changed form, and a name that is not blank.
struct AutosaveCase {
    const char *name;
    std::optional<qint64> id;
    bool onboarding;
    QString newName;
};

class AutosaveRule : public Session, public testing::WithParamInterface<AutosaveCase> {};

TEST_P(AutosaveRule, SendsNothing)
{
    auto session = open(bill(GetParam().id), GetParam().onboarding);
    session->form().name = GetParam().newName;
    session->autosave();
    // Checked without waiting, since an autosave that does send has its request in the store
    // before it returns.
    EXPECT_TRUE(store.saves.empty());
}

const AutosaveCase autosaveCases[] = {
    {"NewRecord", std::nullopt, false, QStringLiteral("Gas")},
    {"FirstRunSetup", 7, true, QStringLiteral("Gas")},
    {"Unchanged", 7, false, QStringLiteral("Energy")},
    {"BlankName", 7, false, QStringLiteral("  ")},
};

INSTANTIATE_TEST_SUITE_P(Editor, AutosaveRule, testing::ValuesIn(autosaveCases),
                         [](const testing::TestParamInfo<AutosaveCase> &info) { return info.param.name; });

// Save on an existing record sends only a change, in the first-run setup too:
// an untouched setup form would otherwise move this month's own amount into
// the regular one.
struct UnchangedSaveCase {
    const char *name;
    bool onboarding;
    bool tickAlreadyPaid;
    // Requests expected, 0 or 1. At 0 there is nothing to answer, and the save has to end as true
    // by itself.
    size_t sent;
};

class UnchangedSave : public Session, public testing::WithParamInterface<UnchangedSaveCase> {};

TEST_P(UnchangedSave, SendsOnlyAChange)
{
    Item existing = bill();
    // 99.00 for March against a regular 50.00: were the two equal, moving one into the other would
    // go unnoticed.
    existing.monthly_amounts = QMap<QString, Pence>{{march, 9900}};
    auto session = open(existing, GetParam().onboarding);
    if (GetParam().tickAlreadyPaid)
        session->form().paymentAlreadyRecorded = true;
    auto outcome = start(*session);
    ASSERT_EQ(store.saves.size(), GetParam().sent);
    if (GetParam().sent)
        store.succeed(0);
    ASSERT_TRUE(waitFor([&] { return outcome->done; }));
    EXPECT_TRUE(outcome->value);
}

// The third row shows that ticking the already-paid box is a change in itself: name and amount
// stay as they were, yet one request goes out.
const UnchangedSaveCase unchangedSaveCases[] = {
    {"Editing", false, false, 0},
    {"FirstRunSetup", true, false, 0},
    {"FirstRunSetupAlreadyPaidTicked", true, true, 1},
};

INSTANTIATE_TEST_SUITE_P(Editor, UnchangedSave, testing::ValuesIn(unchangedSaveCases),
                         [](const testing::TestParamInfo<UnchangedSaveCase> &info) { return info.param.name; });

TEST_F(Session, DeleteWaitsForARunningSaveThenSendsOnlyActive)
{
    auto session = open(bill());
    session->form().name = QStringLiteral("Gas");
    session->autosave();
    bool finished = false;
    // Connected before the delete starts, so the signal cannot be missed.
    QObject::connect(session.get(), &EditorSession::finished, [&finished] { finished = true; });
    session->setPlannerPresence(false);
    EXPECT_TRUE(session->removing());
    // Gives the delete time to go out too early, while the save is still unanswered.
    waitForChange([&] { return store.saves.size() != 1u; }, 100);
    ASSERT_EQ(store.saves.size(), 1u); // still waiting for the save
    store.succeed(0);
    ASSERT_TRUE(waitFor([&] { return store.saves.size() == 2; }));
    EXPECT_EQ(store.saves[1].record.active, false);
    EXPECT_EQ(store.saves[1].record.name, QStringLiteral("Gas")); // the saved record, as stored
    store.succeed(1);
    ASSERT_TRUE(waitFor([&] { return finished; }));
}

TEST_F(Session, DeleteSendsTheLastSavedRecordNotUnsavedEdits)
{
    auto session = open(bill());
    // Never committed. The delete is built from the last stored record, so Energy goes out and not
    // the text in the form.
    session->form().name = QStringLiteral("Not saved");
    session->setPlannerPresence(false);
    ASSERT_EQ(store.saves.size(), 1u);
    EXPECT_EQ(store.saves[0].record.name, QStringLiteral("Energy"));
    // Save during a delete refuses.
    auto outcome = start(*session);
    ASSERT_TRUE(waitFor([&] { return outcome->done; }));
    EXPECT_FALSE(outcome->value);
    EXPECT_EQ(store.saves.size(), 1u);
}

TEST_F(Session, FailedDeleteReportsAndAllowsAnotherTry)
{
    auto session = open(bill());
    session->setPlannerPresence(false);
    store.saves[0].reply.fail(QStringLiteral("Could not find the saved record."));
    ASSERT_TRUE(waitFor([&] { return !session->removing(); }));
    EXPECT_TRUE(session->loaded());
    EXPECT_EQ(session->message(), QStringLiteral("Could not find the saved record."));
    // A record stays current until its delete is stored, so a failed delete leaves it as it was.
    EXPECT_TRUE(session->item().current());
}

TEST_F(Session, DeleteStoredButNotRefreshedOffersRestoreAndKeepsTheState)
{
    auto session = open(bill());
    session->setPlannerPresence(false);
    store.storedButNotRefreshed(0, QStringLiteral("Could not load your figures."));
    ASSERT_TRUE(waitFor([&] { return !session->removing(); }));
    // The delete itself was stored, so record and form both become inactive. If only the record
    // did, the form would differ from it and count as an unsaved change.
    EXPECT_FALSE(session->item().current());
    EXPECT_FALSE(session->form().active);
    EXPECT_FALSE(session->hasUnsavedChanges());
}

TEST_F(Session, ClosingMidSaveIsSafe)
{
    auto session = open(bill());
    session->form().name = QStringLiteral("Gas");
    auto outcome = start(*session);
    session->setPlannerPresence(false); // waits behind the save
    // Destroyed with two operations pending: a save that waits for the store and a delete that
    // waits for the save. The answer below arrives after the session is gone, so the save has to
    // end as false although the store reports success.
    session.reset();
    store.succeed(0);
    ASSERT_TRUE(waitFor([&] { return outcome->done; }));
    EXPECT_FALSE(outcome->value);
    waitForChange([&] { return store.saves.size() != 1u; }, 100);
    EXPECT_EQ(store.saves.size(), 1u); // the waiting delete ended with the editor
}

} // namespace
