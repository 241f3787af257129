#pragma once

// Records files as earlier versions of the engine left them, for the tests
// of migrations and their benchmark. Version 1's tables are made by the
// engine's own table builder, stopped at the first change a migration step
// makes; a later version's by the engine's own migration from version 1,
// stopped where it would step past it. A household is then written through
// the columns that version has. A dump of every table reads a file back,
// and expectedDump() gives what the same household should read as in
// another version's tables: columns that version added at their defaults
// (a statement's dating at the one its name's format gave it).

#include "storage/storage.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace earlier_records {

// A table's rows, each as its columns' values ("i:12", "t:Rent", "null"),
// sorted, so two dumps compare whatever order the rows lie in.
using Row = std::map<QString, QString>;
using TableRows = std::vector<Row>;
using Dump = std::map<QString, TableRows>;

inline QString valueText(const SQLite::Column &column)
{
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return QStringLiteral("i:") + QString::number(column.getInt64());
    case SQLITE_FLOAT:
        return QStringLiteral("r:") + QString::number(column.getDouble(), 'g', 17);
    case SQLITE_TEXT:
        return QStringLiteral("t:") + QString::fromStdString(column.getString());
    case SQLITE_BLOB:
        return QStringLiteral("b:")
            + QString::fromLatin1(QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes()).toHex());
    default:
        return QStringLiteral("null");
    }
}

inline QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The tables of the file, SQLite's id sequences among them.
inline QStringList tablesOf(SQLite::Database &db)
{
    QStringList tables;
    SQLite::Statement query(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                "(name = 'sqlite_sequence' OR name NOT LIKE 'sqlite\\_%' ESCAPE '\\') ORDER BY name");
    while (query.executeStep())
        tables << QString::fromStdString(query.getColumn(0).getString());
    return tables;
}

// Tables whose rows name their file by its number in statement_files (from
// version 6), where earlier versions named it by its hash.
inline bool namesFileByNumber(const QString &table)
{
    return table == QLatin1String("statement_rows") || table == QLatin1String("paired_rows")
        || table == QLatin1String("transactions");
}

// Every row of every table, every column; a file's number read as the hash
// it stands for (a number no file has stays as it is, and shows as a
// difference), so records of every version compare.
inline Dump dumpOf(SQLite::Database &db)
{
    Dump dump;
    const QStringList tables = tablesOf(db);
    std::map<QString, QString> hashOfNumber;
    if (tables.contains(QStringLiteral("statement_files"))) {
        SQLite::Statement files(db, "SELECT id, file_hash FROM statement_files");
        while (files.executeStep())
            hashOfNumber.emplace(valueText(files.getColumn(0)), valueText(files.getColumn(1)));
    }
    for (const QString &table : tables) {
        if (table == QLatin1String("statement_files"))
            continue;
        TableRows &rows = dump[table];
        SQLite::Statement query(db, QString(QStringLiteral("SELECT * FROM ") + quotedName(table)).toStdString());
        while (query.executeStep()) {
            Row row;
            for (int i = 0; i < query.getColumnCount(); ++i)
                row.emplace(QString::fromUtf8(query.getColumnName(i)), valueText(query.getColumn(i)));
            if (const auto file = row.find(QStringLiteral("file")); namesFileByNumber(table) && file != row.end()) {
                // A payment saved by hand names no file, as before.
                QString hash = file->second;
                if (const auto numbered = hashOfNumber.find(hash); numbered != hashOfNumber.end())
                    hash = numbered->second;
                row.erase(file);
                row.emplace(QStringLiteral("file_hash"), hash);
            }
            rows.push_back(std::move(row));
        }
        std::sort(rows.begin(), rows.end());
    }
    return dump;
}

inline Dump dumpOf(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return dumpOf(db);
}

