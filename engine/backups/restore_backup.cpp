#include "backups/restore_backup.h"

#include "backups/private_files.h"
#include "process/data_directory.h"
#include "process/exit_codes.h"
#include "storage/database_copy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

const QString usage = QStringLiteral(
    "The restore was started incorrectly. Use: tallowmere-engine restore --data FOLDER --from BACKUP");

RestoreOutcome failed(int code, const QString &line)
{
    return RestoreOutcome{code, {line}};
}

} // namespace

RestoreOutcome restoreBackup(const QString &dataDirArgument, const QString &backupArgument, const QString &stamp)
{
    const QString dataDir = QFileInfo(dataDirArgument).absoluteFilePath();
    const QString backup = QFileInfo(backupArgument).absoluteFilePath();
    if (!QFileInfo(dataDir).isDir())
        return failed(badConfiguration, QStringLiteral("The data folder %1 does not exist.").arg(dataDir));
    if (!isRegularFile(backup))
        return failed(badConfiguration, QStringLiteral("The backup %1 is not a file that can be read.").arg(backup));
    if (const std::optional<SetupError> error = lockDataDirectory(dataDir)) {
        if (error->exitCode == portOrLockTaken) {
            return failed(portOrLockTaken, QStringLiteral("Tallowmere is still using this data folder. Close it, "
                                                          "then run the restore again. Nothing was changed."));
        }
        return failed(error->exitCode, QStringLiteral("The data folder could not be locked. Nothing was changed."));
    }

    const QString copy = dataDir + QStringLiteral("/.restore-") + randomSuffix() + QStringLiteral(".sqlite3");
    if (!copyNewFile(backup, copy)) {
        QFile::remove(copy);
        return failed(diskFull, QStringLiteral("The backup could not be copied into the data folder. Check that "
                                               "there is free disk space, then try again. Nothing was changed."));
    }
    std::optional<QString> problem;
    const QString checksumPath = backup + QStringLiteral(".sha256");
    if (isRegularFile(checksumPath)) {
        QFile checksum(checksumPath);
        const std::optional<QByteArray> hash = sha256OfFile(copy);
        if (!checksum.open(QIODevice::ReadOnly) || !hash || checksum.read(64 * 1024).left(64) != *hash)
            problem = QStringLiteral("The backup file does not match its checksum.");
    }
    if (!problem)
        problem = databaseFileProblem(copy);
    if (problem) {
        QFile::remove(copy);
        return failed(recordsDamaged, *problem + QStringLiteral(" Choose another backup. Nothing was changed."));
    }

    // The damaged file and its journal files are kept aside: a write-ahead
    // log left beside the restored file would be replayed into it.
    const QString records = dataDir + QStringLiteral("/records.sqlite3");
    const QString keptName = QStringLiteral("records.sqlite3.damaged-") + stamp;
    bool keptRecords = false;
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString from = records + suffix;
        if (!QFileInfo(from).exists() && !QFileInfo(from).isSymLink())
            continue;
        const QString to = dataDir + QLatin1Char('/') + keptName + suffix;
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
            QFile::remove(copy);
            return failed(runtimeFailure,
                          QStringLiteral("The current records file could not be moved aside. Nothing was restored."));
        }
        keptRecords = keptRecords || suffix.isEmpty();
    }
    if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(records).constData()) != 0) {
        QFile::remove(copy);
        return failed(runtimeFailure, QStringLiteral("The backup could not be put in place. Your earlier records "
                                                     "file was kept as %1.").arg(keptName));
    }
    syncPath(dataDir);

    RestoreOutcome outcome;
    outcome.lines << QStringLiteral("Your records were restored from %1.").arg(QFileInfo(backup).fileName());
    if (keptRecords)
        outcome.lines << QStringLiteral("The records file it replaced was kept as %1.").arg(keptName);
    return outcome;
}

int runRestoreCommand(int argc, char **argv)
{
    QString data;
    QString from;
    for (int i = 0; i + 1 < argc; i += 2) {
        const QByteArray name = argv[i];
        QString &target = name == "--data" ? data : from;
        if ((name != "--data" && name != "--from") || !target.isEmpty()) {
            data.clear();
            break;
        }
        target = QFile::decodeName(argv[i + 1]);
    }
    RestoreOutcome outcome = argc != 4 || data.isEmpty() || from.isEmpty()
        ? failed(badConfiguration, usage)
        : restoreBackup(data, from, QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    for (const QString &line : outcome.lines) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    return outcome.exitCode;
}
