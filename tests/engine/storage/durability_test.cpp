// What survives: acknowledged writes through a SIGKILL, and many clients at
// once.

#include "engine_process.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Runs a real engine process and checks that what it confirmed to a client is still in its records
// afterwards. The tests send saves over HTTP, sometimes from several threads, then kill or stop
// the process, start one on the same data directory and compare its state with what was confirmed.
// Two of them also open the SQLite file directly, and do so only after the engine has stopped. The
// parameterized test at the end covers the opposite promise: a trigger planted in the database
// makes one statement of a save fail, and the state must read the same before and after.
QSet<QString> namesIn(const HttpReply &state)
{
    QSet<QString> names;
    for (const QJsonValue &item : state.json().value("items").toArray())
        names.insert(item.toObject().value("name").toString());
    return names;
}

// The name goes into the JSON as it is, without escaping, so it must hold no quotes, backslashes
// or control characters. The callers pass names such as "w2-17".
QByteArray billNamed(const QString &name)
{
    return R"({"kind":"bill","amount":1234,"day":5,"name":")" + name.toUtf8() + R"("})";
}

TEST(EngineDurability, SigkillDuringWritesLosesNoAcknowledgedWrite)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());

    // Three writers with 500 attempts each can make 1,500 saves, while the kill comes soon after
    // the 40th reply, so it lands while saves are still under way.
    constexpr int writers = 3;
    constexpr int acknowledgedBeforeKill = 40;
    constexpr int attemptsPerWriter = 500;
    std::mutex mutex;
    std::condition_variable enough;
    QSet<QString> acknowledged;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        // The writer's number is captured by value because the loop goes on changing it; the rest
        // is shared by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, w] {
            for (int i = 0; i < attemptsPerWriter; ++i) {
                const QString name = QStringLiteral("w%1-%2").arg(w).arg(i);
                const HttpReply reply = engine.post("item", billNamed(name));
                if (reply.status != 200)
                    return; // the engine is gone
                // A name is recorded only after its 200 reply, so the set never claims a save the
                // engine had not confirmed. The lock guards the set, which all writers and the
                // waiting main thread share.
                std::lock_guard lock(mutex);
                acknowledged.insert(name);
                enough.notify_all();
            }
        });
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(enough.wait_for(lock, std::chrono::seconds(60),
                                    [&] { return acknowledged.size() >= acknowledgedBeforeKill; }));
    }
    ::kill(pid_t(engine.pid()), SIGKILL);
    // Replies already on their way may still add names after the kill. Once the writers are
    // joined, the set is final and can be read without the lock.
    for (std::thread &thread : threads)
        thread.join();
    engine.waitForExit();

    ASSERT_TRUE(engine.start());
    const QSet<QString> stored = namesIn(engine.state());
    // The check runs one way only. A save may be committed and the engine killed before its reply
    // gets out, so extra stored names are no error.
    for (const QString &name : acknowledged)
        EXPECT_TRUE(stored.contains(name)) << name.toStdString();
    ASSERT_EQ(engine.stop(), 0);

    SQLite::Database db(QString(engine.dataDir() + "/records.sqlite3").toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement check(db, "PRAGMA integrity_check");
    ASSERT_TRUE(check.executeStep());
    EXPECT_EQ(check.getColumn(0).getString(), "ok");
}

