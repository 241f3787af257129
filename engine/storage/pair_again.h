#pragma once

// Pairing all of an account's files again, in their order, from the rows
// each kept, and then giving each payment the id, match and key of the
// payment stored before it where it can. Internal to the storage folder.

#include "statements/commit_account.h"
#include "statements/commit_rows.h"
#include "statements/pairing_order.h"
#include "statements/statement_periods.h"

#include <QHash>
#include <QString>

#include <map>
#include <vector>

namespace SQLite {
class Database;
}

namespace commit_detail {

// Pairs the account's files again in their order, this commit's new files
// among them: every payment and paired row of the account's files goes,
// and each file's rows are saved again as a commit of that file alone. A
// payment saved again keeps the id and match of the one its rows stood for.
CommitCounts pairAccountAgain(SQLite::Database &db, qint64 account, const std::vector<FileOrder> &saved,
                              const std::vector<CommitRow> &rows, const std::vector<CommitAnchor> &anchors,
                              const FilesOfCommit &files, const CommitAccount &commitAccount,
                              const QHash<qint64, bool> &matchable, const QString &savedAt,
                              const std::map<QString, StatementPeriod> &periods);

} // namespace commit_detail