// `wentIn` as the tables of `db` should hold it: each of their columns that
// the rows lack at its default (NULL where it has none), a table the rows
// lack empty, and whatever the rows hold that the tables lack kept, so that
// it shows as a difference.
inline Dump expectedDump(const Dump &wentIn, SQLite::Database &db)
{
    Dump expected = wentIn;
    for (const QString &table : tablesOf(db)) {
        // Read through the numbers it holds (dumpOf).
        if (table == QLatin1String("statement_files"))
            continue;
        TableRows &rows = expected[table];
        SQLite::Statement columns(db, "SELECT name, dflt_value FROM pragma_table_info(?)");
        columns.bind(1, table.toStdString());
        while (columns.executeStep()) {
            QString name = QString::fromStdString(columns.getColumn(0).getString());
            if (namesFileByNumber(table) && name == QLatin1String("file"))
                name = QStringLiteral("file_hash");
            QString value = QStringLiteral("null");
            if (!columns.getColumn(1).isNull()) {
                SQLite::Statement evaluated(db, "SELECT " + columns.getColumn(1).getString());
                if (evaluated.executeStep())
                    value = valueText(evaluated.getColumn(0));
            }
            // A statement saved before its dating was kept goes by the one
            // its file's format gave it then.
            const bool dating = table == QLatin1String("statements") && name == QLatin1String("dates");
            for (Row &row : rows) {
                const auto fileName = row.find(QStringLiteral("name"));
                if (dating && fileName != row.end())
                    row.try_emplace(name, fileName->second.toLower().endsWith(QLatin1String(".pdf"))
                                              ? QStringLiteral("t:posting")
                                              : QStringLiteral("t:use"));
                else
                    row.try_emplace(name, value);
            }
        }
        std::sort(rows.begin(), rows.end());
    }
    return expected;
}

inline QString rowText(const Row &row)
{
    QStringList fields;
    for (const auto &[column, value] : row)
        fields << column + QLatin1Char('=') + value;
    return QLatin1Char('{') + fields.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// Where `found` first differs from `expected`, in words; empty when equal.
inline QString firstDifference(const Dump &found, const Dump &expected)
{
    QStringList tables;
    for (const auto &[table, rows] : found)
        tables << table;
    for (const auto &[table, rows] : expected) {
        if (!tables.contains(table))
            tables << table;
    }
    for (const QString &table : tables) {
        const auto f = found.find(table);
        const auto e = expected.find(table);
        if (f == found.end())
            return QStringLiteral("the table %1 is missing").arg(table);
        if (e == expected.end())
            return QStringLiteral("an unexpected table %1").arg(table);
        const TableRows &a = f->second;
        const TableRows &b = e->second;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (a[i] != b[i])
                return QStringLiteral("%1, row %2: %3 where %4 was expected").arg(table).arg(i).arg(rowText(a[i]),
                                                                                                   rowText(b[i]));
        }
        if (a.size() != b.size())
            return QStringLiteral("%1: %2 rows where %3 were expected").arg(table).arg(a.size()).arg(b.size());
    }
    return {};
}

// ---- Earlier versions' tables ------------------------------------------------

// Before version 6 a payment named its file by its hash, in the column
// between its match and its payee key: the table is built again so, each
// payment's number read back as its hash. For tests that bring a current
// records file back to an earlier version by hand; statement_files must
// still be there.
inline void namePaymentFilesByHash(SQLite::Database &db)
{
    db.exec("CREATE TABLE transactions_by_hash(id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "account INTEGER NOT NULL REFERENCES items, date TEXT NOT NULL, description TEXT NOT NULL, "
            "amount INTEGER NOT NULL, occurrence INTEGER NOT NULL, match INTEGER REFERENCES items, file_hash TEXT, "
            "payee_key TEXT NOT NULL, UNIQUE (account, date, description, amount, occurrence)) STRICT");
    db.exec("INSERT INTO transactions_by_hash SELECT t.id, t.account, t.date, t.description, t.amount, "
            "t.occurrence, t.match, f.file_hash, t.payee_key FROM transactions t "
            "LEFT JOIN statement_files f ON f.id = t.file");
    db.exec("DROP TABLE transactions");
    db.exec("ALTER TABLE transactions_by_hash RENAME TO transactions");
    db.exec("CREATE INDEX tx_match ON transactions(match, date) WHERE match IS NOT NULL");
    db.exec("CREATE INDEX tx_account ON transactions(account, date)");
    db.exec("CREATE INDEX tx_hash ON transactions(file_hash)");
}

