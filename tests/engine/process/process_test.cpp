// The engine as a process: its environment, exit codes, files and modes, log,
// and how it stops.

#include "engine_process.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The exit code stays -1 for a run that timed out or crashed, which matches none of the codes the
// tests expect.
struct RunResult {
    int exitCode = -1;
    QByteArray output;
};

// Runs the engine to its end with the given environment changes (an empty
// optional unsets).
RunResult runEngine(const QMap<QString, std::optional<QString>> &changes)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Settings from the shell that runs the tests are dropped first, so a case that leaves one out
    // really tests its absence.
    for (const char *name : {"TALLOWMERE_TOKEN", "TALLOWMERE_PORT", "TALLOWMERE_DATA_DIR", "TALLOWMERE_PARENT_PID"})
        environment.remove(QString::fromLatin1(name));
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value())
            environment.insert(it.key(), *it.value());
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    // Both output streams end up in one buffer, so a message is found whichever stream it was
    // written to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TALLOWMERE_ENGINE_PATH), {});
    RunResult result;
    // An engine that accepts its configuration would keep running, so the wait is limited and the
    // process is then killed and collected.
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAll();
    return result;
}

// Gives the permission bits without the file type. It looks at a symbolic link itself rather than
// its target, and a missing path gives 0, which matches none of the expected modes.
mode_t modeOf(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// One refused configuration, with the text its output must contain.
struct ConfigCase {
    const char *name;
    const char *token;   // nullptr: unset
    const char *port;    // nullptr: unset
    const char *dataDir; // nullptr: a fresh folder; otherwise taken as is
    const char *parent;  // nullptr: unset
    const char *logged;
    const char *testNow = nullptr; // the test clock; nullptr: unset
};

void PrintTo(const ConfigCase &c, std::ostream *out)
{
    *out << c.name;
}

class BadConfiguration : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(BadConfiguration, ExitsWithTwoAndSaysWhyWithoutTheToken)
{
    const ConfigCase &c = GetParam();
    QTemporaryDir dir;
    QMap<QString, std::optional<QString>> env;
    if (c.token)
        env.insert("TALLOWMERE_TOKEN", QString::fromLatin1(c.token));
    if (c.port)
        env.insert("TALLOWMERE_PORT", QString::fromLatin1(c.port));
    // The default folder is named but not created, which lets the last check tell whether the
    // engine made it.
    env.insert("TALLOWMERE_DATA_DIR", c.dataDir ? QString::fromLatin1(c.dataDir) : dir.path() + "/data");
    if (c.parent)
        env.insert("TALLOWMERE_PARENT_PID", QString::fromLatin1(c.parent));
    if (c.testNow)
        env.insert("TALLOWMERE_TEST_NOW", QString::fromLatin1(c.testNow));
    const RunResult result = runEngine(env);
    EXPECT_EQ(result.exitCode, 2) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(c.logged)) << result.output.toStdString();
    // Every output contains the empty string, so the check only makes sense for a token with
    // characters in it.
    if (c.token && std::strlen(c.token) > 0) {
        EXPECT_FALSE(result.output.contains(c.token));
    }
    // Nothing is created for a configuration that is refused.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/data"));
}

// Meets the token checks, so the cases that use it are refused for the one setting they get wrong.
constexpr const char *goodToken = "A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF";

// The token cases separate length from content: 15 characters are too few, while the 18 with a
// newline are long enough and refused as not valid. Port 65536 is one above the highest there is,
// and the port with a leading space shows that it is not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Process, BadConfiguration,
    ::testing::Values(
        ConfigCase{"tokenMissing", nullptr, "0", nullptr, nullptr, "TALLOWMERE_TOKEN is missing or too short."},
        ConfigCase{"token15", "ABCDEFGHIJKLMNO", "0", nullptr, nullptr, "TALLOWMERE_TOKEN is missing or too short."},
        ConfigCase{"tokenWithNewline", "ABCDEFGHIJKLMNOP\nQ", "0", nullptr, nullptr, "TALLOWMERE_TOKEN is not valid."},
        ConfigCase{"portText", goodToken, "http", nullptr, nullptr, "TALLOWMERE_PORT"},
        ConfigCase{"portTooLarge", goodToken, "65536", nullptr, nullptr, "TALLOWMERE_PORT"},
        ConfigCase{"portNegative", goodToken, "-1", nullptr, nullptr, "TALLOWMERE_PORT"},
        ConfigCase{"portWithSpace", goodToken, " 80", nullptr, nullptr, "TALLOWMERE_PORT"},
        ConfigCase{"dataDirEmpty", goodToken, "0", "", nullptr, "TALLOWMERE_DATA_DIR"},
        ConfigCase{"dataDirRelative", goodToken, "0", "relative/data", nullptr, "TALLOWMERE_DATA_DIR"},
        ConfigCase{"dataDirRoot", goodToken, "0", "/", nullptr, "TALLOWMERE_DATA_DIR"},
        ConfigCase{"parentZero", goodToken, "0", nullptr, "0", "TALLOWMERE_PARENT_PID"},
        ConfigCase{"parentText", goodToken, "0", nullptr, "me", "TALLOWMERE_PARENT_PID"},
        ConfigCase{"testClockNotADate", goodToken, "0", nullptr, nullptr, "TALLOWMERE_TEST_NOW", "tomorrow"},
        ConfigCase{"testClockBefore2000", goodToken, "0", nullptr, nullptr, "TALLOWMERE_TEST_NOW",
                   "1999-12-31T12:00:00Z"}),
    [](const ::testing::TestParamInfo<ConfigCase> &info) { return std::string(info.param.name); });

