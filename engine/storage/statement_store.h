#pragma once

// The SQL of saving statement transactions, building a plan from found
// regular payments and matching one transaction. Each function runs inside
// the caller's write transaction (Storage::write) and throws RequestError for
// the failures the application shows; the caller's rollback then keeps
// everything as it was.

#include "records.h"
#include "statements/commit_account.h"
#include "statements/pairing_order.h"
#include "statements/commit_rows.h"
#include "statements/statement_periods.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace SQLite {
class Database;
}

// Saves the rows that are not stored yet. A row is already stored when a
// transaction of the same account, date, description (exactly), amount and
// occurrence exists, from whichever file: re-imports, overlapping statements
// and retries after a lost reply then add nothing. It is also already stored
// when it pairs with a transaction another file saved for the account
// (alreadySavedRows): between files of one real account by date and amount,
// else by date, amount and payee, so the same days read as PDF and as CSV are
// saved once, and two payees paid alike on one day from two accounts stay
// two; files shown to be two accounts pair nothing, and a payment whose key
// another account's payment holds is saved under the next repeat number.
// `account` is what every file of the commit says of its account (the
// ending it prints and its kind), kept with each file's statement; the
// anchors are the files' closing balances; `periods` the periods files
// print, by file hash. Each file's statement is upserted (its span widened
// by its rows, and by the period it prints where that holds every row) and
// anchors are added unless identical. `savedAt` is the UTC time of this
// commit.
// A new file that comes before a saved one in the order an account's files
// are paired has the account's files paired again; where a shortcut stores
// the same, it is taken (`shortcuts`, choosePairing): the file is paired in
// order, or beside the one saved file near it. A file new to the records is
// paired while its rows are looked up, and again after where the look-up
// finds any stored. Refused, every such account's files are paired again,
// and each file's rows are looked up before they are paired.

CommitCounts commitStatement(SQLite::Database &db, const std::vector<CommitRow> &rows,
                             const std::vector<CommitAnchor> &anchors, const CommitAccount &account,
                             const QString &savedAt, const std::map<QString, StatementPeriod> &periods = {},
                             PairingShortcuts shortcuts = PairingShortcuts::Taken);

struct PlanRequest {
    qint64 account = 0;
    QStringList selected;
    std::optional<Pence> balance;
    QString balanceDate; // used with `balance` only
};

struct PlanCounts {
    qint64 created = 0;
    qint64 linked = 0;
};

// Creates the selected found payments as records and links their unmatched
// transactions. A built group is covered by its payee key afterwards, so
// sending the same request again creates nothing.
PlanCounts buildPlan(SQLite::Database &db, const PlanRequest &request, const QString &updatedAt);

// Sets or clears a transaction's match. The new target learns the
// transaction's payee key; the old one forgets it once none of its remaining
// matches carries it.
void matchTransaction(SQLite::Database &db, qint64 transaction, std::optional<qint64> match,
                      const QString &updatedAt);

// The match a transaction has now; absent when unmatched or unknown.
std::optional<qint64> transactionMatch(SQLite::Database &db, qint64 transaction);

// Whether `id` names an item of kind "account" (deleted ones included).
bool isAccountItem(SQLite::Database &db, qint64 id);