// What the stopping authorizer refuses: any ALTER TABLE while building
// version 1 (it altered none, and the first migration step adds a column),
// or, in a migration, the step that would raise the version number past
// `highestVersion`.
inline std::atomic<bool> buildingVersionOne{false};
inline std::atomic<int> highestVersion{0};

inline int refuseTheStepPast(void *, int action, const char *first, const char *second, const char *, const char *)
{
    if (action == SQLITE_ALTER_TABLE && buildingVersionOne.load())
        return SQLITE_DENY;
    if (action == SQLITE_PRAGMA && !buildingVersionOne.load() && first && second
        && std::strcmp(first, "user_version") == 0 && std::atoi(second) > highestVersion.load())
        return SQLITE_DENY;
    return SQLITE_OK;
}

inline int stopEveryConnection(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_set_authorizer(db, refuseTheStepPast, nullptr);
    return SQLITE_OK;
}

// The records file at `path` (which must not exist) with version 1's
// tables, empty: the engine's table builder run statement by statement,
// stopped before the first migration step.
inline void createVersionOne(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode=WAL");
    buildingVersionOne.store(true);
    sqlite3_set_authorizer(db.getHandle(), refuseTheStepPast, nullptr);
    bool stopped = false;
    try {
        Storage::createTables(db);
    } catch (const SQLite::Exception &) {
        stopped = true;
    }
    sqlite3_set_authorizer(db.getHandle(), nullptr, nullptr);
    buildingVersionOne.store(false);
    if (!stopped && Storage::schemaVersion > 1)
        throw std::runtime_error("the table builder was not stopped before the first migration step");
    db.exec("PRAGMA user_version = 1");
    if (const std::optional<TablesMismatch> mismatch = Storage::tablesOtherThanVersion(db, 1))
        throw std::runtime_error("not version 1's tables: " + mismatch->difference.toStdString());
}

// Brings the version-1 records at `path` up to `version` by the engine's
// own migration (a copy before it goes to a scratch folder beside), stopped
// where it would step past it.
inline void migrateUpTo(const QString &path, int version)
{
    if (version > 1) {
        const QString scratch = path + QStringLiteral(".migration-copies");
        highestVersion.store(version);
        const auto entry = reinterpret_cast<void (*)()>(stopEveryConnection);
        sqlite3_auto_extension(entry);
        try {
            Storage storage(path, scratch);
        } catch (const StorageOpenError &) {
            // The step past `version`, refused.
        }
        sqlite3_cancel_auto_extension(entry);
        QDir(scratch).removeRecursively();
    }
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    const qint64 reached = db.execAndGet("PRAGMA user_version").getInt64();
    if (reached != version)
        throw std::runtime_error("the migration reached version " + std::to_string(reached) + ", not "
                                 + std::to_string(version));
    if (const std::optional<TablesMismatch> mismatch = Storage::tablesOtherThanVersion(db, version))
        throw std::runtime_error("not version " + std::to_string(version)
                                 + "'s tables: " + mismatch->difference.toStdString());
}

// ---- The household -----------------------------------------------------------

using Value = std::variant<std::monostate, qint64, QString>;

