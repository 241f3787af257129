#pragma once

// What a file's rows meet among the saved records: each row looked up by
// its key, found an exact repeat, a row an earlier import of its file
// paired, or a key another file's payment holds. Internal to the storage
// folder.

#include "statements/commit_rows.h"
#include "storage/file_facts.h"
#include "storage/row_save_state.h"

#include <QString>

#include <SQLiteCpp/Statement.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Column;
}

namespace commit_detail {

// The rows of one account in one file, and the days they span.
struct AccountRows {
    std::vector<int> rows;
    QString first;
    QString last;
    bool open = false;     // some row is not an exact repeat
    bool keyTaken = false; // some row's key is held by another account's payment
    // Some row's key is held by another file's payment, of an account the
    // pairing judges: its payments may show it to be another account's.
    bool keyElsewhere = false;
};

// The unique key (account, date, description, amount, occurrence) decides
// what is already stored. Each row is looked up through that key first, so
// a duplicate (a whole re-import is nothing else) costs one index probe and
// never reads what other files saved.
class RowLookup {
public:
    RowLookup(RowSaveState &state, FileFacts &files);

    std::map<qint64, AccountRows> lookUpRows(const std::vector<int> &file);
    // Whether any of `count` of the file's rows, spread evenly over it, is
    // stored: a few looked up to tell a file that repeats stored rows.
    bool someStored(const std::vector<int> &file, std::size_t count);

private:
    // Whether a row's key is stored: the file that saved it, or none for a
    // payment saved without a file.
    using Holder = std::optional<std::optional<QString>>;

    std::vector<Holder> holdersOf(const std::vector<int> &file);
    static constexpr std::size_t keysReadTogether = 256;
    void storedTogether(qint64 account, const std::vector<int> &file, const std::vector<std::size_t> &places,
                        std::vector<Holder> &holders);
    Holder holderOf(qint64 id, const CommitRow &row);
    Holder holderIn(const SQLite::Column &file, const CommitRow &row);
    Holder storedBy(const CommitRow &row, const std::string &date, const DescriptionText &description);
    bool pairedBefore(const CommitRow &row, const std::string &date, const DescriptionText &description);

    RowSaveState &m_state;
    FileFacts &m_files;
    SQLite::Statement m_stored;
    SQLite::Statement m_fileOfPayment;
    SQLite::Statement m_pairedBefore;
};

} // namespace commit_detail
