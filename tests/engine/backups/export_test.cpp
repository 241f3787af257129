// The portable backup program: `tallowmere-engine export …`.

#include "engine_process.h"
#include "storage/storage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ExportRun {
    int exitCode = -1;
    QByteArray output;

    QByteArray lastLine() const
    {
        const QList<QByteArray> lines = output.split('\n');
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (!it->isEmpty())
                return *it;
        }
        return {};
    }
};

ExportRun runExport(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TALLOWMERE_ENGINE_PATH), QStringList{"export"} + arguments);
    ExportRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll();
    return run;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Name → bytes of every entry.
std::map<QString, QByteArray> readZip(const QString &path)
{
    std::map<QString, QByteArray> entries;
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        file.open(QIODevice::ReadOnly);
        entries[zip.getCurrentFileName()] = file.readAll();
        file.close();
    }
    return entries;
}

class PortableExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineProcess engine(data());
        ASSERT_TRUE(engine.start());
        ASSERT_EQ(engine.post("item", QByteArray(R"({"kind":"bill","name":"Gas","amount":4200,"day":9})")).status, 200);
        ASSERT_EQ(engine.stop(), 0);

        writeFile(data() + "/bill-documents/contract.pdf", "%PDF-1.4 contract");
        writeFile(data() + "/bill-documents/letters/2026.txt", "letter");
        ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(data() + "/bill-documents/link").constData()), 0);

        // Two imported statements: one file still as imported, one changed
        // since (its fingerprint no longer matches, so it stays out).
        statementBytes = "Date,Description,Amount\n01/11/2026,RENT,-900.00\n";
        writeFile(home.path() + "/Downloads/november.csv", statementBytes);
        writeFile(home.path() + "/Downloads/october.pdf", "%PDF-1.4 changed since import");
        statementHash = QCryptographicHash::hash(statementBytes, QCryptographicHash::Sha256).toHex();
        SQLite::Database db(QString(data() + "/records.sqlite3").toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement insert(db, "INSERT INTO statements(file_hash, account, name, original_path, saved_at) "
                                     "VALUES (?, 1, ?, ?, '2026-11-30T10:00:00Z')");
        for (const auto &[hash, file] : {std::pair{statementHash, QString("november.csv")},
                                         std::pair{QByteArray(64, 'a'), QString("october.pdf")}}) {
            insert.bind(1, hash.toStdString());
            insert.bind(2, file.toStdString());
            insert.bind(3, QString(home.path() + "/Downloads/" + file).toStdString());
            insert.exec();
            insert.reset();
        }
        writeFile(prefs(), "<?xml version=\"1.0\"?><plist><dict/></plist>");
        QDir().mkpath(destination());
    }

    QString data() const { return home.path() + "/data"; }
    QString statementEntry() const { return "statements/" + QString::fromLatin1(statementHash) + "/november.csv"; }
    QString prefs() const { return home.path() + "/prefs.plist"; }
    QString destination() const { return home.path() + "/Backups"; }
    QStringList arguments(const QString &zip, const QString &app = QStringLiteral("/nonexistent-app")) const
    {
        return {"--app", app, "--data", data(), "--destination", zip, "--prefs", prefs()};
    }

    QTemporaryDir home;
    QByteArray statementBytes;
    QByteArray statementHash;
};

TEST_F(PortableExport, WritesAVerifiedZipWithTheManifestEntries)
{
    const QString zip = destination() + "/Tallowmere Backup 2026-12-14.zip";
    const ExportRun run = runExport(arguments(zip));
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.lastLine(), "Complete backup saved and verified.");

    const std::map<QString, QByteArray> entries = readZip(zip);
    QStringList names;
    for (const auto &[name, bytes] : entries)
        names << name;
    EXPECT_EQ(names, (QStringList{"README.txt", "bill-documents/contract.pdf", "bill-documents/letters/2026.txt",
                                  "manifest.json", "preferences/preferences.json", "records/records.sqlite3",
                                  statementEntry()}));
    EXPECT_EQ(entries.at(statementEntry()), statementBytes);
    EXPECT_EQ(entries.at("preferences/preferences.json"), QByteArray("<?xml version=\"1.0\"?><plist><dict/></plist>"));

    const QJsonObject manifest = QJsonDocument::fromJson(entries.at("manifest.json")).object();
    EXPECT_EQ(manifest.value("format").toString(), "tallowmere-portable-backup");
    EXPECT_EQ(manifest.value("format_version").toInteger(), 1);
    EXPECT_EQ(manifest.value("schema_version").toInteger(), Storage::schemaVersion);
    EXPECT_EQ(manifest.value("app_included"), QJsonValue(false));
    EXPECT_FALSE(manifest.value("created_at").toString().isEmpty());
    const QJsonArray files = manifest.value("files").toArray();
    EXPECT_EQ(files.size(), qsizetype(entries.size() - 1));
    for (const QJsonValue &value : files) {
        const QJsonObject file = value.toObject();
        const QByteArray &bytes = entries.at(file.value("path").toString());
        EXPECT_EQ(file.value("size").toInteger(), bytes.size());
        EXPECT_EQ(file.value("sha256").toString(),
                  QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    // The records copy is a sound database holding the saved bill.
    const QString copy = home.path() + "/copy.sqlite3";
    writeFile(copy, entries.at("records/records.sqlite3"));
    SQLite::Database db(copy.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM items WHERE kind = 'bill'").getInt(), 1);
    // Nothing partial is left beside it.
    EXPECT_EQ(QDir(destination()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(zip).fileName()});
}

TEST_F(PortableExport, IncludesAMarkedInstallWithoutFollowingLinksOut)
{
    const QString app = home.path() + "/opt/tallowmere";
    writeFile(app + "/.tallowmere-install", "");
    writeFile(app + "/bin/tallowmere", "binary");
    ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(app + "/bin/outside").constData()), 0);
    ASSERT_EQ(::symlink("tallowmere", QFile::encodeName(app + "/bin/inside").constData()), 0);
    const QString zip = destination() + "/with-app.zip";
    ASSERT_EQ(runExport(arguments(zip, app)).exitCode, 0);
    const std::map<QString, QByteArray> entries = readZip(zip);
    EXPECT_EQ(entries.count("app/bin/tallowmere"), 1u);
    EXPECT_EQ(entries.count("app/bin/inside"), 1u);
    EXPECT_EQ(entries.count("app/bin/outside"), 0u);
    EXPECT_EQ(QJsonDocument::fromJson(entries.at("manifest.json")).object().value("app_included"), QJsonValue(true));
}