// Inserts rows into one table through those of `columns` it has; a table
// the version lacks takes nothing.
class TableWriter {
public:
    TableWriter(SQLite::Database &db, const QString &table, const QStringList &columns)
    {
        QStringList present;
        SQLite::Statement info(db, "SELECT name FROM pragma_table_info(?)");
        info.bind(1, table.toStdString());
        while (info.executeStep())
            present << QString::fromStdString(info.getColumn(0).getString());
        QStringList used;
        for (int i = 0; i < columns.size(); ++i) {
            if (present.contains(columns.at(i))) {
                m_kept.push_back(i);
                used << columns.at(i);
            }
        }
        if (used.isEmpty())
            return;
        const QString sql = QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
                                .arg(quotedName(table), used.join(QStringLiteral(", ")),
                                     QStringList(used.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        m_insert = std::make_unique<SQLite::Statement>(db, sql.toStdString());
    }

    void add(const std::vector<Value> &values)
    {
        if (!m_insert)
            return;
        for (std::size_t i = 0; i < m_kept.size(); ++i) {
            const int bound = int(i) + 1;
            const Value &value = values.at(std::size_t(m_kept[i]));
            if (const qint64 *number = std::get_if<qint64>(&value))
                m_insert->bind(bound, static_cast<int64_t>(*number));
            else if (const QString *text = std::get_if<QString>(&value))
                m_insert->bind(bound, text->toStdString());
            else
                m_insert->bind(bound);
        }
        m_insert->exec();
        m_insert->reset();
    }

private:
    std::vector<int> m_kept;
    std::unique_ptr<SQLite::Statement> m_insert;
};

inline QString fileHash(const char *name)
{
    return QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex());
}

struct Payee {
    const char *printed;  // as the Bills account's export prints it
    const char *statement; // as its PDF statement prints it
    const char *key;
    std::optional<qint64> bill;
    Pence amount; // 0: a varying spend
};

// Writes a household of `transactions` payments into the empty records at
// `path`, through the columns their version has: records of every kind (a
// deleted bill, and a bill keeping a key a newer application wrote), the
// Bills account's export and PDF statement of the same days (the
// statement's rows paired with the export's payments, some under the
// repeat number of a row that stands for another now; a few of the
// export's rows stand beside payments saved by hand), a card statement
// and a saver's, payments matched and not, a few saved by no file, and
// balance anchors. `householdId`: whether the records name their household
// (an earlier engine wrote none).
inline void writeHousehold(const QString &path, int transactions, bool householdId)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.exec("PRAGMA foreign_keys=ON");
    db.exec("BEGIN");
    const QString exportFile = fileHash("bills-export.csv");
    const QString statementFile = fileHash("bills-statement.pdf");
    const QString cardFile = fileHash("card-statement.pdf");
    const QString saverFile = fileHash("saver.csv");

    TableWriter meta(db, "meta", {"key", "value"});
    meta.add({QString("generation"), QString("41")});
    meta.add({QString("created_at"), QString("2024-01-03T09:15:00Z")});
    if (householdId)
        meta.add({QString("household_id"), QString("5be2c0a97d1e4f36a8b94c2d1e7f3a60")});

    TableWriter items(db, "items", {"id", "kind", "active", "doc", "statement_keys", "updated_at"});
    const auto item = [&items](qint64 id, const char *kind, qint64 active, const char *doc, const char *keys,
                               const char *updated) {
        items.add({id, QString(kind), active, QString(doc), QString(keys), QString(updated)});
    };
    item(1, "account", 1, R"({"name":"Bills account","active":true,"is_primary":true,"balance":123456,)"
                          R"("balance_date":"2025-12-31"})",
         "[]", "2024-01-03T09:15:00Z");
    item(2, "account", 1, R"({"name":"Rainy day saver","active":true})", "[]", "2024-02-10T18:00:00Z");
    item(3, "bill", 1,
         R"({"name":"Rent","amount":95000,"day":1,"frequency":"monthly","essential":true,)"
         R"("payment_account":"Bills account","payment_method":"Standing order","bill_type":"recurring"})",
         R"(["HEATHERBANK LETTINGS"])", "2024-01-04T20:01:00Z");
    item(4, "bill", 1,
         R"({"name":"Council tax","amount":18400,"day":15,"frequency":"monthly","essential":true,)"
         R"("payment_method":"Direct Debit","supplier_reference":"CT-449210"})",
         R"(["KIRKLEES COUNCIL"])", "2024-01-04T20:03:00Z");
    item(5, "income", 1, R"({"name":"Salary","amount":245000,"day":28,"frequency":"monthly"})",
         R"(["ACME PAYROLL"])", "2024-01-04T20:05:00Z");
    item(6, "goal", 1, R"({"name":"Holiday","target":150000,"deadline":"2026-07-01","balance":42000})", "[]",
         "2024-03-01T12:00:00Z");
    item(7, "allocation", 1, R"({"name":"Car repairs","amount":5000,"pot_bank":"Rainy day saver"})", "[]",
         "2024-03-01T12:02:00Z");
    item(8, "bill", 0, R"({"name":"Old gym","amount":2999,"day":15,"frequency":"monthly","active":false})",
         R"(["KELPIE GYM"])", "2024-06-30T07:45:00Z");
    item(9, "bill", 1,
         R"({"name":"Broadband","amount":3299,"day":18,"frequency":"monthly","subscription":true,)"
         R"("loyalty_tier":"gold"})",
         R"(["BROADBAND CO"])", "2024-01-05T10:00:00Z");

