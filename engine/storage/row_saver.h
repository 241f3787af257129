#pragma once

// Saving one commit's rows file by file: each row looked up by its key,
// paired with what other files saved for its account, and saved, stood
// beside a payment or left as a duplicate. Internal to the storage folder.

#include "statements/account_identity.h"
#include "statements/commit_rows.h"
#include "statements/statement_pairing.h"
#include "statements/statement_periods.h"
#include "storage/file_facts.h"
#include "storage/pairing_reader.h"
#include "storage/row_lookup.h"
#include "storage/row_save_state.h"
#include "storage/row_writer.h"
#include "storage/statement_sql.h"

#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace commit_detail {

// Saves a commit's rows file by file, keeping what the files share: the
// prepared statements and the converted texts.
//
// Each row is looked up by its key first (RowLookup). The same payment
// read from a PDF and from a CSV export prints two descriptions, so the
// exact key misses it. A file's other rows are therefore paired with what
// other files saved for the account on the days the file spans
// (PairingReader), told what each file says of its account: the account
// ending it prints and the closing balances it gave (FileFacts). RowWriter
// then writes what the pairing decided.
class RowSaver {
public:
    RowSaver(SQLite::Database &db, const std::vector<CommitRow> &rows, const std::vector<CommitAnchor> &anchors,
             std::optional<QString> accountEnding, AccountKind kind, QHash<qint64, bool> matchable,
             const std::map<QString, StatementPeriod> &periods, EarlierPayments *earlier = nullptr);
    // Its parts refer to the state they share, which stays where it is.
    RowSaver(const RowSaver &) = delete;
    RowSaver &operator=(const RowSaver &) = delete;

    void saveFile(const std::vector<int> &file);

    // The file's statement, as saving its rows would keep it, and nothing
    // saved; the period it prints, where that holds its rows.
    std::optional<StatementPeriod> spanFile(const std::vector<int> &file);

    // Each row (by index) stands for a saved payment: (row, payment).
    void standBeside(const std::vector<std::pair<int, qint64>> &pairs);

    // Each row (by index) saves a payment in place of the row that saved it,
    // of a file later in the pairing order: (row, payment). False where a
    // row's key is another payment's; the rows before it have taken theirs.
    // `days` gives the day each payment is stored on now.
    bool saveInPlaceOf(const std::vector<std::pair<int, qint64>> &pairs, const std::vector<const QString *> &days);

    // Saves the rows as new payments of their file.
    void saveAsNew(const std::vector<int> &rows);

    // How the file's rows, none of them saved, would pair with a file's
    // rows saved just before it (`earlier`, of file `earlierHash`, each its
    // own payment and nothing else saved on their days), worked out without
    // writing anything: by row of the file, the index among `earlier` of
    // the row it stands beside, or newPayment. None when the pairing would
    // move what other rows stand for.
    std::optional<std::vector<int>> pairBeside(const std::vector<int> &file, const std::vector<CommitRow> &earlier,
                                               const std::vector<int> &earlierRows, const QString &earlierHash);

    // The commit's kept rows, kept while this saver's first pairing runs
    // where they wait, and read in the meantime from the rows in hand.
    void keepRowsBesidePairing(RowsKeptBesidePairing &kept) { m_state.kept = &kept; }

    // A file new to the records is paired while its rows are looked up
    // (see pairedWhileLookingUp).
    void lookUpWhilePairing() { m_lookUpWhilePairing = true; }

    const std::map<QString, StatementSpan> &spans() const { return m_files.spans(); }
    CommitCounts counts() const;

private:
    void pairAccount(qint64 account, const AccountRows &rows, const QString &hash,
                     const std::optional<StatementPeriod> &period);
    bool pairedWhileLookingUp(const std::vector<int> &file, const QString &hash);
    AccountRows rowsOf(const std::vector<int> &file) const;
    void keepPairing(qint64 account, const AccountRows &rows, const QString &hash, const AccountPairing &pairing,
                     const PairingResult &paired);
    void keepPartners(qint64 account, const AccountRows &rows, const std::string &ownHash,
                      const AccountPairing &pairing, const std::vector<int> &partners, const std::vector<char> &after);

    RowSaveState m_state;
    FileFacts m_files;
    RowLookup m_lookup;
    PairingReader m_reader;
    RowWriter m_writer;
    const bool m_pairingAgain; // the account's files are paired again, in their order
    bool m_lookUpWhilePairing = false;
    qint64 m_pairedBeforeLookUp = 0;
    qint64 m_pairedAfterLookUp = 0;
};

} // namespace commit_detail
