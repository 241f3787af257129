#include "storage/kept_rows.h"

#include "statements/text_hash.h"
#include "storage/statement_sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace commit_detail {

namespace {

// Which rows of the commit a file saved before keeps already, by index:
// the file's kept rows are read in the order of their key, beside the
// commit's rows of it sorted alike. A file imported again then costs one
// read rather than a lookup for each of its rows.
template <typename TextFor>
std::vector<char> rowsKeptBefore(SQLite::Database &db, const std::vector<CommitRow> &rows, const FilesOfCommit &files,
                                 TextFor &textFor, FileNumbers &numbers)
{
    std::vector<char> kept(rows.size(), 0);
    std::map<QString, std::vector<std::size_t>> again; // by file: its rows
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const CommitFile &file = files.byHash.at(rows[index].fileHash);
        if (file.saved && file.rowsKept)
            again[rows[index].fileHash].push_back(index);
    }
    SQLite::Statement read(db, "SELECT account, date, description, amount, occurrence FROM statement_rows "
                               "WHERE file = ? ORDER BY account, date, description, amount, occurrence");
    for (const auto &[hash, indexes] : again) {
        // A file never numbered kept none of its rows.
        const std::optional<qint64> number = numbers.numberIfAny(textFor(hash));
        if (!number)
            continue;
        std::vector<KeyBytes> keys;
        keys.reserve(indexes.size());
        for (const std::size_t index : indexes) {
            const CommitRow &row = rows[index];
            keys.push_back({row.account, textFor(row.date), textFor(row.description), row.amount, row.occurrence, index});
        }
        std::sort(keys.begin(), keys.end(), keyBefore);
        read.bind(1, static_cast<int64_t>(*number));
        matchKeys(
            read, keys,
            [](SQLite::Statement &query) {
                return KeyBytes{query.getColumn(0).getInt64(), bytesOf(query.getColumn(1)), bytesOf(query.getColumn(2)),
                                query.getColumn(3).getInt64(), query.getColumn(4).getInt64(), 0};
            },
            [&kept](const KeyBytes &key) { kept[key.place] = 1; });
        read.reset();
    }
    return kept;
}

} // namespace

// Every row a file prints, as sent: all of a new file's, and of a file whose
// rows are kept any it lacks (a row an earlier commit of it left out).
void keepRows(SQLite::Database &db, const std::vector<CommitRow> &rows, const FilesOfCommit &files)
{
    const auto sql = [](int count) {
        return batchInsertSql("INSERT INTO statement_rows(file, account, date, description, amount, occurrence, "
                              "position) VALUES ",
                              "(?, ?, ?, ?, ?, ?, ?)", count, " ON CONFLICT DO NOTHING");
    };
    SQLite::Statement full(db, sql(insertBatchRows));
    FileNumbers numbers(db);
    std::vector<std::pair<std::size_t, qint64>> batch; // (row, its file's number)
    batch.reserve(insertBatchRows);
    // Hashes, days and descriptions repeat: each is converted once, and
    // bound where it stays (node-based maps keep their entries in place).
    std::unordered_map<QString, std::string, QStringHasher> texts;
    const auto textFor = [&texts](const QString &text) -> const std::string & {
        auto found = texts.find(text);
        if (found == texts.end())
            found = texts.emplace(text, utf8(text)).first;
        return found->second;
    };
    const auto insert = [&] {
        if (batch.empty())
            return;
        std::optional<SQLite::Statement> tail;
        SQLite::Statement &keep = batch.size() == std::size_t(insertBatchRows) ? full : tail.emplace(db, sql(int(batch.size())));
        int column = 1;
        for (const auto &[index, file] : batch) {
            const CommitRow &row = rows[index];
            keep.bind(column++, static_cast<int64_t>(file));
            keep.bind(column++, static_cast<int64_t>(row.account));
            keep.bindNoCopy(column++, textFor(row.date));
            keep.bindNoCopy(column++, textFor(row.description));
            keep.bind(column++, static_cast<int64_t>(row.amount));
            keep.bind(column++, static_cast<int64_t>(row.occurrence));
            keep.bind(column++, static_cast<int64_t>(index));
        }
        keep.exec();
        keep.reset();
        batch.clear();
    };
    const std::vector<char> kept = rowsKeptBefore(db, rows, files, textFor, numbers);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const CommitRow &row = rows[index];
        if (!files.byHash.at(row.fileHash).rowsKept || kept[index])
            continue;
        batch.emplace_back(index, numbers.numberOf(textFor(row.fileHash)));
        if (batch.size() == std::size_t(insertBatchRows))
            insert();
    }
    insert();
}

RowsKeptBesidePairing::RowsKeptBesidePairing(SQLite::Database &db, const std::vector<CommitRow> &rows,
                                             const FilesOfCommit &files)
    : m_db(db), m_rows(rows), m_files(files)
{
    m_pending = std::none_of(files.byHash.begin(), files.byHash.end(),
                             [](const auto &file) { return file.second.saved; });
    if (!m_pending)
        keepRows(db, rows, files);
}

void RowsKeptBesidePairing::keepNow()
{
    if (!m_pending)
        return;
    keepRows(m_db, m_rows, m_files);
    m_pending = false;
}

void RowsKeptBesidePairing::doNow()
{
    keepNow();
    std::vector<std::function<void()>> work = std::move(m_work);
    m_work.clear();
    for (const std::function<void()> &step : work)
        step();
}

std::optional<Pence> RowsKeptBesidePairing::pendingUpTo(const QString &hash, qint64 account, const QString &day) const
{
    const auto file = m_files.byHash.find(hash);
    if (!m_pending || file == m_files.byHash.end() || !file->second.rowsKept)
        return std::nullopt;
    const auto keyOf = [](const CommitRow *row) {
        return qHashMulti(0, row->date, row->description, row->amount, row->occurrence);
    };
    const auto same = [](const CommitRow *a, const CommitRow *b) {
        return a->amount == b->amount && a->occurrence == b->occurrence && a->date == b->date
            && a->description == b->description;
    };
    std::unordered_set<const CommitRow *, decltype(keyOf), decltype(same)> kept(0, keyOf, same);
    Pence sum = 0;
    for (const CommitRow &row : m_rows) {
        if (row.account == account && row.date <= day && row.fileHash == hash && kept.insert(&row).second)
            sum += row.amount;
    }
    return sum;
}

} // namespace commit_detail