// A statement large enough that its pages go back into the records file
// after the reply: killed while they do, or left to finish, the engine keeps
// every row it acknowledged. Its rows must fill more than the 1,000 pages of
// log that ask for the fold.
TEST(EngineDurability, ALargeStatementsPagesGoBackAfterItsReplyAndSurviveAKillMeanwhile)
{
    constexpr int rowCount = 40'000;
    QJsonArray rows;
    // Twenty rows share a date and differ in their description: rows 0 to 19 are shops 0 to 19 on
    // 1 January, and row 20 is shop 0 on 2 January. No two rows are alike, so all can have
    // occurrence 1 and the count added must equal rowCount.
    for (int i = 0; i < rowCount; ++i)
        rows.append(QJsonObject{{"account", 1},
                                {"date", QDate(2024, 1, 1).addDays(i / 20).toString(Qt::ISODate)},
                                {"description", QStringLiteral("CARD PAYMENT TO SHOP %1").arg(i % 20)},
                                {"amount", -(100 + i)},
                                {"occurrence", 1},
                                {"file_hash", QString(64, QLatin1Char('d'))},
                                {"file_name", "large.csv"},
                                {"original_path", "/home/sam/large.csv"}});
    const QJsonObject body{{"rows", rows}};
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed after the reply" : "left to finish");
        EngineProcess engine;
        ASSERT_TRUE(engine.start());
        const QString records = engine.dataDir() + "/records.sqlite3";
        const qint64 before = QFileInfo(records).size();
        const HttpReply reply = engine.post("statement-commit", body);
        ASSERT_EQ(reply.status, 200);
        ASSERT_EQ(reply.json().value("added").toInteger(), rowCount);
        if (killed) {
            engine.kill();
        } else {
            // The pages reach the records file without another request.
            QDeadlineTimer deadline(30'000);
            while (QFileInfo(records).size() < before + 4'000'000 && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The loop also ends when the 30 seconds run out, so the size is checked again. This
            // must come before the stop, since a clean stop folds the log back too and would hide
            // pages that had not moved by themselves.
            EXPECT_GE(QFileInfo(records).size(), before + 4'000'000);
            ASSERT_EQ(engine.stop(), 0);
        }
        EngineProcess again(engine.dataDir());
        ASSERT_TRUE(again.start());
        EXPECT_EQ(again.state().json().value("transactions").toArray().size(), rowCount);
        EXPECT_EQ(again.stop(), 0);
    }
}

TEST(EngineDurability, EightClientsReadingAndWritingAtOnceSeeNoErrorsAndLoseNothing)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    constexpr int writers = 4;
    constexpr int readers = 4;
    constexpr int rounds = 25;
    // Threads only count their failures here, and the main thread judges the total after joining
    // them.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < rounds; ++i) {
                if (engine.post("item", billNamed(QStringLiteral("c%1-%2").arg(w).arg(i))).status != 200)
                    ++failures;
            }
        });
    }
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                const HttpReply reply = engine.state();
                if (reply.status != 200 || !reply.json().value("items").isArray())
                    ++failures;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);

    const HttpReply state = engine.state();
    const QSet<QString> names = namesIn(state);
    QSet<qint64> ids;
    for (const QJsonValue &item : state.json().value("items").toArray())
        ids.insert(item.toObject().value("id").toInteger());
    // The set drops repeated ids, so two records sharing one would make it too small. Expected are
    // 4 × 25 = 100 bills and the one item that was there before them: 101.
    EXPECT_EQ(ids.size(), 1 + writers * rounds);
    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < rounds; ++i)
            EXPECT_TRUE(names.contains(QStringLiteral("c%1-%2").arg(w).arg(i)));
    }
    EXPECT_EQ(engine.stop(), 0);
}

struct InjectedFailure {
    const char *name;
    const char *trigger; // SQL creating a trigger that aborts one statement
    const char *body;    // the save that runs into it
};

// GoogleTest finds this overload by the parameter's type and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const InjectedFailure &c, std::ostream *out)
{
    *out << c.name;
}

class FailedWrites : public ::testing::TestWithParam<InjectedFailure> {};

// A failure at any statement of a save rolls the whole save back: the reply
// is the generic error and the records are byte for byte what they were.
TEST_P(FailedWrites, LeaveTheRecordsExactlyAsTheyWere)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    // Stores a settings record first, because the settingsMerge trigger fires only when an
    // existing settings row is updated.
    ASSERT_EQ(engine.post("item", QByteArray(R"({"kind":"settings","buffer":100})")).status, 200);
    ASSERT_EQ(engine.stop(), 0);
    {
        // The trigger becomes part of the database's schema, so it is still there after the
        // restart. The block closes this connection before the engine opens the file again.
        SQLite::Database db(QString(engine.dataDir() + "/records.sqlite3").toStdString(), SQLite::OPEN_READWRITE);
        db.exec(GetParam().trigger);
    }
    ASSERT_TRUE(engine.start());
    // Taken after the restart with the trigger in place, so the failed save is the only request
    // between the two states compared.
    const QByteArray before = engine.state().body;
    const HttpReply reply = engine.post("item", QByteArray(GetParam().body));
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.json().value("error").toString(),
              "Something went wrong in your local records service. Nothing was changed. Please try again.");
    EXPECT_EQ(engine.state().body, before);
    EXPECT_EQ(engine.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Durability, FailedWrites,
    ::testing::Values(
        InjectedFailure{"generationBump",
                        "CREATE TRIGGER fail BEFORE UPDATE ON meta BEGIN SELECT RAISE(ABORT, 'injected'); END",
                        R"({"kind":"bill","name":"x"})"},
        InjectedFailure{"insertOfTheRecord",
                        "CREATE TRIGGER fail BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'injected'); END",
                        R"({"kind":"bill","name":"x"})"},
        // The new account is inserted; clearing the old primary mark fails.
        InjectedFailure{"clearingTheOtherPrimary",
                        "CREATE TRIGGER fail BEFORE UPDATE ON items WHEN OLD.id = 1 "
                        "BEGIN SELECT RAISE(ABORT, 'injected'); END",
                        R"({"kind":"account","name":"Joint","is_primary":true})"},
        InjectedFailure{"settingsMerge",
                        "CREATE TRIGGER fail BEFORE UPDATE ON items WHEN OLD.kind = 'settings' "
                        "BEGIN SELECT RAISE(ABORT, 'injected'); END",
                        R"({"kind":"settings","home_checklist":{"energy":"check"}})"}),
    [](const ::testing::TestParamInfo<InjectedFailure> &info) { return std::string(info.param.name); });

} // namespace
