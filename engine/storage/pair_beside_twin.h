#pragma once

// Pairing an account's new file beside the one saved file near it (its
// twin), where that stores what pairing all the account's files again
// would: what the choice of it reads, and trying it. Internal to the
// storage folder.

#include "statements/commit_account.h"
#include "statements/commit_rows.h"
#include "statements/pairing_order.h"
#include "statements/statement_periods.h"

#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace SQLite {
class Database;
}

namespace commit_detail {

class RowsKeptBesidePairing;

// Whether anything of the account but its near twin's payments is stored on
// the days the shortcut needs quiet.
bool storedBesideTwin(SQLite::Database &db, qint64 account, const NearTwin &near);

// Pairing the account's files again where the new file and one saved file
// (its twin) lie apart from everything else: the new file, in order first,
// would be saved alone, and the twin's rows then paired with its payments.
// A new row the twin's row pairs with saves that row's payment in its
// place, the payment keeping its id and match, and the rest are new
// payments, as pairing again and keeping every earlier record leaves them.
// Where the pairing would do more (move what rows stand for, or meet a
// payment saved otherwise), none is taken, and the files are paired again.
std::optional<CommitCounts> pairBesideItsTwin(SQLite::Database &db, qint64 account, const NearTwin &near,
                                              const std::vector<CommitRow> &rows,
                                              const std::vector<CommitAnchor> &anchors,
                                              const CommitAccount &commitAccount,
                                              const QHash<qint64, bool> &matchable, const QString &savedAt,
                                              const std::map<QString, StatementPeriod> &periods,
                                              RowsKeptBesidePairing &kept);

} // namespace commit_detail