    const Payee payees[] = {
        {"DD HEATHERBANK LETTINGS", "HEATHERBANK LETTINGS SO", "HEATHERBANK LETTINGS", 3, -95000},
        {"DD KIRKLEES COUNCIL", "KIRKLEES COUNCIL DD", "KIRKLEES COUNCIL", 4, -18400},
        {"ACME PAYROLL BGC", "ACME PAYROLL", "ACME PAYROLL", 5, 245000},
        {"TESCO STORES 2231", "TESCO STORES", "TESCO STORES", std::nullopt, 0},
        {"KELPIE GYM", "KELPIE GYM DD", "KELPIE GYM", 8, -2999},
        {"BROADBAND CO", "BROADBAND CO DD", "BROADBAND CO", 9, -3299},
        {"AMAZON MKTPLACE", "AMAZON", "AMAZON MKTPLACE", std::nullopt, 0},
        {"TFL TRAVEL", "TFL TRAVEL CH", "TFL TRAVEL", std::nullopt, 0},
        {"COSTA COFFEE", "COSTA", "COSTA COFFEE", std::nullopt, 0},
        {"FROM CURRENT ACCOUNT", "FROM CURRENT ACCOUNT", "FROM CURRENT ACCOUNT", std::nullopt, 20000},
        {"FENWAY ENERGY", "FENWAY ENERGY DD", "FENWAY ENERGY", std::nullopt, 0},
        {"CASH ATM", "CASH ATM", "CASH", std::nullopt, 0},
    };
    constexpr int payeeCount = int(std::size(payees));
    constexpr int days = 730;
    const QDate firstDay(2024, 1, 1);

