#pragma once

// The account a saved statement's file prints, kept beside the statement.

#include "storage/statement_store.h"

#include <QString>

#include <optional>
#include <vector>

// Records `ending` (four digits) and `kind` for the statement of every file
// the rows came from, each where it is given (a copy that prints less keeps
// what an earlier import kept); run in the commit's write after the
// statements are saved.
void saveStatementAccount(SQLite::Database &db, const std::vector<CommitRow> &rows,
                          const std::optional<QString> &ending, const std::optional<QString> &kind);

// The ending of the account's own account as ownAccountEnding tells it, read
// from the statements saved, each weighing the payments its file printed.
std::optional<QString> ownEndingSaved(SQLite::Database &db, qint64 account);
