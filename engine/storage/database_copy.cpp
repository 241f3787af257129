#include "storage/database_copy.h"

#include "json_text.h"
#include "storage/storage.h"

#include <QFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

void copyDatabase(const QString &source, const QString &target)
{
    SQLite::Database db(source.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOFOLLOW);
    db.setBusyTimeout(10000);
    // VACUUM INTO reads from one transaction of its own and refuses to
    // overwrite an existing file.
    SQLite::Statement vacuum(db, "VACUUM INTO ?");
    vacuum.bind(1, target.toStdString());
    vacuum.exec();
}

std::optional<QString> databaseFileProblem(const QString &path)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("The backup file could not be read.");
        // An empty or foreign file would otherwise be opened as a new database.
        if (file.read(16) != QByteArray("SQLite format 3\0", 16))
            return QStringLiteral("The backup file is not a records database.");
    }
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOFOLLOW);
        SQLite::Statement integrity(db, "PRAGMA integrity_check");
        if (!integrity.executeStep() || integrity.getColumn(0).getString() != "ok")
            return QStringLiteral("The backup file is damaged.");
        SQLite::Statement foreignKeys(db, "PRAGMA foreign_key_check");
        if (foreignKeys.executeStep())
            return QStringLiteral("The backup refers to records it does not hold.");
        SQLite::Statement appId(db, "PRAGMA application_id");
        if (!appId.executeStep() || appId.getColumn(0).getInt64() != Storage::applicationId)
            return QStringLiteral("The backup file is not a Tallowmere records file.");
        SQLite::Statement version(db, "PRAGMA user_version");
        if (!version.executeStep() || version.getColumn(0).getInt64() > Storage::schemaVersion)
            return QStringLiteral("The backup was made by a newer version of Tallowmere.");
        if (version.getColumn(0).getInt64() < 1)
            return QStringLiteral("The backup file is not a Tallowmere records file.");
    } catch (const std::exception &) {
        return QStringLiteral("The backup file is damaged.");
    }
    return std::nullopt;
}

qint64 databaseUserVersion(const QString &path)
{
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOFOLLOW);
        return db.execAndGet("PRAGMA user_version").getInt64();
    } catch (const std::exception &) {
        return 0;
    }
}

std::vector<StatementFile> statementFiles(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOFOLLOW);
    SQLite::Statement query(db, "SELECT file_hash, original_path FROM statements "
                                "WHERE original_path IS NOT NULL AND original_path <> '' ORDER BY file_hash");
    std::vector<StatementFile> files;
    while (query.executeStep()) {
        files.push_back({QString::fromStdString(query.getColumn(0).getString()),
                         exactUtf8Text(QByteArray::fromStdString(query.getColumn(1).getString()))});
    }
    return files;
}
