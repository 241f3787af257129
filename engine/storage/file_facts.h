#pragma once

// What the files a commit's rows meet say of themselves, read once each:
// the account they print, the days they cover, the closing balances they
// gave, and whether their rows are kept. Internal to the storage folder.

#include "statements/account_identity.h"
#include "statements/commit_rows.h"
#include "statements/statement_pairing.h"
#include "statements/statement_periods.h"
#include "statements/text_hash.h"
#include "storage/row_save_state.h"
#include "storage/statement_sql.h"

#include <QSet>
#include <QString>

#include <SQLiteCpp/Statement.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace commit_detail {

// What a saved file says of its account, as far as it tells one account from
// another: its ending and its kind.
struct FileAccount {
    std::optional<QString> ending;
    AccountKind kind = AccountKind::Unknown;
};

class FileFacts {
public:
    // `accountEnding` and `kind` are those of every file of the commit;
    // `periods` the periods they print, by file hash.
    FileFacts(RowSaveState &state, const std::vector<CommitAnchor> &anchors, std::optional<QString> accountEnding,
              AccountKind kind, const std::map<QString, StatementPeriod> &periods);

    const FileAccount &accountOf(const QString &hash);
    // Whether the file has a statement: an earlier import of it saved it.
    bool savedBefore(const QString &hash);
    void widenSpan(const CommitRow &row);
    std::optional<StatementPeriod> printedPeriod(const QString &hash);
    const std::map<QString, StatementSpan> &spans() const { return m_spans; }

    PairingFile factsOf(qint64 account, const QString &hash);
    void addOpening(PairingFile &facts, qint64 account, const QString &hash);
    bool rowsKept(const std::string &hash);

private:
    void fileDays(PairingFile &facts, const QString &hash, const std::string &file);

    RowSaveState &m_state;
    const std::vector<CommitAnchor> &m_anchors;
    const std::optional<QString> m_accountEnding; // of every file of the commit
    const AccountKind m_kind;                     // of every file of the commit
    const std::map<QString, StatementPeriod> &m_periods; // by file hash
    SQLite::Statement m_ending;
    SQLite::Statement m_balances;
    SQLite::Statement m_statementDays;
    // Whether a file's rows are kept (a file of this commit has no
    // statement yet, and its rows were kept before it is paired), and the
    // sum of those it printed up to a day.
    SQLite::Statement m_rowsUpTo;
    QSet<QString> m_committedFiles;
    std::unordered_map<QString, FileAccount, QStringHasher> m_accounts;  // by file hash
    std::unordered_map<QString, bool, QStringHasher> m_filesSavedBefore; // by file hash
    std::map<QString, StatementSpan> m_spans;
};

} // namespace commit_detail
