#include "storage/statement_account.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <set>

void saveAccountEnding(SQLite::Database &db, const std::vector<CommitRow> &rows, const QString &ending)
{
    std::set<QString> files;
    for (const CommitRow &row : rows)
        files.insert(row.fileHash);
    SQLite::Statement update(db, "UPDATE statements SET account_ending = ? WHERE file_hash = ?");
    for (const QString &file : files) {
        update.bind(1, ending.toStdString());
        update.bind(2, file.toStdString());
        update.exec();
        update.reset();
    }
}
