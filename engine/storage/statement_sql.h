#pragma once

// What the storage files of a statement commit share: texts bound and read
// back, INSERTs of many rows at once, a file's rows looked up beside the
// stored keys read in their order, and the statements and closing
// balances a commit keeps. Internal to the storage folder.

#include "records.h"
#include "statements/commit_rows.h"

#include <QString>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace SQLite {
class Database;
}

namespace commit_detail {

std::string utf8(const QString &text);

QString textOf(const SQLite::Column &column);

// Rows per INSERT statement: 9 values each, far below SQLite's limit on
// bound values.
constexpr int insertBatchRows = 64;

// An INSERT of `rowCount` rows: `head` up to VALUES, `values` one row's
// placeholders, `tail` after the rows.
std::string batchInsertSql(const char *head, const char *values, int rowCount, const char *tail);

// The rows of a file that stand for payments other files saved, by batches
// of insertBatchRows.
std::string pairedInsertSql(int rowCount);

// Looks UTF-8 texts up without copying them.
struct TextHasher {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Texts read back from the records, each converted once: days and
// descriptions repeat thousands of times, and the rows of one text then
// share one string.
class ReadTexts {
public:
    const QString &of(const char *utf8Text) { return entryOf(utf8Text).second; }

    // The text as read, beside its conversion; both stay where they are
    // while the texts do.
    const std::pair<const std::string, QString> &entryOf(const char *utf8Text)
    {
        const std::string_view key(utf8Text);
        auto found = m_texts.find(key);
        if (found == m_texts.end())
            found = m_texts.emplace(std::string(key), QString::fromUtf8(key.data(), qsizetype(key.size()))).first;
        return *found;
    }

private:
    std::unordered_map<std::string, QString, TextHasher, std::equal_to<>> m_texts;
};

// The numbers files are known by in the kept rows and the standing rows
// (statement_files): a file is numbered the first time a write keeps one
// of its rows or stands one beside a payment, and keeps its number. Each
// is read once while this lives, which must end with the write: a number
// given in a write that is given up is gone with it.
class FileNumbers {
public:
    explicit FileNumbers(SQLite::Database &db) : m_db(db) {}

    // The file's number, given now where it has none.
    qint64 numberOf(std::string_view hash);
    // The file's number, where it has one.
    std::optional<qint64> numberIfAny(std::string_view hash);
    // The hash of the file numbered `number`.
    const std::string &hashOf(qint64 number);

private:
    SQLite::Database &m_db;
    std::unordered_map<std::string, qint64, TextHasher, std::equal_to<>> m_numbers;
    std::unordered_map<qint64, std::string> m_hashes;
    // Rows come file by file: the last file asked for is answered first.
    const std::pair<const std::string, qint64> *m_last = nullptr;
};

struct StatementSpan {
    qint64 account = 0;
    QString name;
    QString originalPath;
    QString first;
    QString last;
    FileDating dating = FileDating::Unknown;
};

// A payment's key as bytes, as the records' indexes order it: account, day,
// text, amount and repeat number; with the place of the row it stands for.
struct KeyBytes {
    qint64 account;
    std::string_view date;
    std::string_view description;
    Pence amount;
    qint64 occurrence;
    std::size_t place;
};

bool keyBefore(const KeyBytes &a, const KeyBytes &b);

// A text column's bytes, as long as the query stays on its row.
std::string_view bytesOf(const SQLite::Column &column);

// Walks `query`, which reads stored keys in their order, beside `keys`
// (sorted by keyBefore): found(key) for each of the keys the query reads,
// while the query is on its row. stored(query) reads the row's key.
template <typename Stored, typename Found>
void matchKeys(SQLite::Statement &query, const std::vector<KeyBytes> &keys, Stored stored, Found found)
{
    std::size_t k = 0;
    while (k < keys.size() && query.executeStep()) {
        const KeyBytes row = stored(query);
        while (k < keys.size() && keyBefore(keys[k], row))
            ++k;
        // Rows of one key all find it.
        while (k < keys.size() && !keyBefore(row, keys[k]))
            found(keys[k++]);
    }
}

// A file saved for the first time keeps its rows (keepRows): its statement
// says so.
void upsertStatements(SQLite::Database &db, const std::map<QString, StatementSpan> &spans, const QString &savedAt);

void addAnchors(SQLite::Database &db, const std::vector<CommitAnchor> &anchors);

// A saved file's name, the path it was read from and the day it dates its
// payments by, as its statement keeps them.
struct SavedFile {
    QString name;
    QString originalPath;
    FileDating dating = FileDating::Unknown;
};
SavedFile statementFileOf(SQLite::Database &db, const QString &hash);

} // namespace commit_detail
