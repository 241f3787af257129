// The Store's large replies are decoded, and statements prepared, on the
// thread pool: a reply that does not decode still fails with the Store's own
// words, and a Store destroyed while such a job runs is never resumed.

#include "loopback_http.h"
#include "event_waits.h"
#include "store_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFutureWatcher>
#include <QSemaphore>
#include <QTcpServer>
#include <QThreadPool>

#include <algorithm>

namespace {

const QJsonArray oneAccount{QJsonObject{{"id", 1}, {"kind", "account"}, {"name", "Bills account"}}};

// The text the Store shows for `body` read as a T.
template <class T>
QString unreadableText(const QByteArray &body)
{
    try {
        decodeReply<T>(body);
    } catch (const DecodeError &error) {
        return unreadableReply(error).message();
    }
    ADD_FAILURE() << "the reply decodes";
    return QString();
}

// A snapshot whose items are not a list.
const QByteArray brokenSnapshot = R"({"items":"none","transactions":[],"today":"2026-11-25"})";
// A statement whose rows are not a list.
const QByteArray brokenStatement = R"({"rows":5,"text":"","net":0,"reconciled":false,"notes":[],"file_hash":"f"})";

enum class Operation { Refresh, Save, Import };

struct UnreadableCase {
    const char *name;
    Operation operation;
    const char *endpoint;
    QByteArray body;
    QString expected;
};

void PrintTo(const UnreadableCase &row, std::ostream *out) { *out << row.name; }

} // namespace

