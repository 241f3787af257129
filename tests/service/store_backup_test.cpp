// Local and portable backups: the four published fields through each
// operation, and what counts as success.

#include "event_waits.h"
#include "store_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>

namespace {

// Drives a Store's backup, check and export operations and compares what it publishes afterwards
// with fixed texts. Backup and check get scripted replies from a fake server, while export runs a
// shell script written by the fixture. The dialog, the revealer and the script record what the
// Store hands them, so the tests can see what it asked for as well as what it reports. Each test
// sets the reply or program first, then runs the operation, then reads the results. Several tables
// reuse one Store, so a case also shows that the outcome before it was replaced.
class AnsweringSaveDialog : public BackupSaveDialog {
public:
    // Left empty, this is a cancelled dialog; a path is the destination the user picked.
    std::optional<QString> answer;
    QString title;
    QString proposedName;
    std::optional<QString> chooseDestination(const QString &t, const QString &proposed) override
    {
        title = t;
        proposedName = proposed;
        return answer;
    }
};

class RecordingRevealer : public FileRevealer {
public:
    QStringList revealed;
    void reveal(const QString &path) override { revealed.append(path); }
};

} // namespace

class StoreBackup : public StoreWithFakeEngine {
protected:
    // Replaces the server's whole handler: the named endpoint gets `reply`, and other endpoints
    // still get healthyEngine()'s answer. The endpoint and the reply are captured by value because
    // the handler runs after this call has returned.
    void answer(const char *endpoint, FakeReply reply)
    {
        server.handler = [endpoint = QString::fromLatin1(endpoint), reply](const FakeRequest &request) {
            return request.endpoint == endpoint ? reply : healthyEngine(request);
        };
    }

    // Builds a second Store beside the fixture's own. The options carry bare pointers, so callers
    // declare the dialog before the Store and it is destroyed after it; the revealer is a fixture
    // member for the same reason.
    std::unique_ptr<Store> storeWith(BackupSaveDialog *dialog, const QString &program)
    {
        StoreOptions settings = options();
        settings.saveDialog = dialog;
        settings.revealer = &revealer;
        settings.engineExecutable = program;
        settings.preferences = [] { return QVariantMap{{"setupComplete", true}, {"billSortMode", "date"}}; };
        return std::make_unique<Store>(settings);
    }

