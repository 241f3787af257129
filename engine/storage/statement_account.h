#pragma once

// The account a saved statement's file prints, kept beside the statement.

#include "storage/statement_store.h"

#include <QString>

#include <vector>

// Records `ending` (four digits) for the statement of every file the rows
// came from; run in the commit's write after the statements are saved.
void saveAccountEnding(SQLite::Database &db, const std::vector<CommitRow> &rows, const QString &ending);
