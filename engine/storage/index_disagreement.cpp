#include "storage/index_disagreement.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <array>
#include <string>
#include <string_view>

namespace {

// Every index of the records schema, with the columns it copies from its
// table and the rows it holds. Only these names are ever put into SQL: the
// names a damaged file reports are looked up here, never used as given.
struct KnownIndex {
    const char *name;
    const char *table;
    std::array<const char *, 6> columns; // in index order; unused slots null
    // The table rows the index holds, as a condition on the table.
    const char *holds;

    bool copies(const char *column) const
    {
        for (const char *own : columns) {
            if (own && std::string_view(own) == column)
                return true;
        }
        return false;
    }
    bool holdsEveryRow() const { return std::string_view(holds) == "1"; }
};

constexpr KnownIndex knownIndexes[] = {
    {"sqlite_autoindex_meta_1", "meta", {"key"}, "1"},
    {"sqlite_autoindex_transactions_1", "transactions", {"account", "date", "description", "amount", "occurrence"}, "1"},
    {"tx_match", "transactions", {"match", "date"}, "match IS NOT NULL"},
    {"tx_account", "transactions", {"account", "date"}, "1"},
    {"tx_file", "transactions", {"file"}, "1"},
    {"sqlite_autoindex_statements_1", "statements", {"file_hash"}, "1"},
    {"sqlite_autoindex_balance_anchors_1", "balance_anchors", {"account", "date", "amount", "file_hash"}, "1"},
    {"sqlite_autoindex_paired_rows_1", "paired_rows", {"account", "date", "description", "amount", "occurrence",
                                                       "file"}, "1"},
    {"sqlite_autoindex_statement_rows_1", "statement_rows", {"file", "account", "date", "description", "amount",
                                                             "occurrence"}, "1"},
    {"sqlite_autoindex_statement_files_1", "statement_files", {"file_hash"}, "1"},
};

const KnownIndex *knownIndex(const QString &name)
{
    for (const KnownIndex &index : knownIndexes) {
        if (name == QLatin1String(index.name))
            return &index;
    }
    return nullptr;
}

// Whether the file's index `index` is the one described: the same columns in
// the same order, partial exactly when ours is. Witnesses are chosen by the
// columns they copy, so a file whose indexes differ from ours has none.
bool matchesFile(SQLite::Database &db, const KnownIndex &index)
{
    SQLite::Statement columns(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno");
    columns.bind(1, index.name);
    std::size_t at = 0;
    while (columns.executeStep()) {
        if (at >= index.columns.size() || !index.columns[at] || columns.getColumn(0).getString() != index.columns[at])
            return false;
        ++at;
    }
    if (at == 0 || (at < index.columns.size() && index.columns[at]))
        return false;
    SQLite::Statement partial(db, "SELECT partial FROM pragma_index_list(?) WHERE name = ?");
    partial.bind(1, index.table);
    partial.bind(2, index.name);
    return partial.executeStep() && (partial.getColumn(0).getInt() != 0) == !index.holdsEveryRow();
}

// Whether the table row `row` belongs in `index` (a partial index holds only
// some rows), read from the table itself.
bool rowBelongsIn(SQLite::Database &db, const KnownIndex &index, qint64 row)
{
    if (index.holdsEveryRow())
        return true;
    SQLite::Statement query(db, std::string("SELECT 1 FROM ") + index.table + " NOT INDEXED WHERE rowid = ? AND ("
                                    + index.holds + ")");
    query.bind(1, static_cast<int64_t>(row));
    return query.executeStep();
}

// A transaction's file number is copied by one index only, but every
// committed file is numbered and a saved statement's: a damaged number in the
// row names no such file.
bool statementFileOfRowIsSaved(SQLite::Database &db, qint64 row)
{
    SQLite::Statement query(db, "SELECT 1 FROM transactions NOT INDEXED WHERE rowid = ? "
                                "AND file IN (SELECT f.id FROM statement_files f NOT INDEXED "
                                "JOIN statements s NOT INDEXED ON s.file_hash = f.file_hash)");
    query.bind(1, static_cast<int64_t>(row));
    return query.executeStep();
}

} // namespace

IntegrityFindings splitIntegrityFindings(const QStringList &findings)
{
    static const QRegularExpression missing(QStringLiteral("^row (\\d+) missing from index (\\S+)$"));
    static const QRegularExpression miscounted(
        QStringLiteral("^(?:wrong # of entries|non-unique entry) in index (\\S+)$"));
    IntegrityFindings split;
    for (const QString &finding : findings) {
        if (const QRegularExpressionMatch match = missing.match(finding); match.hasMatch()) {
            split.missingEntries.push_back({match.captured(1).toLongLong(), match.captured(2)});
        } else if (const QRegularExpressionMatch match = miscounted.match(finding); match.hasMatch()) {
            if (!split.miscountedIndexes.contains(match.captured(1)))
                split.miscountedIndexes << match.captured(1);
        } else {
            split.other << finding;
        }
    }
    return split;
}

std::optional<QStringList> indexesHoldingDisagreements(SQLite::Database &db, const IntegrityFindings &findings,
                                                       const QStringList &unreadable)
{
    QStringList disagreeing;
    for (const auto &entry : findings.missingEntries) {
        if (!disagreeing.contains(entry.index))
            disagreeing << entry.index;
    }
    for (const QString &index : findings.miscountedIndexes) {
        if (!disagreeing.contains(index))
            disagreeing << index;
    }
    try {
        for (const QString &name : disagreeing) {
            const KnownIndex *index = knownIndex(name);
            if (!index || !matchesFile(db, *index))
                return std::nullopt;
        }
        QSet<const KnownIndex *> witnesses;
        for (const KnownIndex &index : knownIndexes) {
            if (!unreadable.contains(QLatin1String(index.name)) && matchesFile(db, index))
                witnesses.insert(&index);
        }
        // A table that lost or gained a row leaves every index holding all of
        // its rows with the wrong count: then the table is the damaged one.
        for (const QString &name : findings.miscountedIndexes) {
            const KnownIndex &index = *knownIndex(name);
            bool anotherCountsRight = false;
            for (const KnownIndex &other : knownIndexes) {
                const QString otherName = QLatin1String(other.name);
                if (std::string_view(other.table) == index.table && other.holdsEveryRow()
                    && !findings.miscountedIndexes.contains(otherName) && !unreadable.contains(otherName))
                    anotherCountsRight = true;
            }
            if (!anotherCountsRight)
                return std::nullopt;
        }

        QHash<QString, QSet<qint64>> missingRows;
        for (const auto &entry : findings.missingEntries)
            missingRows[entry.index].insert(entry.row);
        for (const auto &entry : findings.missingEntries) {
            if (unreadable.contains(entry.index))
                continue;
            const KnownIndex &index = *knownIndex(entry.index);
            for (const char *column : index.columns) {
                if (!column)
                    break;
                // Another index holding this row as the table has it holds
                // every one of its columns as the table has them.
                bool agreed = false;
                for (const KnownIndex &witness : knownIndexes) {
                    const QString witnessName = QLatin1String(witness.name);
                    if (agreed || &witness == &index || std::string_view(witness.table) != index.table
                        || !witness.copies(column) || !witnesses.contains(&witness)
                        || missingRows.value(witnessName).contains(entry.row))
                        continue;
                    agreed = rowBelongsIn(db, witness, entry.row);
                }
                if (!agreed && std::string_view(index.table) == "transactions" && std::string_view(column) == "file")
                    agreed = statementFileOfRowIsSaved(db, entry.row);
                if (!agreed)
                    return std::nullopt;
            }
        }
    } catch (const SQLite::Exception &) {
        // A table that cannot be read where a witness was needed is not sound.
        return std::nullopt;
    }
    return disagreeing;
}

std::optional<QString> tableShortOfItsIndexes(SQLite::Database &db, const QStringList &unreadable)
{
    for (const KnownIndex &index : knownIndexes) {
        if (!index.holdsEveryRow() || unreadable.contains(QLatin1String(index.name)))
            continue;
        try {
            if (!matchesFile(db, index))
                continue;
            // Only names of this schema's own go into the SQL.
            const qint64 rows = db.execAndGet(std::string("SELECT count(*) FROM ") + index.table + " NOT INDEXED")
                                    .getInt64();
            const qint64 entries = db.execAndGet(std::string("SELECT count(*) FROM ") + index.table + " INDEXED BY "
                                                 + index.name)
                                       .getInt64();
            if (entries > rows) {
                return QStringLiteral("the table %1 holds %2 rows and its index %3 %4 entries")
                    .arg(QLatin1String(index.table))
                    .arg(rows)
                    .arg(QLatin1String(index.name))
                    .arg(entries);
            }
        } catch (const SQLite::Exception &) {
            // An index that cannot be counted is no witness either way.
        }
    }
    return std::nullopt;
}