class UnreadableReply : public StoreWithFakeEngine, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableReply, FailsWithTheUnreadableReplyText)
{
    const UnreadableCase &c = GetParam();
    server.handler = [&c](const FakeRequest &request) {
        if (request.endpoint == QLatin1String(c.endpoint))
            return FakeReply{200, c.body};
        if (request.endpoint == QLatin1String("discover-plan"))
            return FakeReply{200, R"({"candidates":[]})"};
        return healthyEngine(request, oneAccount);
    };
    switch (c.operation) {
    case Operation::Refresh:
        EXPECT_EQ(failureOf(store().refresh()).toStdString(), c.expected.toStdString());
        break;
    case Operation::Save: {
        Item bill;
        bill.kind = QStringLiteral("bill");
        bill.name = QStringLiteral("Water");
        EXPECT_EQ(failureOf(store().save(bill)).toStdString(), c.expected.toStdString());
        // Nothing was taken as saved, so nothing was refreshed.
        EXPECT_EQ(server.count(QStringLiteral("state")), 0);
        break;
    }
    case Operation::Import: {
        awaitTask(store().refresh());
        QFile file(dataDir.filePath(QStringLiteral("march.csv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Date,Description,Amount\n");
        file.close();
        awaitTask(store().importStatements({QUrl::fromLocalFile(file.fileName())}));
        EXPECT_EQ(store().notice().toStdString(), QString(QStringLiteral("march.csv: ") + c.expected).toStdString());
        EXPECT_EQ(server.count(QStringLiteral("statement-commit")), 0);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    StoreOffThread, UnreadableReply,
    testing::Values(UnreadableCase{"Refresh", Operation::Refresh, "state", brokenSnapshot,
                                   unreadableText<Snapshot>(brokenSnapshot)},
                    UnreadableCase{"Save", Operation::Save, "item", brokenSnapshot,
                                   unreadableText<Snapshot>(brokenSnapshot)},
                    UnreadableCase{"SaveNotJson", Operation::Save, "item", "{\"items\":[",
                                   unreadableText<Snapshot>("{\"items\":[")},
                    UnreadableCase{"ImportedStatement", Operation::Import, "csv", brokenStatement,
                                   unreadableText<ParsedStatement>(brokenStatement)}),
    [](const testing::TestParamInfo<UnreadableCase> &info) { return info.param.name; });

// Every thread of the pool held until release(), so that a job queued
// meanwhile waits.
class HeldPool {
public:
    HeldPool() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QSemaphore started;
        for (int i = 0; i < m_threads; ++i) {
            QThreadPool::globalInstance()->start([this, &started] {
                started.release();
                m_gate.acquire();
            });
        }
        started.acquire(m_threads);
    }
    ~HeldPool() { release(); }

    void release()
    {
        m_gate.release(m_threads - m_released);
        m_released = m_threads;
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    int m_threads;
    int m_released = 0;
    QSemaphore m_gate;
};

TEST_F(StoreWithFakeEngine, StoreDestroyedWhileItsSnapshotDecodesEndsItsWork)
{
    server.handler = [](const FakeRequest &request) { return healthyEngine(request, oneAccount); };
    auto doomed = std::make_unique<Store>(options());
    awaitTask(doomed->ensureLocalService());

    HeldPool pool;
    bool done = false;
    std::exception_ptr failure;
    testing_support::captureVoid(doomed->refresh(), &failure, &done);
    // The snapshot has arrived and its decoding waits for a thread.
    const auto decoding = [&doomed] {
        const QList<QFutureWatcherBase *> watchers = doomed->findChildren<QFutureWatcherBase *>();
        return std::any_of(watchers.begin(), watchers.end(), [](QFutureWatcherBase *watcher) {
            return dynamic_cast<QFutureWatcher<Snapshot> *>(watcher) != nullptr;
        });
    };
    ASSERT_TRUE(waitUntil(decoding, testing_support::taskDeadlineMs));

    // The refresh ends with the Store, not later in a destroyed one, and with
    // nothing a view would report as the user's failure.
    doomed.reset();
    EXPECT_TRUE(done);
    ASSERT_TRUE(failure);
    bool reported = false;
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &) {
        reported = true;
    } catch (...) {
    }
    EXPECT_FALSE(reported);

    // The decoded snapshot's news, and any month reply still to come, are
    // delivered now: none of them may reach the destroyed Store.
    pool.release();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST_F(StoreWithFakeEngine, StoreDestroyedWhileItWaitsToProbeAgainEndsItsWork)
{
    // Nothing listens on the port, so the Store keeps probing, pausing
    // between probes.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    StoreOptions slow = options();
    slow.environment.insert(QStringLiteral("TALLOWMERE_PORT"), QString::number(port));
    slow.probeInterval = std::chrono::milliseconds(100);
    slow.probeAttempts = 50;
    auto doomed = std::make_unique<Store>(slow);

    bool done = false;
    std::exception_ptr failure;
    testing_support::captureVoid(doomed->ensureLocalService(), &failure, &done);
    ASSERT_TRUE(waitUntil([&doomed] { return doomed->reconnecting(); }, testing_support::taskDeadlineMs));
    // A second caller joins the attempt already running.
    bool joinedDone = false;
    std::exception_ptr joinedFailure;
    testing_support::captureVoid(doomed->ensureLocalService(), &joinedFailure, &joinedDone);
    // No probe in flight: a refused one is over at once, and the Store pauses
    // before the next.
    const auto pausing = [&doomed] {
        const QList<QFutureWatcherBase *> watchers = doomed->findChildren<QFutureWatcherBase *>();
        return std::none_of(watchers.begin(), watchers.end(), [](QFutureWatcherBase *watcher) {
            return dynamic_cast<QFutureWatcher<HttpExchange> *>(watcher) != nullptr && !watcher->isFinished();
        });
    };
    ASSERT_TRUE(waitUntil(pausing, testing_support::taskDeadlineMs));
    doomed.reset();
    EXPECT_TRUE(done);
    EXPECT_TRUE(joinedDone);

    // Real time past the pause it was in, which nothing of the destroyed Store
    // can show: a pause still running would now resume its work.
    QTest::qWait(int(slow.probeInterval.count()) * 5 / 2);
}
