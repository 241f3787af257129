// Finding the engine, the proof it must give, the transport's failures and
// the rule that repeats reading calls once after bringing the engine back.

#include "event_waits.h"
#include "platform_words.h"
#include "store_fixture.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <algorithm>

namespace {

const QString interrupted = QStringLiteral(
    "The connection to your local records service was interrupted. Reload before trying that change again, "
    "to avoid saving it twice.");

const QByteArray forecastBody =
    R"({"closing":100,"opening":100,"warnings":[],"points":[],"spending":{}})";

} // namespace

TEST_F(StoreWithFakeEngine, UsesAnEngineThatProvesItHoldsTheTokenWithoutLaunching)
{
    QSignalSpy reconnecting(&store(), &StoreApi::reconnectingChanged);
    connectOnce();
    EXPECT_FALSE(store().loading());
    EXPECT_FALSE(store().launchedEngineRunning());
    EXPECT_EQ(reconnecting.count(), 0);
    ASSERT_TRUE(store().snapshot());
    // The probe carries a fresh nonce and no token: the token goes only to a
    // listener that has proved it holds it, and then with every request.
    ASSERT_GE(server.requests.size(), 2u);
    EXPECT_EQ(server.requests.front().endpoint, QStringLiteral("state"));
    EXPECT_GE(server.requests.front().nonce.size(), 16);
    EXPECT_TRUE(server.requests.front().token.isEmpty());
    for (std::size_t i = 1; i < server.requests.size(); ++i) {
        EXPECT_EQ(server.requests[i].token, token);
        EXPECT_TRUE(server.requests[i].nonce.isEmpty());
    }
}

struct RefusedListenerCase {
    const char *name;
    FakeReply stateReply;
};

// Rows print by name in test output.
void PrintTo(const RefusedListenerCase &row, std::ostream *out) { *out << row.name; }

class RefusedListener : public StoreWithFakeEngine, public testing::WithParamInterface<RefusedListenerCase> {};

// A listener that is not this run's engine is never sent a record: the Store
// launches its own and, with nothing accepted, gives up after its probes.
TEST_P(RefusedListener, IsNotAcceptedAndNothingIsSentToIt)
{
    server.handler = [](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("state"))
            return GetParam().stateReply;
        return FakeReply{};
    };
    QSignalSpy reconnecting(&store(), &StoreApi::reconnectingChanged);
    awaitTask(store().connectService());

    EXPECT_EQ(store().error(), engineCouldNotRestartMessage());
    EXPECT_FALSE(store().loading());
    EXPECT_FALSE(store().reconnecting());
    EXPECT_EQ(reconnecting.count(), 2); // true, then false
    EXPECT_EQ(server.count(QStringLiteral("state")), 1 + 3);
    EXPECT_EQ(server.requests.size(), 4u);
    EXPECT_FALSE(store().snapshot());
    EXPECT_TRUE(QFile::exists(dataDir.filePath(QStringLiteral("native-launcher.log"))));
}

INSTANTIATE_TEST_SUITE_P(
    StoreTransport, RefusedListener,
    testing::Values(
        RefusedListenerCase{"WithoutProof", FakeReply{200, snapshotBody({}), false}},
        RefusedListenerCase{"OtherApiVersion", FakeReply{200, snapshotBody({}, 7)}},
        RefusedListenerCase{"OtherProduct", FakeReply{200, snapshotBody({}, 8, QStringLiteral("ledger"))}},
        RefusedListenerCase{"JsonNull", FakeReply{200, "null"}},
        RefusedListenerCase{"ErrorStatus", FakeReply{500, snapshotBody({})}},
        RefusedListenerCase{"Undecodable", FakeReply{200, R"({"items":[]})"}}),
    [](const testing::TestParamInfo<RefusedListenerCase> &info) { return info.param.name; });

struct ErrorReplyCase {
    const char *name;
    FakeReply reply;
    const char *message;
};

// Rows print by name in test output.
void PrintTo(const ErrorReplyCase &row, std::ostream *out) { *out << row.name; }

class ErrorReply : public StoreWithFakeEngine, public testing::WithParamInterface<ErrorReplyCase> {};

