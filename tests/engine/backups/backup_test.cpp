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