    // A stand-in backup program: records its arguments and the preferences it
    // was given, prints `output` and exits with `status`.
    QString backupProgram(const QByteArray &output, int status)
    {
        // The same path each time, and WriteOnly truncates, so a later call replaces the earlier
        // script.
        const QString path = dataDir.filePath(QStringLiteral("backup-program.sh"));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // `$9` is the path after `--prefs`. Its mode and contents are saved while the program
        // runs, because the Store deletes that file afterwards. `output` becomes printf's format
        // string inside single quotes, so backslash escapes are expanded by the shell, and it must
        // hold no single quote or percent sign.
        script.write("#!/bin/sh\n"
                     "printf '%s\\n' \"$@\" > \"" + dataDir.filePath("arguments.txt").toUtf8() + "\"\n"
                     "stat -c %a \"$9\" > \"" + dataDir.filePath("prefs-mode.txt").toUtf8() + "\"\n"
                     "cp \"$9\" \"" + dataDir.filePath("prefs-copy.json").toUtf8() + "\"\n"
                     "printf '" + output + "'\n"
                     "exit " + QByteArray::number(status) + "\n");
        // Closing flushes the script to disk before anything tries to run it.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    // Skipping empty parts drops the piece after the final newline; an empty argument would vanish
    // from the list too.
    QStringList fileLines(const char *name)
    {
        QFile file(dataDir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    RecordingRevealer revealer;
};

TEST_F(StoreBackup, LocalBackupSucceedsOnlyWhenTheNamedFileIsInTheBackupsFolder)
{
    QDir(dataDir.path()).mkpath(QStringLiteral("backups"));
    // The temporary QFile is closed at the end of the statement and leaves an empty file, so
    // success here rests on the file being present, not on its contents.
    QFile(dataDir.filePath(QStringLiteral("backups/records-1.sqlite3"))).open(QIODevice::WriteOnly);
    QFile(dataDir.filePath(QStringLiteral("outside.sqlite3"))).open(QIODevice::WriteOnly);
    const struct {
        const char *name;
        QByteArray reply;
        const char *result;
        bool isError;
    } cases[] = {
        {"present", R"({"file":"records-1.sqlite3"})", "Local backup saved and verified \u00B7 10:00", false},
        {"no file", "{}", "The backup service did not return a saved file.", true},
        {"missing", R"({"file":"records-2.sqlite3"})",
         "The backup file could not be found after saving. Please try again.", true},
        // A name that leads out of the backups folder is not a backup there.
        {"outside", R"({"file":"../outside.sqlite3"})",
         "The backup file could not be found after saving. Please try again.", true},
    };
    for (const auto &c : cases) {
        answer("backup", FakeReply{200, c.reply});
        awaitTask(store().backup());
        EXPECT_EQ(store().backupResult(), QString::fromUtf8(c.result)) << c.name;
        EXPECT_EQ(store().backupResultIsError(), c.isError) << c.name;
        EXPECT_TRUE(store().backupActivity().isEmpty()) << c.name;
        // The first case leaves a path behind, so the second also shows that a failed backup
        // clears the previous one.
        EXPECT_EQ(store().lastBackupPath().has_value(), !c.isError) << c.name;
    }
    EXPECT_EQ(server.requests.back().body, QByteArray("{}"));
}

TEST_F(StoreBackup, CheckPassesOnlyOnAnExactOk)
{
    const struct {
        const char *name;
        QByteArray reply;
        const char *result;
        // Expected only for an ok reply that names a file. This test creates no such file, so the
        // path is built from the name alone, unlike after backup(). The case after it expects that
        // path to be gone.
        std::optional<QString> path;
    } cases[] = {
        {"ok with file", R"({"result":"ok","file":"records-1.sqlite3"})",
         "Backup checked successfully \u00B7 your records are unchanged \u00B7 10:00",
         dataDir.filePath(QStringLiteral("backups/records-1.sqlite3"))},
        {"ok without file", R"({"result":"ok"})",
         "Backup checked successfully \u00B7 your records are unchanged \u00B7 10:00", std::nullopt},
        {"capitals", R"({"result":"OK"})", "The backup did not pass its integrity check.", std::nullopt},
        {"absent", "{}", "The backup did not pass its integrity check.", std::nullopt},
        {"failed check", R"({"result":"failed","file":"records-1.sqlite3","text":"The backup file is damaged."})",
         "The backup did not pass its integrity check.", std::nullopt},
        // The engine could not make its private copy (a full disk): its own
        // words, not a verdict on the backup.
        {"not checked", R"({"result":"not-checked","file":"records-1.sqlite3","text":"No room for a private copy."})",
         "No room for a private copy.", std::nullopt},
        {"service error", R"({"error":"There is no local backup to check yet. Create one first."})",
         "There is no local backup to check yet. Create one first.", std::nullopt},
    };
    for (const auto &c : cases) {
        // Looks for the word anywhere in the raw reply, so a new case whose text merely mentions
        // "error" would be sent as a 404 as well.
        const bool isServiceError = QByteArray(c.reply).contains("error");
        answer("test-restore", FakeReply{isServiceError ? 404 : 200, c.reply});
        awaitTask(store().verify());
        EXPECT_EQ(store().backupResult(), QString::fromUtf8(c.result)) << c.name;
        EXPECT_EQ(store().lastBackupPath(), c.path) << c.name;
    }
    // Revealing without a last backup does nothing.
    store().showLastBackup();
}

TEST_F(StoreBackup, SecondOperationWhileOneRunsChangesNothing)
{
    // The server holds this request unanswered until answerHeld(), which keeps the first backup
    // running for as long as the test needs.
    answer("backup", FakeReply{200, "{}", true, false, true});
    QSignalSpy changes(&store(), &StoreApi::backupChanged);
    bool done = false;
    std::exception_ptr failure;
    // Started without waiting: awaitTask() could not finish here, since the reply is only released
    // further down. `done` and `failure` are written through pointers, so the test waits for the
    // end before they go out of scope.
    testing_support::captureVoid(store().backup(), &failure, &done);
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    EXPECT_TRUE(store().backupBusy());
    EXPECT_EQ(store().backupActivity(), QStringLiteral("Creating your local records backup\u2026"));
    EXPECT_EQ(changes.count(), 1);

    // Both calls must finish while the first request is still held, so they return without queuing
    // behind it. The signal count stays at the one from the first start, and no second request
    // reaches the server.
    awaitTask(store().verify());
    awaitTask(store().backup());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(server.requests.size(), 1u);

    server.answerHeld(0, FakeReply{200, "{}"});
    testing_support::waitUntilDone(done);
    EXPECT_FALSE(store().backupBusy());
}

TEST_F(StoreBackup, CancelledExportLeavesNoOutcome)
{
    AnsweringSaveDialog dialog;
    // A reply without a file makes the backup fail, which gives the cancelled export an old error
    // to clear; without it the empty result below would prove nothing.
    answer("backup", FakeReply{200, "{}"});
    auto isolated = storeWith(&dialog, backupProgram("", 0));
    awaitTask(isolated->backup()); // an earlier failure
    ASSERT_TRUE(isolated->backupResultIsError());
    awaitTask(isolated->exportPortableBackup());
    EXPECT_EQ(dialog.title, QStringLiteral("Export complete Tallowmere backup"));
    EXPECT_EQ(dialog.proposedName, QStringLiteral("Tallowmere Backup 2026-11-25.zip"));
    EXPECT_TRUE(isolated->backupActivity().isEmpty());
    EXPECT_TRUE(isolated->backupResult().isEmpty());
    EXPECT_FALSE(isolated->backupResultIsError());
    // The script writes this file whenever it runs, so its absence shows that the program was not
    // started.
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("arguments.txt"))));
}