// Error replies are the engine's answer, not a lost connection: no recovery.
TEST_P(ErrorReply, FailsWithTheServiceTextOrTheGenericOne)
{
    server.handler = [](const FakeRequest &request) {
        return request.endpoint == QLatin1String("forecast") ? GetParam().reply : healthyEngine(request);
    };
    EXPECT_EQ(failureOf(store().call(QStringLiteral("forecast"), QByteArray("{}"))),
              QString::fromUtf8(GetParam().message));
    EXPECT_EQ(server.count(QStringLiteral("forecast")), 1);
    EXPECT_EQ(server.count(QStringLiteral("state")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    StoreTransport, ErrorReply,
    testing::Values(
        ErrorReplyCase{"ServiceText", FakeReply{500, R"({"error":"Your records are busy."})"}, "Your records are busy."},
        ErrorReplyCase{"HtmlNotFound", FakeReply{404, "<html><body>Not found</body></html>"},
                       "Could not load your figures."},
        ErrorReplyCase{"ErrorNotAString", FakeReply{400, R"({"error":5})"}, "Could not load your figures."},
        ErrorReplyCase{"ArrayBody", FakeReply{400, R"(["error"])"}, "Could not load your figures."},
        ErrorReplyCase{"EmptyBody", FakeReply{502, ""}, "Could not load your figures."}),
    [](const testing::TestParamInfo<ErrorReplyCase> &info) { return info.param.name; });

TEST_F(StoreWithFakeEngine, UndecodableReplyIsAnErrorWithoutRecovery)
{
    server.handler = [](const FakeRequest &request) {
        return request.endpoint == QLatin1String("forecast") ? FakeReply{200, R"({"closing":1.5})"}
                                                              : healthyEngine(request);
    };
    const QString message = failureOf(store().forecast());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Your local records service sent a reply Tallowmere could not read")))
        << message.toStdString();
    EXPECT_EQ(server.count(QStringLiteral("state")), 0);
}

TEST_F(StoreWithFakeEngine, EmptyBodyIsPostedAsJson)
{
    awaitTask(store().call(QStringLiteral("backup"), QByteArray("{}")));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, QByteArray("POST"));
    EXPECT_EQ(server.requests[0].contentType, QByteArray("application/json"));
    EXPECT_EQ(server.requests[0].body, QByteArray("{}"));
    EXPECT_TRUE(server.requests[0].nonce.isEmpty());
}

// Bodies of many megabytes go out and come back in slices: every byte
// arrives once and in order, whatever the slice boundaries.
TEST_F(StoreWithFakeEngine, LargeBodiesGoAndComeWhole)
{
    QByteArray sent(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < sent.size(); ++i)
        sent[i] = char('a' + (i * 7 + i / 1000) % 26);
    QByteArray answered = sent;
    std::reverse(answered.begin(), answered.end());
    server.handler = [&answered](const FakeRequest &) { return FakeReply{200, answered}; };
    const QByteArray reply = awaitTask(store().call(QStringLiteral("statement-commit"), sent));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_TRUE(server.requests[0].body == sent);
    EXPECT_EQ(reply.size(), answered.size());
    EXPECT_TRUE(reply == answered);
}

struct LostConnectionCase {
    const char *name;
    FakeReply firstReply;
    // A reply held forever ends in the request's time-out, which is waited
    // for twice, so it is kept short; healthy replies still come well within it.
    std::chrono::milliseconds requestTimeout{eventDeadlineMs};
};

// Rows print by name in test output.
void PrintTo(const LostConnectionCase &row, std::ostream *out) { *out << row.name; }

class LostConnection : public StoreWithFakeEngine, public testing::WithParamInterface<LostConnectionCase> {};

// A reading call is repeated once after the engine is found again; a writing
// call is never repeated and launches nothing.
TEST_P(LostConnection, ReadingCallRecoversAndWritingCallReportsTheInterruption)
{
    requestTimeout = GetParam().requestTimeout;
    int forecasts = 0;
    server.handler = [&forecasts](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("forecast"))
            return ++forecasts == 1 ? GetParam().firstReply : FakeReply{200, forecastBody};
        if (request.endpoint == QLatin1String("item"))
            return GetParam().firstReply;
        return healthyEngine(request);
    };
    const Forecast forecast = awaitTask(store().forecast());
    EXPECT_EQ(forecast.closing, 100);
    EXPECT_EQ(forecasts, 2);
    EXPECT_EQ(server.count(QStringLiteral("state")), 1); // the probe that found the engine again

    Item bill;
    bill.kind = QStringLiteral("bill");
    EXPECT_EQ(failureOf(store().save(bill)), interrupted);
    // The write is not sent again, but the engine is looked for at once, so
    // the next action finds it.
    EXPECT_TRUE(waitUntil([this] { return server.count(QStringLiteral("state")) == 2; }));
    EXPECT_TRUE(waitUntil([this] { return !store().recovering(); }));
    EXPECT_FALSE(store().reconnecting());
    EXPECT_EQ(server.count(QStringLiteral("item")), 1);
    EXPECT_FALSE(store().launchedEngineRunning());
    EXPECT_TRUE(store().error().isEmpty());
}

