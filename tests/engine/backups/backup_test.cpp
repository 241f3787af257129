// Local backups and their test restore.

#include "engine_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class EngineBackups : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start());
        ASSERT_EQ(engine.post("item", QByteArray(R"({"kind":"bill","name":"Rent","amount":90000,"day":1})")).status, 200);
    }
    void TearDown() override { EXPECT_EQ(engine.stop(), 0); }

    QString backups() const { return engine.dataDir() + "/backups"; }

    QString makeBackup()
    {
        const HttpReply reply = engine.post("backup", QByteArray("{}"));
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return reply.json().value("file").toString();
    }

    QJsonObject testRestore()
    {
        const HttpReply reply = engine.post("test-restore", QByteArray("{}"));
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return reply.json();
    }

    QStringList leftovers() const
    {
        return QDir(backups()).entryList(QStringList{".check-*", ".tmp-*"}, QDir::AllEntries | QDir::Hidden);
    }

    EngineProcess engine;
};

TEST_F(EngineBackups, TestRestoreWithoutBackupSaysCreateOneFirst)
{
    const HttpReply reply = engine.post("test-restore", QByteArray("{}"));
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.json().value("error").toString(), "There is no local backup to check yet. Create one first.");
}

TEST_F(EngineBackups, BackupIsANamedVerifiedCopyThatRestores)
{
    const QString name = makeBackup();
    EXPECT_TRUE(QRegularExpression("^records-\\d{8}T\\d{6}Z(-\\d+)?\\.sqlite3$").match(name).hasMatch()) << name.toStdString();
    EXPECT_TRUE(QFileInfo(backups() + "/" + name).isFile());
    QFile checksum(backups() + "/" + name + ".sha256");
    ASSERT_TRUE(checksum.open(QIODevice::ReadOnly));
    EXPECT_TRUE(checksum.readAll().endsWith(QByteArray("  " + name.toUtf8() + "\n")));

    const QJsonObject check = testRestore();
    EXPECT_EQ(check.value("result").toString(), "ok");
    EXPECT_EQ(check.value("file").toString(), name);
    EXPECT_FALSE(check.contains("text"));
    EXPECT_TRUE(leftovers().isEmpty());

    // The copy holds the records: the rent bill is in it.
    SQLite::Database db(QString(backups() + "/" + name).toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM items WHERE kind = 'bill'").getInt(), 1);
}

TEST_F(EngineBackups, KeepsTheNewestFiveAndNeverTouchesASymlink)
{
    QTemporaryDir outside;
    const QString target = outside.path() + "/precious";
    QFile precious(target);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();
    // Named like the oldest backup, but a symlink: never counted nor followed.
    const QString link = backups() + "/records-20000101T000000Z.sqlite3";
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);

    // Seven in quick succession: most share a second, so pruning leaves gaps
    // in the numbering that a new name must not fill.
    QStringList made;
    for (int i = 0; i < 7; ++i)
        made << makeBackup();
    EXPECT_EQ(QSet<QString>(made.begin(), made.end()).size(), 7);
    const QStringList kept = QDir(backups()).entryList(QStringList{"records-*.sqlite3"}, QDir::Files | QDir::NoSymLinks);
    EXPECT_EQ(kept.size(), 5);
    for (int i = 2; i < 7; ++i)
        EXPECT_TRUE(kept.contains(made.at(i))) << made.at(i).toStdString();
    EXPECT_FALSE(QFileInfo::exists(backups() + "/" + made.at(0) + ".sha256"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    // The newest is what test-restore checks.
    EXPECT_EQ(testRestore().value("file").toString(), made.last());
}

struct OrphanChecksumCase {
    const char *name;
    // Swept by the next start; else by the prune of the next backup.
    bool atStart;
};

void PrintTo(const OrphanChecksumCase &c, std::ostream *out)
{
    *out << c.name;
}

class OrphanChecksum : public EngineBackups, public ::testing::WithParamInterface<OrphanChecksumCase> {};

// A stop inside the prune, after an old backup was removed and before its
// checksum was: that checksum goes, and every backup there keeps its own.
TEST_P(OrphanChecksum, IsRemovedWhileEveryBackupKeepsItsOwn)
{
    QStringList made;
    for (int i = 0; i < 5; ++i)
        made << makeBackup();
    ASSERT_TRUE(QFile::remove(backups() + "/" + made.first()));
    const QString orphan = made.first() + ".sha256";
    ASSERT_TRUE(QFileInfo::exists(backups() + "/" + orphan));
    // Ends alike, but is not the checksum of a backup.
    QFile other(backups() + "/notes.sha256");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    if (GetParam().atStart) {
        ASSERT_EQ(engine.stop(), 0);
        ASSERT_TRUE(engine.start()) << engine.log().toStdString();
        EXPECT_TRUE(engine.log().contains(("removed backups/" + orphan + ", the checksum of a pruned backup").toUtf8()))
            << engine.log().toStdString();
    } else {
        made << makeBackup();
    }
    EXPECT_FALSE(QFileInfo::exists(backups() + "/" + orphan));
    EXPECT_TRUE(QFileInfo::exists(backups() + "/notes.sha256"));
    const QStringList kept = QDir(backups()).entryList(QStringList{"records-*.sqlite3"}, QDir::Files);
    EXPECT_EQ(kept.size(), GetParam().atStart ? 4 : 5);
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(backups() + "/" + name + ".sha256")) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backups, OrphanChecksum,
                         ::testing::Values(OrphanChecksumCase{"sweptAtStart", true},
                                           OrphanChecksumCase{"sweptByTheNextPrune", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Every backup the engine keeps has its checksum, so one without it was
// made by an earlier version stopped between the two, or put there by hand:
// its check says so, whatever else it finds.
TEST_F(EngineBackups, TestRestoreFailsForABackupWithoutItsChecksum)
{
    const QString name = makeBackup();
    ASSERT_TRUE(QFile::remove(backups() + "/" + name + ".sha256"));
    const QJsonObject check = testRestore();
    EXPECT_EQ(check.value("result").toString(), "failed");
    EXPECT_EQ(check.value("text").toString(),
              "The backup has no checksum beside it (" + name
                  + ".sha256), so it cannot be told whether it changed after it was made.");
    EXPECT_TRUE(leftovers().isEmpty());
}

enum class LeftBehind { soundBackupWithoutItsChecksum, damagedBackupWithoutItsChecksum, unfinishedBackupAndCheck };

struct LeftBehindCase {
    const char *name;
    LeftBehind left;
};

void PrintTo(const LeftBehindCase &c, std::ostream *out)
{
    *out << c.name;
}

class LeftBehindAtStart : public EngineBackups, public ::testing::WithParamInterface<LeftBehindCase> {};

// What a stopped backup or check left (as an earlier version stopped
// between a backup's two renames left it) is dealt with by the next start,
// each in a line of the log: a sound backup without its checksum is given
// one, a damaged one is set aside (never removed), and part-made files go.
// Every backup kept then has its checksum, and the records are untouched.
TEST_P(LeftBehindAtStart, IsMendedSetAsideOrSweptAndLogged)
{
    const QStringList made{makeBackup(), makeBackup()};
    const QString older = backups() + "/" + made.first();
    const QString newest = backups() + "/" + made.last();
    const QByteArray records = engine.state().body;
    const QByteArray newestBytes = [&] {
        QFile file(newest);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_EQ(engine.stop(), 0);
    QStringList logged;
    switch (GetParam().left) {
    case LeftBehind::soundBackupWithoutItsChecksum:
        ASSERT_TRUE(QFile::remove(newest + ".sha256"));
        logged << "backups/" + made.last() + " had no checksum beside it; it passed its check and was given one";
        break;
    case LeftBehind::damagedBackupWithoutItsChecksum:
        ASSERT_TRUE(QFile::remove(newest + ".sha256"));
        {
            QFile file(newest);
            ASSERT_TRUE(file.resize(0));
        }
        logged << "backups/" + made.last() + " had no checksum beside it and did not pass its check (";
        logged << "it was set aside as backups/" + made.last() + ".failed-check";
        break;
    case LeftBehind::unfinishedBackupAndCheck: {
        QFile part(backups() + "/.tmp-0123456789abcdef.sqlite3");
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("half a backup");
        part.close();
        ASSERT_TRUE(QDir(backups()).mkpath(".check-AbCdEf"));
        // A start's copy of the records is a check's folder too, but not of a backup.
        ASSERT_TRUE(QDir(backups()).mkpath(".check-start-0123456789abcdef"));
        logged << "removed backups/.tmp-0123456789abcdef.sqlite3, a file of a backup that was stopped before it "
                  "was finished; the records were not changed";
        logged << "removed backups/.check-AbCdEf, the private copy of a check of the newest backup that was "
                  "stopped before it finished; the records were not changed";
        logged << "removed backups/.check-start-0123456789abcdef, the private copy of the records and their "
                  "journal made to check them at a start that was stopped before it finished";
        break;
    }
    }
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    const QString log = QString::fromUtf8(engine.log());
    for (const QString &line : logged)
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
    EXPECT_EQ(engine.state().body, records);
    EXPECT_TRUE(leftovers().isEmpty());

    const QStringList kept = QDir(backups()).entryList(QStringList{"records-*.sqlite3"}, QDir::Files);
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(backups() + "/" + name + ".sha256")) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(older + ".sha256"));
    if (GetParam().left == LeftBehind::damagedBackupWithoutItsChecksum) {
        EXPECT_EQ(kept, QStringList{made.first()});
        EXPECT_TRUE(QFileInfo(newest + ".failed-check").isFile());
        EXPECT_EQ(testRestore().value("file").toString(), made.first());
    } else {
        EXPECT_EQ(kept.size(), 2);
        QFile file(newest);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), newestBytes);
        EXPECT_EQ(testRestore().value("result").toString(), "ok");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Backups, LeftBehindAtStart,
    ::testing::Values(LeftBehindCase{"soundBackupWithoutItsChecksum", LeftBehind::soundBackupWithoutItsChecksum},
                      LeftBehindCase{"damagedBackupWithoutItsChecksum", LeftBehind::damagedBackupWithoutItsChecksum},
                      LeftBehindCase{"unfinishedBackupAndCheck", LeftBehind::unfinishedBackupAndCheck}),
    [](const auto &info) { return std::string(info.param.name); });

struct Damage {
    const char *name;
    bool keepChecksum;
    void (*harm)(const QString &path);
};

void PrintTo(const Damage &c, std::ostream *out)
{
    *out << c.name;
}

class DamagedBackups : public EngineBackups, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedBackups, FailTestRestoreAndLeaveTheLiveRecordsAlone)
{
    const QString name = makeBackup();
    if (!GetParam().keepChecksum)
        QFile::remove(backups() + "/" + name + ".sha256");
    GetParam().harm(backups() + "/" + name);
    const QByteArray before = engine.state().body;
    const QJsonObject check = testRestore();
    EXPECT_EQ(check.value("result").toString(), "failed");
    EXPECT_EQ(check.value("file").toString(), name);
    EXPECT_FALSE(check.value("text").toString().isEmpty());
    EXPECT_EQ(engine.state().body, before);
    EXPECT_TRUE(leftovers().isEmpty());
}

void overwritePage(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Whole pages after the header page: their cells live at the page ends.
    file.seek(4096);
    file.write(QByteArray(8192, '\xA5'));
}

void truncateToNothing(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.resize(0));
}

void breakAnItem(const QString &path)
{
    // Still a sound SQLite file, but a record the application could not read.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.exec(R"(UPDATE items SET doc = '{"amount":"lots"}' WHERE kind = 'bill')");
}

void appendByte(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("x");
}

INSTANTIATE_TEST_SUITE_P(
    Backups, DamagedBackups,
    ::testing::Values(Damage{"pageOverwritten", false, overwritePage}, Damage{"emptied", false, truncateToNothing},
                      Damage{"unreadableRecord", false, breakAnItem},
                      Damage{"checksumMismatch", true, appendByte}),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

} // namespace