TEST_F(StoreBackup, ExportRunsTheBackupProgramAndRemovesThePreferencesAfterwards)
{
    AnsweringSaveDialog dialog;
    dialog.answer = dataDir.filePath(QStringLiteral("Tallowmere Backup 2026-11-25.zip"));
    auto isolated = storeWith(&dialog, backupProgram("Complete backup saved and verified.", 0));
    awaitTask(isolated->exportPortableBackup());

    // The program's closing full stop is dropped before the time is added.
    EXPECT_EQ(isolated->backupResult(), QStringLiteral("Complete backup saved and verified \u00B7 10:00"));
    EXPECT_EQ(isolated->lastBackupPath(), dialog.answer);
    const QStringList arguments = fileLines("arguments.txt");
    // Counted from 0, the list is export, --app, its value, --data, the folder, --destination, the
    // file, --prefs and the preferences path. Index 2 is left unchecked, and index 8 is the
    // script's `$9`.
    ASSERT_EQ(arguments.size(), 9);
    EXPECT_EQ(arguments.mid(0, 2), (QStringList{"export", "--app"}));
    EXPECT_EQ(arguments.mid(3, 5), (QStringList{"--data", dataDir.path(), "--destination", *dialog.answer, "--prefs"}));
    // Only the owner may read or write the preferences while the program runs.
    EXPECT_EQ(fileLines("prefs-mode.txt"), QStringList{"600"});
    EXPECT_FALSE(QFile::exists(arguments.at(8)));
    QFile prefs(dataDir.filePath(QStringLiteral("prefs-copy.json")));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(prefs.readAll()).object();
    EXPECT_EQ(saved.value("values").toObject().value("billSortMode").toString(), QStringLiteral("date"));

    isolated->showLastBackup();
    EXPECT_EQ(revealer.revealed, QStringList{*dialog.answer});
}

// The portable backup carries the preferences of the household it backs up,
// from its own data folder, in the format a restore reads.
TEST_F(StoreBackup, ExportCarriesTheHouseholdsOwnPreferences)
{
    {
        // The inner scope destroys this object, which writes the values to disk before the Store
        // is created.
        QSettings household(householdPreferencesFile(dataDir.path()), QSettings::IniFormat);
        household.setValue(QStringLiteral("setupComplete"), true);
        household.setValue(QStringLiteral("billDisplayOrder"), QVariantList{3, 1});
    }
    AnsweringSaveDialog dialog;
    dialog.answer = dataDir.filePath(QStringLiteral("Tallowmere Backup 2026-11-25.zip"));
    // Does not use storeWith(), whose preferences callback would supply fixed values in place of
    // the household's file.
    StoreOptions settings = options();
    settings.saveDialog = &dialog;
    settings.engineExecutable = backupProgram("Complete backup saved and verified.", 0);
    Store isolated(settings);
    awaitTask(isolated.exportPortableBackup());
    ASSERT_FALSE(isolated.backupResultIsError()) << isolated.backupResult().toStdString();

    QFile prefs(dataDir.filePath(QStringLiteral("prefs-copy.json")));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(prefs.readAll()).object();
    EXPECT_EQ(saved.value("format").toString(), QStringLiteral("tallowmere-preferences"));
    EXPECT_EQ(saved.value("version").toInt(), 1);
    // Values read back from the file are text, those still cached from this
    // process keep their type: either is the value restored.
    const QJsonObject values = saved.value("values").toObject();
    // QJsonObject returns its keys sorted, so the order of the setValue() calls does not matter.
    EXPECT_EQ(values.keys(), (QStringList{"billDisplayOrder", "setupComplete"}));
    EXPECT_EQ(values.value("setupComplete").toVariant().toString(), QStringLiteral("true"));
    EXPECT_EQ(values.value("billDisplayOrder").toVariant().toStringList(), (QStringList{"3", "1"}));
}

// The doubled backslashes reach the script as escapes for its printf: `\\n` becomes a line break,
// and `\\377\\376` becomes the bytes FF FE, which are not valid UTF-8. The first case therefore
// prints two lines and expects the second; the other two give no usable line and fall back to the
// general message.
TEST_F(StoreBackup, FailedExportShowsTheProgramsLastLine)
{
    const struct {
        const char *name;
        QByteArray output;
        const char *result;
    } cases[] = {
        {"two lines and a blank", "first\\nThere is not enough free space in the chosen folder.\\n", "There is not enough free space in the chosen folder."},
        {"nothing", "", "The export could not be completed."},
        {"not UTF-8", "\\377\\376", "The export could not be completed."},
    };
    for (const auto &c : cases) {
        AnsweringSaveDialog dialog;
        dialog.answer = dataDir.filePath(QStringLiteral("out.zip"));
        auto isolated = storeWith(&dialog, backupProgram(c.output, 1));
        awaitTask(isolated->exportPortableBackup());
        EXPECT_EQ(isolated->backupResult(), QString::fromUtf8(c.result)) << c.name;
        EXPECT_TRUE(isolated->backupResultIsError()) << c.name;
        EXPECT_FALSE(isolated->lastBackupPath()) << c.name;
        // The preferences file must also be gone when the program exits with 1.
        EXPECT_FALSE(QFile::exists(fileLines("arguments.txt").value(8))) << c.name;
    }
}
