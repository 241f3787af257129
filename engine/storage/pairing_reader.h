#pragma once

// What a file's rows of one account are paired with, read from the
// records: the payments other files saved on the days the rows span, and
// on the days just before and after, where a payment dated across the
// file's edge may lie; the rows standing beside them; and what each of
// those files says of itself. The rows are then paired with them.
// Internal to the storage folder.

#include "statements/statement_pairing.h"
#include "statements/statement_periods.h"
#include "statements/text_hash.h"
#include "storage/file_facts.h"
#include "storage/row_lookup.h"
#include "storage/row_save_state.h"
#include "storage/statement_sql.h"

#include <QString>

#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace commit_detail {

// One pairing of a file's rows of one account: its input, and the hash of
// each saved file the input holds, by its index among them.
struct AccountPairing {
    PairingInput input;
    std::vector<std::string> savedHashes;
    std::unordered_map<QString, int, QStringHasher> fileIndexes;
};

class PairingReader {
public:
    PairingReader(RowSaveState &state, FileFacts &files);

    // The saved payments and standing rows the file's rows (of file
    // `ownHash`) are paired with.
    AccountPairing read(qint64 account, const AccountRows &rows, const std::string &ownHash);

    // The index of a saved file among the pairing's files, its facts read
    // the first time it is met.
    int fileIndex(AccountPairing &pairing, qint64 account, const QString &hash);

    // Pairs the file's rows of one account with the saved payments the
    // input holds.
    PairingResult pair(AccountPairing &pairing, qint64 account, const AccountRows &rows, const QString &hash,
                       const std::optional<StatementPeriod> &period);

    // By saved file of the pairing: whether it comes after the file `hash`
    // in the pairing order, both keeping their rows.
    std::vector<char> filesAfter(const AccountPairing &pairing, const QString &hash);

private:
    void addPayments(AccountPairing &pairing, qint64 account, const AccountRows &rows, const std::string &ownHash);
    void addPairedRows(AccountPairing &pairing, qint64 account, const AccountRows &rows, const std::string &ownHash);
    static void dropMovedRows(PairingInput &input, const std::vector<PairingPayment> &paired);
    int keyFile(const AccountPairing &pairing, int index) const;

    RowSaveState &m_state;
    FileFacts &m_files;
    SQLite::Statement m_span;
    SQLite::Statement m_pairedSpan;
    ReadTexts m_read; // descriptions read back from the records
};

} // namespace commit_detail
