#include "storage/statement_account.h"

#include "plans/own_account_anchors.h"
#include "storage/statement_sql.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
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
    // Each statement weighs the rows its file printed: those it saved and
    // those it paired with a payment another file had saved; a payment
    // several files print counts once.
    SQLite::Statement query(db, "SELECT s.file_hash, s.account_ending, s.account_kind, "
                                "(SELECT count(*) FROM transactions t WHERE t.file = f.id) "
                                "+ coalesce(p.rows, 0) "
                                "FROM statements s LEFT JOIN statement_files f ON f.file_hash = s.file_hash "
                                "LEFT JOIN (SELECT file, count(*) AS rows FROM paired_rows "
                                "WHERE account = ?1 AND occurrence > 0 GROUP BY file) p ON p.file = f.id "
                                "WHERE s.account = ?1 AND s.account_ending IS NOT NULL");
    query.bind(1, static_cast<int64_t>(account));
    std::vector<SavedStatement> statements;
    while (query.executeStep()) {
        SavedStatement statement;
        statement.file_hash = QString::fromStdString(query.getColumn(0).getString());
        statement.account = account;
        statement.account_ending = QString::fromStdString(query.getColumn(1).getString());
        if (!query.getColumn(2).isNull())
            statement.account_kind = QString::fromStdString(query.getColumn(2).getString());
        statement.transaction_count = query.getColumn(3).getInt64();
        statements.push_back(std::move(statement));
    }
    // The payments several files print: the file that saved each and those
    // paired with it.
    SQLite::Statement shared(db, "SELECT p.payment, t.file, p.file FROM paired_rows p "
                                 "JOIN transactions t ON t.id = p.payment "
                                 "WHERE p.account = ? AND p.occurrence > 0 AND t.file IS NOT NULL");
    shared.bind(1, static_cast<int64_t>(account));
    commit_detail::FileNumbers numbers(db);
    FilesOfPayment printedBy;
    while (shared.executeStep()) {
        std::vector<QString> &files = printedBy[shared.getColumn(0).getInt64()];
        for (const QString &file : {QString::fromStdString(numbers.hashOf(shared.getColumn(1).getInt64())),
                                    QString::fromStdString(numbers.hashOf(shared.getColumn(2).getInt64()))}) {
            if (std::find(files.begin(), files.end(), file) == files.end())
                files.push_back(file);
        }
    }
    return ownAccountEnding(statements, account, printedBy);
}