    TableWriter rows(db, "transactions",
                     {"id", "account", "date", "description", "amount", "occurrence", "match", "file_hash", "file",
                      "payee_key"});
    TableWriter paired(db, "paired_rows",
                       {"account", "date", "description", "amount", "occurrence", "file_hash", "file", "payment"});
    TableWriter kept(db, "statement_rows",
                     {"file_hash", "file", "account", "date", "description", "amount", "occurrence", "position"});
    // From version 6 payments and the kept and standing rows name their file
    // by a number.
    TableWriter numbered(db, "statement_files", {"id", "file_hash"});
    const QString numberedFiles[] = {statementFile, exportFile, cardFile, saverFile};
    for (qint64 number = 1; number <= qint64(std::size(numberedFiles)); ++number)
        numbered.add({number, numberedFiles[number - 1]});
    const auto numberOf = [&](const Value &file) {
        const QString *hash = std::get_if<QString>(&file);
        if (!hash)
            return Value();
        return Value(qint64(std::find(std::begin(numberedFiles), std::end(numberedFiles), *hash)
                            - std::begin(numberedFiles) + 1));
    };
    std::map<QString, std::pair<QString, QString>> spans;
    const auto widen = [&spans](const QString &file, const QString &date) {
        auto [span, fresh] = spans.try_emplace(file, date, date);
        span->second.first = std::min(span->second.first, date);
        span->second.second = std::max(span->second.second, date);
    };
    qint64 exportPosition = 0;
    qint64 statementPosition = 0;
    for (int i = 0; i < transactions; ++i) {
        const int payeeIndex = i % payeeCount;
        const int dayIndex = (i / payeeCount) % days;
        const Payee &payee = payees[payeeIndex];
        const qint64 occurrence = 1 + i / (days * payeeCount);
        const QString date = firstDay.addDays(dayIndex).toString(Qt::ISODate);
        const Pence amount = payee.amount != 0 ? payee.amount : -(100 + (dayIndex * 37 + payeeIndex * 11) % 20000);
        const bool saver = payeeIndex == 9;
        const bool card = payeeIndex == 6 || payeeIndex == 8;
        const bool noFile = !saver && !card && i % 50 == 49;
        const Value file = saver ? Value(saverFile) : card ? Value(cardFile) : noFile ? Value() : Value(exportFile);
        const Value match = payee.bill && dayIndex % 4 != 3 ? Value(*payee.bill) : Value();
        const qint64 account = saver ? 2 : 1;
        rows.add({qint64(i + 1), account, date, QString(payee.printed), qint64(amount), occurrence, match, file,
                  numberOf(file), QString(payee.key)});
        if (const QString *hash = std::get_if<QString>(&file))
            widen(*hash, date);
        if (noFile && dayIndex % 2 == 0) {
            // The export prints, in words of its own, a payment saved by
            // hand before it came: its row stands beside the payment.
            paired.add({account, date, QString(payee.statement), qint64(amount), occurrence, exportFile,
                        numberOf(exportFile), qint64(i + 1)});
            kept.add({exportFile, numberOf(exportFile), account, date, QString(payee.statement), qint64(amount),
                      occurrence, exportPosition++});
        }
        if (file != Value(exportFile))
            continue;
        kept.add({exportFile, numberOf(exportFile), account, date, QString(payee.printed), qint64(amount), occurrence,
                  exportPosition++});
        if (dayIndex % 5 != 0)
            continue;
        // The statement prints some payments a day earlier than the export.
        const QString printedOn = dayIndex % 10 == 0 && dayIndex > 0 ? firstDay.addDays(dayIndex - 1).toString(Qt::ISODate)
                                                                     : date;
        const qint64 repeat = dayIndex % 25 == 0 ? -occurrence : occurrence;
        paired.add({account, printedOn, QString(payee.statement), qint64(amount), repeat, statementFile,
                    numberOf(statementFile), qint64(i + 1)});
        kept.add({statementFile, numberOf(statementFile), account, printedOn, QString(payee.statement), qint64(amount),
                  occurrence, statementPosition++});
        widen(statementFile, printedOn);
    }

    TableWriter statements(db, "statements",
                           {"file_hash", "account", "name", "original_path", "saved_at", "first_date", "last_date",
                            "account_ending", "account_kind", "rows_kept"});
    const auto statement = [&](const QString &hash, qint64 account, const char *name, const Value &original,
                               const char *savedAt, const char *ending, const char *kind, qint64 rowsKept) {
        const auto span = spans.find(hash);
        const Value first = span == spans.end() ? Value() : Value(span->second.first);
        const Value last = span == spans.end() ? Value() : Value(span->second.second);
        statements.add({hash, account, QString(name), original, QString(savedAt), first, last, QString(ending),
                        QString(kind), rowsKept});
    };
    statement(exportFile, 1, "Bills account export.csv", QString("/home/alex/Downloads/Bills account export.csv"),
              "2025-12-31T21:00:00Z", "4321", "current", 1);
    statement(statementFile, 1, "Statement December 2025.pdf", Value(), "2026-01-02T08:30:00Z", "4321", "current", 1);
    statement(cardFile, 1, "Card statement.pdf", QString("/home/alex/Documents/Card statement.pdf"),
              "2026-01-03T19:10:00Z", "5502", "card", 0);
    statement(saverFile, 2, "Saver.csv", Value(), "2026-01-04T11:20:00Z", "8821", "savings", 0);

    TableWriter anchors(db, "balance_anchors", {"id", "account", "date", "amount", "file_hash"});
    anchors.add({qint64(1), qint64(1), spans[exportFile].second, qint64(123456), exportFile});
    anchors.add({qint64(2), qint64(1), spans[statementFile].second, qint64(123456), statementFile});
    anchors.add({qint64(3), qint64(1), QString("2024-06-30"), qint64(98765), statementFile});
    anchors.add({qint64(4), qint64(2), spans[saverFile].second, qint64(500000), saverFile});
    db.exec("COMMIT");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

} // namespace earlier_records