// When the engine cannot be brought back after an interrupted write, the
// failure is published, so the planner shows it beside its Reconnect button.
TEST_F(StoreWithFakeEngine, InterruptedWriteWhoseEngineStaysAwayPublishesTheFailure)
{
    server.handler = [](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("item"))
            return FakeReply{200, "", true, true};
        return FakeReply{503, "{}"};
    };
    Item bill;
    bill.kind = QStringLiteral("bill");
    EXPECT_EQ(failureOf(store().save(bill)), interrupted);
    EXPECT_TRUE(waitUntil([this] { return store().error() == engineCouldNotRestartMessage(); }, 10'000))
        << store().error().toStdString();
    EXPECT_TRUE(waitUntil([this] { return !store().recovering(); }));
    EXPECT_FALSE(store().reconnecting());
    EXPECT_EQ(server.count(QStringLiteral("item")), 1);
}

INSTANTIATE_TEST_SUITE_P(StoreTransport, LostConnection,
                         testing::Values(LostConnectionCase{"Dropped", FakeReply{200, "", true, true}},
                                         LostConnectionCase{"TimedOut", FakeReply{200, "", true, false, true},
                                                            std::chrono::milliseconds(2000)}),
                         [](const testing::TestParamInfo<LostConnectionCase> &info) { return info.param.name; });

TEST_F(StoreWithFakeEngine, ConcurrentReadingCallsShareOneRecovery)
{
    int months = 0;
    server.handler = [&months](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("month") && ++months <= 2)
            return FakeReply{200, "", true, true};
        if (request.endpoint == QLatin1String("state"))
            return FakeReply{200, snapshotBody({}), true, false, false};
        return healthyEngine(request);
    };
    const QByteArray body = R"({"month":"2026-11"})";
    std::optional<QByteArray> first;
    std::optional<QByteArray> second;
    bool firstDone = false;
    bool secondDone = false;
    std::exception_ptr failure;
    testing_support::capture(store().call(QStringLiteral("month"), body), &first, &failure, &firstDone);
    testing_support::capture(store().call(QStringLiteral("month"), body), &second, &failure, &secondDone);
    testing_support::waitUntilDone(firstDone);
    testing_support::waitUntilDone(secondDone);
    ASSERT_FALSE(failure);
    EXPECT_EQ(server.count(QStringLiteral("state")), 1);
    EXPECT_EQ(server.count(QStringLiteral("month")), 4);
    EXPECT_TRUE(first && second);
}

// With no proven engine a write is not sent at all: the engine is looked for
// (and launched) first, and the write fails with the reason it is missing.
TEST_F(StoreWithFakeEngine, WritingCallWithoutAnEngineIsNeverSentAndBringsTheEngineBack)
{
    // A port that was free a moment ago: connection refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    StoreOptions settings = options();
    settings.environment.insert(QStringLiteral("TALLOWMERE_PORT"), QString::number(closedPort));
    Store isolated(settings);
    QSignalSpy reconnecting(&isolated, &StoreApi::reconnectingChanged);
    EXPECT_EQ(failureOf(isolated.call(QStringLiteral("item"), QByteArray(R"({"kind":"bill"})"))),
              engineCouldNotRestartMessage());
    EXPECT_EQ(reconnecting.count(), 2); // true, then false
    EXPECT_TRUE(QFile::exists(dataDir.filePath(QStringLiteral("native-launcher.log"))));
}