TEST(EngineProcessLife, UnknownCommandIsAConfigurationError)
{
    QProcess process;
    process.start(QStringLiteral(TALLOWMERE_ENGINE_PATH), {"serve"});
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitCode(), 2);
}

// The second engine has to give way without disturbing the first, which must still answer and then
// stop normally.
TEST(EngineProcessLife, SecondEngineOnTheSameDataFolderExitsWithThree)
{
    EngineProcess first;
    ASSERT_TRUE(first.start());
    EngineProcess second(first.dataDir());
    EXPECT_FALSE(second.start());
    EXPECT_EQ(second.waitForExit(), 3);
    EXPECT_TRUE(first.log().contains("Another records engine is using this data folder."));
    EXPECT_EQ(first.state().status, 200);
    EXPECT_EQ(first.stop(), 0);
}

// Takes a port itself and then tells the engine to use it. The address starts out zeroed, so the
// system picks a free port and the test cannot clash with a fixed number.
TEST(EngineProcessLife, PortInUseExitsWithThree)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    EngineProcess engine;
    // The port is read back after binding and stored in network byte order, hence the conversion.
    // The socket stays open until the engine has exited; closing it sooner would free the port.
    engine.setEnv("TALLOWMERE_PORT", QString::number(ntohs(address.sin_port)));
    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), 3);
    ::close(fd);
}

// The first run creates a real records file, which is then marked with a version far ahead. The
// matching hash shows that the refused start did not write to the file.
TEST(EngineProcessLife, RecordsOfANewerEngineExitWithFourAndStayUntouched)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(engine.stop(), 0);
    const QString path = engine.dataDir() + "/records.sqlite3";
    {
        // The inner block closes the connection before the file is hashed. Until then the new
        // version number could still sit in the write-ahead log instead of the main file.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA user_version = 99");
    }
    const QByteArray before = fileHash(path);
    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), 4);
    EXPECT_EQ(fileHash(path), before);
}

// A valid SQLite file with somebody else's table is refused with 1, apart from the 4 used for
// records with a newer version.
TEST(EngineProcessLife, AForeignDatabaseExitsWithOne)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data";
    QDir().mkpath(data);
    {
        SQLite::Database db(QString(data + "/records.sqlite3").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE notes(text TEXT)");
    }
    EngineProcess engine(data);
    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), 1);
}

