#include "storage/statement_sql.h"

#include <SQLiteCpp/Database.h>

#include <stdexcept>

namespace commit_detail {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString textOf(const SQLite::Column &column)
{
    return QString::fromStdString(column.getString());
}

std::string batchInsertSql(const char *head, const char *values, int rowCount, const char *tail)
{
    std::string sql = std::string(head) + values;
    for (int i = 1; i < rowCount; ++i)
        sql += std::string(", ") + values;
    return sql + tail;
}

std::string pairedInsertSql(int rowCount)
{
    return batchInsertSql("INSERT INTO paired_rows(account, date, description, amount, occurrence, file, "
                          "payment) VALUES ",
                          "(?, ?, ?, ?, ?, ?, ?)", rowCount,
                          " ON CONFLICT(account, date, description, amount, occurrence, file) DO NOTHING");
}

std::optional<qint64> FileNumbers::numberIfAny(std::string_view hash)
{
    if (m_last && m_last->first == hash)
        return m_last->second;
    auto found = m_numbers.find(hash);
    if (found == m_numbers.end()) {
        SQLite::Statement query(m_db, "SELECT id FROM statement_files WHERE file_hash = ?");
        query.bind(1, std::string(hash));
        // A file without a number is asked for again: a write may number it.
        if (!query.executeStep())
            return std::nullopt;
        found = m_numbers.emplace(std::string(hash), query.getColumn(0).getInt64()).first;
    }
    m_last = &*found;
    return found->second;
}

qint64 FileNumbers::numberOf(std::string_view hash)
{
    if (const std::optional<qint64> number = numberIfAny(hash))
        return *number;
    SQLite::Statement insert(m_db, "INSERT INTO statement_files(file_hash) VALUES (?)");
    insert.bind(1, std::string(hash));
    insert.exec();
    m_last = &*m_numbers.emplace(std::string(hash), m_db.getLastInsertRowid()).first;
    return m_last->second;
}

const std::string &FileNumbers::hashOf(qint64 number)
{
    auto found = m_hashes.find(number);
    if (found == m_hashes.end()) {
        SQLite::Statement query(m_db, "SELECT file_hash FROM statement_files WHERE id = ?");
        query.bind(1, static_cast<int64_t>(number));
        if (!query.executeStep())
            throw std::runtime_error("a statement's row names a file that is not numbered");
        found = m_hashes.emplace(number, query.getColumn(0).getString()).first;
    }
    return found->second;
}

bool keyBefore(const KeyBytes &a, const KeyBytes &b)
{
    if (a.account != b.account)
        return a.account < b.account;
    if (const int date = a.date.compare(b.date); date != 0)
        return date < 0;
    if (const int description = a.description.compare(b.description); description != 0)
        return description < 0;
    return a.amount != b.amount ? a.amount < b.amount : a.occurrence < b.occurrence;
}

std::string_view bytesOf(const SQLite::Column &column)
{
    const char *text = column.getText();
    return {text, std::size_t(column.getBytes())};
}

void upsertStatements(SQLite::Database &db, const std::map<QString, StatementSpan> &spans, const QString &savedAt)
{
    SQLite::Statement upsert(db,
        "INSERT INTO statements(file_hash, account, name, original_path, saved_at, first_date, last_date, rows_kept, "
        "dates) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?) "
        "ON CONFLICT(file_hash) DO UPDATE SET account = excluded.account, name = excluded.name, "
        "dates = coalesce(excluded.dates, dates), "
        "original_path = excluded.original_path, saved_at = excluded.saved_at, "
        "first_date = CASE WHEN first_date IS NULL OR excluded.first_date < first_date "
        "THEN excluded.first_date ELSE first_date END, "
        "last_date = CASE WHEN last_date IS NULL OR excluded.last_date > last_date "
        "THEN excluded.last_date ELSE last_date END");
    for (const auto &[hash, span] : spans) {
        upsert.bind(1, utf8(hash));
        upsert.bind(2, static_cast<int64_t>(span.account));
        upsert.bind(3, utf8(span.name));
        if (span.originalPath.isEmpty())
            upsert.bind(4);
        else
            upsert.bind(4, utf8(span.originalPath));
        upsert.bind(5, utf8(savedAt));
        upsert.bind(6, utf8(span.first));
        upsert.bind(7, utf8(span.last));
        if (span.dating == FileDating::Unknown)
            upsert.bind(8);
        else
            upsert.bind(8, utf8(datingText(span.dating)));
        upsert.exec();
        upsert.reset();
    }
}

void addAnchors(SQLite::Database &db, const std::vector<CommitAnchor> &anchors)
{
    SQLite::Statement anchor(db,
        "INSERT INTO balance_anchors(account, date, amount, file_hash) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(account, date, amount, file_hash) DO NOTHING");
    for (const CommitAnchor &a : anchors) {
        anchor.bind(1, static_cast<int64_t>(a.account));
        anchor.bind(2, utf8(a.date));
        anchor.bind(3, static_cast<int64_t>(a.amount));
        anchor.bind(4, utf8(a.fileHash));
        anchor.exec();
        anchor.reset();
    }
}

SavedFile statementFileOf(SQLite::Database &db, const QString &hash)
{
    SQLite::Statement file(db, "SELECT name, original_path, dates FROM statements WHERE file_hash = ?");
    file.bind(1, utf8(hash));
    SavedFile saved;
    if (file.executeStep()) {
        saved.name = textOf(file.getColumn(0));
        if (!file.getColumn(1).isNull())
            saved.originalPath = textOf(file.getColumn(1));
        saved.dating = file.getColumn(2).isNull() ? FileDating::Unknown : datingOf(textOf(file.getColumn(2)));
        if (saved.dating == FileDating::Unknown)
            saved.dating = datingWithoutEvidence(saved.name);
    }
    return saved;
}

} // namespace commit_detail
