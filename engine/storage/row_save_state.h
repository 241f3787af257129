#pragma once

// What the parts saving a commit's rows share: the rows, the numbers files
// are known by, the texts bound for the rows, and what each row was found
// to be. Internal to the storage folder.

#include "statements/commit_rows.h"
#include "statements/text_hash.h"
#include "storage/statement_sql.h"

#include <QString>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace SQLite {
class Database;
}

namespace commit_detail {

class RowsKeptBesidePairing;

// A distinct description of the commit, converted once; its payee key is
// worked out the first time a row of it is new.
struct DescriptionText {
    QString text;
    std::string utf8;
    std::optional<std::string> payeeKey;
};

struct RowSaveState {
    RowSaveState(SQLite::Database &db, const std::vector<CommitRow> &rows);

    const std::string &textFor(const QString &text);
    DescriptionText &descriptionFor(const QString &description);
    DescriptionText &withPayeeKey(const QString &text);

    SQLite::Database &db;
    const std::vector<CommitRow> &rows;
    FileNumbers numbers;
    // Texts are bound without SQLite copying them, so each must stay where
    // it is until its batch is inserted: node-based maps keep their entries
    // in place as they grow. Descriptions repeat within a statement: each
    // distinct one is converted once.
    TextMap<DescriptionText> descriptions;
    TextMap<std::string> texts;  // days and file hashes
    std::vector<char> duplicate; // by row index: already saved, exactly or as a pair
    std::vector<char> keyTaken;  // by row index: its key is another account's payment
    std::unordered_map<int, QString> keyHolders; // by row index: the other file holding its key
    // The commit's kept rows, where they are kept while a pairing runs.
    RowsKeptBesidePairing *kept = nullptr;
};

} // namespace commit_detail
