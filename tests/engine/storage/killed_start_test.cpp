// A start killed part-way, at any point of its work, then started again: a
// preloaded library kills the engine just before one of its file calls
// (SQLite's own included: the index it truncates and grows again, the
// journal it reads and the copies the start keeps), one call further each
// round, until a start comes up untouched.

#include "engine_process.h"
#include "file_bytes.h"
#include "file_call_kill.h"
#include "folder_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr qint64 logHeaderBytes = 32;
constexpr qint64 frameHeaderBytes = 24;
// Far more file calls than a start of a small household makes: a loop that
// reaches it never saw a start come up.
constexpr int mostFileCalls = 400;

QStringList billNames(const EngineProcess &engine)
{
    const HttpReply reply = engine.state();
    QStringList names;
    for (const QJsonValue &value : reply.json().value("items").toArray()) {
        if (value.toObject().value("kind").toString() == "bill")
            names << value.toObject().value("name").toString();
    }
    names.sort();
    return names;
}

QString lastLogLine(const EngineProcess &engine)
{
    const QList<QByteArray> lines = engine.log().trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last());
}

// A household's first day: ten bills saved and acknowledged, then an
// eleventh whose write a power cut stopped inside its commit frame (the
// journal grown over the frame, the end of its page never written), so the
// index still records the tenth. Returns the ten bills' names.
QStringList firstDayWithTheLastSaveCutInsideItsCommitFrame(const QString &dataDir)
{
    QStringList acknowledged;
    EngineProcess engine(dataDir);
    EXPECT_TRUE(engine.start());
    const QString records = dataDir + "/records.sqlite3";
    QByteArray index;
    qint64 logAfterTheTenth = 0;
    for (int bill = 1; bill <= 11; ++bill) {
        const QString name = QStringLiteral("Bill %1").arg(bill, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(engine.post("item", QJsonObject{{"kind", "bill"}, {"name", name}, {"amount", 1000 + bill}}).status,
                  200);
        if (bill <= 10)
            acknowledged << name;
        if (bill == 10) {
            index = readAll(records + "-shm");
            logAfterTheTenth = QFile(records + "-wal").size();
        }
    }
    engine.kill();
    QByteArray log = readAll(records + "-wal");
    const qint64 frame = frameHeaderBytes + bigEndianAt(log, 8);
    EXPECT_GT(log.size(), logAfterTheTenth);
    EXPECT_EQ((log.size() - logHeaderBytes) % frame, 0);
    const qint64 commitAt = log.size() - frame;
    EXPECT_NE(bigEndianAt(log, commitAt + 4), 0u) << "the journal does not end in a commit frame";
    EXPECT_EQ(log.mid(commitAt + 8, 8), log.mid(16, 8)) << "the last save restarted the journal";
    constexpr qint64 unwritten = 1024;
    EXPECT_NE(log.right(unwritten), QByteArray(unwritten, '\0'));
    log.replace(log.size() - unwritten, unwritten, QByteArray(unwritten, '\0'));
    writeFile(records + "-wal", log);
    writeFile(records + "-shm", index);
    return acknowledged;
}

// The engine's environment for a start killed before its file call `call`.
void killBeforeFileCall(EngineProcess &engine, int call)
{
    for (const auto &[name, value] : fileCallKillEnvironment(FileCallKill{call, {}, {}}))
        engine.setEnv(name, value);
}

} // namespace

// The last save was cut inside its commit frame: never acknowledged, so a
// start leaves it out and serves the ten before it. A start killed before
// any one of its file calls (while SQLite builds the journal's index again,
// most tellingly, which leaves an index nothing can read) leaves a folder
// the next start serves whole: every acknowledged save, no refusal, nothing
// kept aside as damaged. The private copy a killed start was checking the
// records in is removed by the next start, whose log names it as that.
TEST(KilledStart, BeforeAnyOfItsFileCallsLeavesEveryAcknowledgedSaveServed)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString prepared = work.path() + "/prepared";
    const QStringList acknowledged = firstDayWithTheLastSaveCutInsideItsCommitFrame(prepared);
    ASSERT_FALSE(HasFailure()) << "the folder is not the one the test names";

    {
        const QString data = work.path() + "/plain";
        ASSERT_TRUE(copyFolder(prepared, data));
        EngineProcess engine(data);
        ASSERT_TRUE(engine.start()) << lastLogLine(engine).toStdString();
        EXPECT_EQ(billNames(engine), acknowledged);
        EXPECT_TRUE(engine.log().contains("the trace of a save that never completed")) << engine.log().toStdString();
        engine.kill();
    }

    int fileCalls = -1;
    int checkCopiesLeft = 0;
    for (int call = 1; call <= mostFileCalls && fileCalls < 0; ++call) {
        const QString data = work.path() + QStringLiteral("/killed-%1").arg(call);
        ASSERT_TRUE(copyFolder(prepared, data));
        EngineProcess killed(data);
        killBeforeFileCall(killed, call);
        if (killed.start()) {
            fileCalls = call - 1;
            killed.kill();
            break;
        }
        ASSERT_EQ(killed.waitForExit(), -1)
            << "the start to be killed before its file call " << call
            << " ended on its own: " << lastLogLine(killed).toStdString();

        const QStringList checkCopies
            = QDir(data + "/backups").entryList({".check-start-*"}, QDir::Dirs | QDir::Hidden);
        checkCopiesLeft += int(checkCopies.size());
        EngineProcess next(data);
        const bool up = next.start();
        EXPECT_TRUE(up) << "after a start killed before its file call " << call
                        << ", the next start exited " << next.waitForExit() << ": " << lastLogLine(next).toStdString();
        if (up) {
            EXPECT_EQ(billNames(next), acknowledged) << "after a start killed before its file call " << call;
            next.kill();
        }
        for (const QString &copy : checkCopies) {
            EXPECT_FALSE(QFileInfo::exists(data + "/backups/" + copy)) << copy.toStdString();
            const QByteArray line = "removed backups/" + copy.toUtf8()
                + ", the private copy of the records and their journal made to check them at a start that was "
                  "stopped before it finished";
            EXPECT_TRUE(next.log().contains(line))
                << "after a start killed before its file call " << call << ":\n" << next.log().toStdString();
        }
        EXPECT_TRUE(QDir(data).entryList({"records.sqlite3.damaged-*"}, QDir::Files).isEmpty())
            << "after a start killed before its file call " << call;
        QDir(data).removeRecursively();
    }
    // The library is in effect: a start makes many more calls than these.
    EXPECT_GT(fileCalls, 10);
    // The journal holds changes, so each start checks them in a copy, and
    // many of its calls come while that copy exists.
    EXPECT_GT(checkCopiesLeft, 3);
    std::printf("[ killed start ] a start made %d file calls; each killed in turn\n", fileCalls);
}