TEST(EngineProcessLife, ParentAlreadyGoneExitsCleanlyAtOnce)
{
    QProcess parent;
    parent.start("true", {});
    ASSERT_TRUE(parent.waitForFinished(30'000));
    EngineProcess engine;
    // QProcess reports 0 once its process has ended, and 0 is refused as a parent id, so the
    // fallback number is used in its place. The test takes it that no process has that number.
    engine.setEnv("TALLOWMERE_PARENT_PID", QString::number(parent.processId() ? parent.processId() : 0x3FFFFF));
    // Starting counts as failed although the exit code is 0, because the engine ends without
    // becoming ready.
    EXPECT_FALSE(engine.start());
    EXPECT_EQ(engine.waitForExit(), 0);
}

TEST(EngineProcessLife, StopsCleanlyWhenTheParentEnds)
{
    QProcess parent;
    // The minute only has to outlast the engine's start; the process is killed long before it is
    // over.
    parent.start("sleep", {"60"});
    ASSERT_TRUE(parent.waitForStarted());
    EngineProcess engine;
    engine.setEnv("TALLOWMERE_PARENT_PID", QString::number(parent.processId()));
    ASSERT_TRUE(engine.start());
    parent.kill();
    // Also collects the killed process. Until that happens its id still exists, and the engine
    // could go on seeing a parent.
    parent.waitForFinished();
    EXPECT_EQ(engine.waitForExit(), 0);
    EXPECT_TRUE(engine.log().contains("stopping: the application has closed"));
}

class StopSignals : public ::testing::TestWithParam<int> {};

TEST_P(StopSignals, StopCleanlyWithExitZero)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    // Stores a record first, so the database has been written to before the signal arrives.
    ASSERT_EQ(engine.post("item", QByteArray(R"({"kind":"bill","name":"x"})")).status, 200);
    ::kill(pid_t(engine.pid()), GetParam());
    EXPECT_EQ(engine.waitForExit(), 0);
    EXPECT_TRUE(engine.log().contains("stopped"));
    // The write-ahead log was folded back in.
    EXPECT_EQ(QFileInfo(engine.dataDir() + "/records.sqlite3-wal").size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Process, StopSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Signals are plain numbers to GoogleTest, so they are given names to
                             // keep the test list readable.
                             return std::string(info.param == SIGTERM ? "term" : info.param == SIGINT ? "int" : "hup");
                         });

TEST(EngineFiles, DataFolderIsPrivateAndFilesAre0600)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data";
    // A folder made too open by someone else is tightened.
    QDir().mkpath(data);
    ::chmod(QFile::encodeName(data).constData(), 0755);
    EngineProcess engine(data);
    ASSERT_TRUE(engine.start());
    // The item and the backup are made first so that their files exist when the modes are read.
    // The engine is still running then, so files it keeps only while open are checked too.
    ASSERT_EQ(engine.post("item", QByteArray(R"({"kind":"bill","name":"x"})")).status, 200);
    ASSERT_EQ(engine.post("backup", QByteArray("{}")).status, 200);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(data + "/backups"), 0700u);
    // Hidden files have to be asked for, since a plain listing leaves them out.
    for (const QString &name : QDir(data).entryList(QDir::Files | QDir::Hidden))
        EXPECT_EQ(modeOf(data + "/" + name), 0600u) << name.toStdString();
    for (const QString &name : QDir(data + "/backups").entryList(QDir::Files | QDir::Hidden))
        EXPECT_EQ(modeOf(data + "/backups/" + name), 0600u) << name.toStdString();
    EXPECT_EQ(engine.stop(), 0);
}

// Sends one marker through four places: a stored name, a refused item, a wrong token and a nonce.
// None of them may reach the log, and neither may the stored amount or the real token.
TEST(EngineFiles, LogHoldsNeitherTheTokenNorRecordContent)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start());
    const QByteArray marker = "Marker-Payee-7f3a91";
    ASSERT_EQ(engine.post("item", QByteArray(R"({"kind":"bill","name":")" + marker + R"(","amount":123457})")).status, 200);
    // Refused requests are logged by what they are, never with their body.
    engine.post("item", QByteArray(R"({"kind":"bill","name":")" + marker + R"(","day":99})"));
    engine.send("GET", "/api/state", {}, {{"X-Quillstead-Token", "wrong-token-" + marker.toStdString()}});
    engine.send("GET", "/api/state", {},
                {{"X-Quillstead-Token", engine.token().toStdString()}, {"X-Quillstead-Nonce", marker.toStdString() + "abcdef"}});
    // Stopping first means the log is complete when it is read, including what is written on the
    // way out.
    EXPECT_EQ(engine.stop(), 0);
    const QByteArray log = engine.log();
    // Makes sure there is a log to look through; the checks below would also pass on an empty one.
    EXPECT_TRUE(log.contains("started:"));
    EXPECT_FALSE(log.contains(engine.token()));
    EXPECT_FALSE(log.contains(marker));
    EXPECT_FALSE(log.contains("123457"));
}

TEST(EngineFiles, LogOver5MBIsRolledAtStart)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data";
    QDir().mkpath(data);
    {
        // The inner block closes the file, which writes out its buffer before the engine looks at
        // the size.
        QFile log(data + "/native-launcher.log");
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        // That is 5000001 bytes, one over the limit, with a megabyte counted as 1000000 bytes.
        log.write(QByteArray(5 * 1000 * 1000 + 1, 'x'));
    }
    EngineProcess engine(data);
    ASSERT_TRUE(engine.start());
    EXPECT_EQ(engine.stop(), 0);
    // The running engine kept writing to the renamed file; the next launch
    // starts a fresh one.
    EXPECT_GT(QFileInfo(data + "/native-launcher.log.1").size(), 5 * 1000 * 1000);
    EXPECT_TRUE(QFile(data + "/native-launcher.log.1").open(QIODevice::ReadOnly));
}

} // namespace