TEST_F(PortableExport, KeepsTheFiveNewestOfItsOwnBackups)
{
    const auto named = [this](int day) -> QString {
        return destination() + QStringLiteral("/Tallowmere Backup 2026-12-%1.zip").arg(day, 2, 10, QLatin1Char('0'));
    };
    writeFile(destination() + "/holiday-photos.zip", "not ours");
    // Backups the user renamed, and a link under a backup's name, are theirs
    // to keep: pruning in a folder the user chose goes by the exact name,
    // the backup's own manifest and a regular file.
    ASSERT_EQ(runExport(arguments(destination() + "/before the move.zip")).exitCode, 0);
    writeFile(destination() + "/Tallowmere Backup 2026-11-30.zip", "not a backup, only the name");
    ASSERT_EQ(::symlink(QFile::encodeName(destination() + "/before the move.zip").constData(),
                        QFile::encodeName(destination() + "/Tallowmere Backup 2026-11-29.zip").constData()),
              0);
    for (int day = 1; day <= 7; ++day)
        ASSERT_EQ(runExport(arguments(named(day))).exitCode, 0);
    const QStringList kept = QDir(destination()).entryList(QStringList{"Tallowmere Backup 2026-12-*.zip"}, QDir::Files);
    EXPECT_EQ(kept, (QStringList{"Tallowmere Backup 2026-12-03.zip", "Tallowmere Backup 2026-12-04.zip",
                                 "Tallowmere Backup 2026-12-05.zip", "Tallowmere Backup 2026-12-06.zip",
                                 "Tallowmere Backup 2026-12-07.zip"}));
    for (const char *name : {"holiday-photos.zip", "before the move.zip", "Tallowmere Backup 2026-11-30.zip"})
        EXPECT_TRUE(QFileInfo::exists(destination() + "/" + name)) << name;
    EXPECT_TRUE(QFileInfo(destination() + "/Tallowmere Backup 2026-11-29.zip").isSymLink());
}

// Failures end with the line the application shows and leave nothing behind.
TEST_F(PortableExport, FailuresSayWhatWentWrongAndLeaveNothing)
{
    struct Case {
        const char *name;
        QStringList arguments;
        int exitCode;
        const char *lastLine;
    };
    const QString zip = destination() + "/out.zip";
    QStringList swapped = arguments(zip);
    swapped[0] = "--application";
    const Case cases[] = {
        {"noArguments", {}, 2, "The backup program was started incorrectly."},
        {"unknownFlag", swapped, 2, "The backup program was started incorrectly."},
        {"missingFolder", arguments(home.path() + "/missing/out.zip"), 1,
         "The chosen folder cannot be written to. Choose another folder."},
        {"destinationIsAFolder", arguments(destination()), 1,
         "The chosen folder cannot be written to. Choose another folder."},
        {"noRecords", {"--app", "/x", "--data", home.path() + "/empty", "--destination", zip, "--prefs", prefs()}, 1,
         "Your records could not be copied for the backup. Nothing was saved."},
        {"noPreferences", {"--app", "/x", "--data", data(), "--destination", zip, "--prefs", home.path() + "/none"}, 1,
         "Your settings could not be added to the backup."},
    };
    for (const Case &c : cases) {
        const ExportRun run = runExport(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.lastLine(), QByteArray(c.lastLine)) << c.name;
        EXPECT_TRUE(QDir(destination()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.name;
    }
}

} // namespace
