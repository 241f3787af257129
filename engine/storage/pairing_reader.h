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

    // Whether the pairing's rows are as pairing them after the look-up
    // that found `rows` would have given them: none stored, none's key
    // another file's.
    bool pairedAsLookedUp(const AccountPairing &pairing, const AccountRows &rows) const;

    // By saved file of the pairing: whether it comes after the file `hash`
    // in the pairing order, both keeping their rows.
    std::vector<char> filesAfter(const AccountPairing &pairing, const QString &hash);

private:
    // What one read of the span has met so far.
    struct SpanReading {
        AccountPairing &pairing;
        qint64 account;
        bool ownMatters; // whether this file's own saved payments are read
        std::optional<qint64> ownNumber;
        QString date;                          // the last day converted
        // The saved files' numbers as met: a payment or row read names its
        // file by its place here until the files are numbered.
        std::vector<qint64> numbers;
        int lastCode = 0;
        std::vector<bool> standing;            // by place among the saved: a row standing beside a payment
        std::vector<std::size_t> moved;        // places of rows that saved their payment and moved

        const QString &dateOf(const SQLite::Column &column);
        int codeOf(qint64 number);
    };

    void addPayment(SpanReading &reading);
    void addPairedRow(SpanReading &reading);
    void numberFiles(SpanReading &reading);
    static void dropMovedRows(SpanReading &reading);
    int keyFile(const AccountPairing &pairing, int index) const;

    RowSaveState &m_state;
    FileFacts &m_files;
    SQLite::Statement m_span;
    SQLite::Statement m_pairedSpan;
    ReadTexts m_read; // descriptions read back from the records
};

} // namespace commit_detail
