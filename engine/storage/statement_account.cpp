#include "storage/statement_account.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <set>

void saveStatementAccount(SQLite::Database &db, const std::vector<CommitRow> &rows,
                          const std::optional<QString> &ending, const std::optional<QString> &kind)
{
    if (!ending && !kind)
        return;
    std::set<QString> files;
    for (const CommitRow &row : rows)
        files.insert(row.fileHash);
    SQLite::Statement update(db, "UPDATE statements SET account_ending = coalesce(?, account_ending), "
                                 "account_kind = coalesce(?, account_kind) WHERE file_hash = ?");
    for (const QString &file : files) {
        if (ending)
            update.bind(1, ending->toStdString());
        else
            update.bind(1);
        if (kind)
            update.bind(2, kind->toStdString());
        else
            update.bind(2);
        update.bind(3, file.toStdString());
        update.exec();
        update.reset();
    }
}

std::optional<QString> ownEndingSaved(SQLite::Database &db, qint64 account)
{
    SQLite::Statement query(db, "SELECT s.account_ending, "
                                "sum((SELECT count(*) FROM transactions t WHERE t.file_hash = s.file_hash)) AS saved, "
                                "count(*) AS files FROM statements s "
                                "WHERE s.account = ? AND s.account_ending IS NOT NULL "
                                "AND (s.account_kind IS NULL OR s.account_kind = 'current') "
                                "GROUP BY s.account_ending ORDER BY saved DESC, files DESC LIMIT 2");
    query.bind(1, static_cast<int64_t>(account));
    if (!query.executeStep())
        return std::nullopt;
    const QString ending = QString::fromStdString(query.getColumn(0).getString());
    const qint64 saved = query.getColumn(1).getInt64();
    const qint64 files = query.getColumn(2).getInt64();
    if (query.executeStep() && query.getColumn(1).getInt64() == saved && query.getColumn(2).getInt64() == files)
        return std::nullopt;
    return ending;
}
