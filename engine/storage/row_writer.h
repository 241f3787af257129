#pragma once

// Writes a commit's rows: new payments by batches, rows standing for
// payments other files saved, and payments moved onto the rows of a file
// earlier in the pairing order; and, where an account's files are paired
// again, the account's payments and standing rows as a whole. Every write
// of `transactions` and `paired_rows` a commit makes is here. Internal to
// the storage folder.

#include "statements/commit_rows.h"
#include "statements/statement_pairing.h"
#include "storage/row_save_state.h"

#include <QHash>

#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace commit_detail {

// A row of a file standing for a payment another file saved, waiting in its
// batch, with the texts bound for it.
struct PairedRow {
    const CommitRow *row;
    const std::string *date;
    const std::string *description;
    qint64 file; // its number
    qint64 payment;
};

// A row waiting in the batch, with the texts bound for it.
struct NewRow {
    const CommitRow *row;
    const std::string *date;
    const DescriptionText *description;
    const std::string *fileHash;
};

// The payments an account's files saved before the files are paired again,
// by the row that saved each: where that row saves a payment again, the
// payment keeps its id and the match the household gave it.
class EarlierPayments {
public:
    // The id and match of the payment the row saved before, once.
    std::optional<std::pair<qint64, std::optional<qint64>>> take(const std::string &key)
    {
        const auto found = m_saved.find(key);
        if (found == m_saved.end())
            return std::nullopt;
        const std::pair<qint64, std::optional<qint64>> payment = found->second;
        m_saved.erase(found);
        return payment;
    }

    void saved(std::string key, qint64 payment, std::optional<qint64> match)
    {
        m_saved.emplace(std::move(key), std::pair{payment, match});
    }

private:
    std::unordered_map<std::string, std::pair<qint64, std::optional<qint64>>> m_saved;
};

// A payment to be dated and worded as a row of a file earlier in the
// pairing order; `sameDay` where it is stored on the row's day already.
struct KeyTaken {
    const CommitRow *row;
    qint64 payment;
    bool sameDay;
};

class RowWriter {
public:
    RowWriter(RowSaveState &state, QHash<qint64, bool> matchable, EarlierPayments *earlier);

    // Saves the file's rows that are neither duplicates nor standing for a
    // payment, as new payments of file `fileHash`.
    void insertNewRows(const std::vector<int> &file, const std::string &fileHash);

    void keepPaired(const CommitRow &row, const std::string &fileHash, qint64 payment);
    void insertPaired();

    // `savedHashes` are those of the pairing's saved files, by index.
    void movePaired(qint64 account, const std::vector<PairingPayment> &saved,
                    const std::vector<std::string> &savedHashes, const PairingMove &move);

    bool takeKey(const CommitRow &row, qint64 payment, bool sameDay);
    // As takeKey for each, in their order, by batches. False where another
    // payment holds one of the rows' keys; the caller then gives the write
    // up, as some may be taken.
    bool takeKeys(const std::vector<KeyTaken> &moves);
    bool saveInPlaceOfLater(qint64 account, const CommitRow &row, qint64 payment,
                            const std::vector<std::string> &savedHashes, const std::vector<char> &after);

    CommitCounts counts() const { return m_counts; }

private:
    void insertRenumbered(const CommitRow &row, const std::string &fileHash);
    void insertBatch();
    int bindNewRow(SQLite::Statement &insert, int column, const NewRow &pending);
    bool takeKeyBatch(const KeyTaken *moves, std::size_t count, bool sameDay);
    void giveMatch(const CommitRow &row, qint64 payment);

    RowSaveState &m_state;
    const QHash<qint64, bool> m_matchable;
    EarlierPayments *m_earlier; // when the account's files are paired again
    SQLite::Statement m_lastOccurrence;
    SQLite::Statement m_fullBatch;
    SQLite::Statement m_movePaired;
    SQLite::Statement m_fullPairedBatch;
    SQLite::Statement m_takeKey;
    SQLite::Statement m_takeKeyOfDay;
    SQLite::Statement m_takeMatch;
    std::optional<SQLite::Statement> m_takeKeysOfDay;
    std::optional<SQLite::Statement> m_takeKeysAndDay;
    std::vector<NewRow> m_batch;
    std::vector<PairedRow> m_pairedBatch;
    CommitCounts m_counts;
};

// ---- an account's files paired again ----------------------------------

// Before an account's files are paired again from their kept rows: its
// payments saved from files, and every row standing for one, are cleared
// (a payment typed in stays).
void forgetAccountFilePayments(SQLite::Database &db, qint64 account);

// A payment written again after pairing again: under its final id, with
// its final key and match.
struct PaymentWrittenAgain {
    qint64 previousId; // the id the pairing gave it, cleared first
    qint64 id;
    const std::string *date;
    const std::string *description;
    Pence amount;
    qint64 occurrence;
    std::optional<qint64> match;
    qint64 file; // its number
    const std::string *payeeKey;
};

// A row standing for a payment it did not save, as the kept records say.
// `occurrence` is negative for a row that saves another payment too.
struct RowStandingAgain {
    const std::string *date;
    const std::string *description;
    Pence amount;
    qint64 occurrence;
    qint64 file; // its number
    qint64 payment;
};

// The account's payments and standing rows, once the records kept from
// before are settled: its standing rows are replaced by `standing`, and
// each of `payments` is written again in place of the one the pairing
// saved.
void writeAccountAgain(SQLite::Database &db, qint64 account, const std::vector<PaymentWrittenAgain> &payments,
                       const std::vector<RowStandingAgain> &standing);

} // namespace commit_detail