TEST_F(StoreWithFakeEngine, EngineThatCannotBeStartedReportsWhy)
{
    server.handler = [](const FakeRequest &) { return FakeReply{503, "{}"}; };
    StoreOptions settings = options();
    settings.engineExecutable = dataDir.filePath(QStringLiteral("missing-engine"));
    Store isolated(settings);
    awaitTask(isolated.connectService());
    EXPECT_TRUE(isolated.error().startsWith(QStringLiteral("Tallowmere could not start its local records service")))
        << isolated.error().toStdString();
    EXPECT_FALSE(isolated.loading());
    EXPECT_FALSE(isolated.reconnecting());
}

TEST_F(StoreWithFakeEngine, RelativeDataDirectoryIsRefusedBeforeAnythingIsWritten)
{
    server.handler = [](const FakeRequest &) { return FakeReply{503, "{}"}; };
    StoreOptions settings = options();
    settings.environment.insert(QStringLiteral("TALLOWMERE_DATA_DIR"), QString());
    Store isolated(settings);
    awaitTask(isolated.connectService());
    EXPECT_TRUE(isolated.error().startsWith(QStringLiteral("TALLOWMERE_DATA_DIR must name a full folder path")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("native-launcher.log")));
}

TEST_F(StoreWithFakeEngine, RunningButSilentEngineIsNotLaunchedAgain)
{
    server.handler = [](const FakeRequest &) { return FakeReply{503, "{}"}; };
    // An "engine" that starts, notes each launch and then never answers.
    const QString launches = dataDir.filePath(QStringLiteral("launches.txt"));
    const QString program = dataDir.filePath(QStringLiteral("silent-engine.sh"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho launched >> '" + launches.toUtf8() + "'\nexec sleep 30\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    StoreOptions settings = options();
    settings.engineExecutable = program;
    Store isolated(settings);

    for (int attempt = 0; attempt < 2; ++attempt) {
        awaitTask(isolated.connectService());
        EXPECT_EQ(isolated.error(), engineCouldNotRestartMessage());
        EXPECT_TRUE(isolated.launchedEngineRunning());
    }
    QFile log(launches);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("launched\n"));
    EXPECT_EQ(server.count(QStringLiteral("state")), 2 * (1 + 3));
    isolated.shutdown();
    ASSERT_TRUE(waitUntil([&isolated] { return !isolated.launchedEngineRunning(); }));
}

// A running engine that finds its records file damaged: the user is told
// where the newest backup is and how to put it back.
TEST_F(StoreWithFakeEngine, DamagedRecordsExplainHowToRestoreTheNewestBackup)
{
    QDir(dataDir.path()).mkpath(QStringLiteral("backups"));
    for (const char *name : {"records-20260101T080000Z.sqlite3", "records-20260102T080000Z.sqlite3",
                             "records-20260102T080000Z-2.sqlite3", "records-20251231T235959Z.sqlite3"}) {
        QFile file(dataDir.filePath(QStringLiteral("backups/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    server.handler = [](const FakeRequest &request) {
        if (request.endpoint == QLatin1String("forecast"))
            return FakeReply{500, R"({"error":"Your records file is damaged.","cause":"records-damaged"})"};
        return healthyEngine(request);
    };
    const QString message = failureOf(store().forecast());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Your records file %1 is damaged")
                                       .arg(dataDir.filePath(QStringLiteral("records.sqlite3")))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("restore --data \"%1\" --from \"%2\"")
                                     .arg(dataDir.path(), dataDir.filePath(QStringLiteral(
                                                              "backups/records-20260102T080000Z-2.sqlite3")))))
        << message.toStdString();
    // The engine still holds the folder, so Tallowmere is quit first.
    EXPECT_TRUE(message.contains(QStringLiteral("quit Tallowmere"))) << message.toStdString();
}
