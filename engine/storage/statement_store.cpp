#include "storage/statement_store.h"

#include "discovery/regular_payments.h"
#include "http/request.h"
#include "json_text.h"
#include "statements/payee_key.h"
#include "storage/item_document.h"
#include "storage/storage.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace {

// The most records a household may hold; past it nothing more is created.
constexpr qint64 maxItems = 10'000;

const char *const accountGoneText = "The bank account for these transactions no longer exists. Reload and try again.";
const char *const planAccountGoneText = "That bank account no longer exists. Reload and try again.";
const char *const transactionGoneText = "That transaction no longer exists. Reload and try again.";
const char *const matchTargetText = "Choose a bill or income to match this payment to.";
const char *const tooManyItemsText = "There are too many records to add another.";

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString textOf(const SQLite::Column &column)
{
    return QString::fromStdString(column.getString());
}

std::optional<QString> kindOf(SQLite::Database &db, qint64 id)
{
    SQLite::Statement query(db, "SELECT kind FROM items WHERE id = ?");
    query.bind(1, static_cast<int64_t>(id));
    if (!query.executeStep())
        return std::nullopt;
    return textOf(query.getColumn(0));
}

bool isPlanKind(const std::optional<QString> &kind)
{
    return kind && (*kind == QLatin1String("bill") || *kind == QLatin1String("income"));
}

QStringList statementKeys(SQLite::Database &db, qint64 item)
{
    SQLite::Statement query(db, "SELECT statement_keys FROM items WHERE id = ?");
    query.bind(1, static_cast<int64_t>(item));
    QStringList keys;
    if (!query.executeStep())
        return keys;
    const QJsonArray stored = parseJsonText(QByteArray::fromStdString(query.getColumn(0).getString()), nullptr).toArray();
    for (const QJsonValue &key : stored) {
        if (key.isString())
            keys.append(key.toString());
    }
    return keys;
}

void setStatementKeys(SQLite::Database &db, qint64 item, const QStringList &keys, const QString &updatedAt)
{
    const QByteArray text = QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact);
    SQLite::Statement update(db, "UPDATE items SET statement_keys = ?, updated_at = ? WHERE id = ?");
    update.bind(1, text.toStdString());
    update.bind(2, utf8(updatedAt));
    update.bind(3, static_cast<int64_t>(item));
    update.exec();
}

// Rows per INSERT statement: 8 values each, far below SQLite's limit on
// bound values.
constexpr int insertBatchRows = 64;

std::string insertSql(int rowCount)
{
    std::string sql = "INSERT INTO transactions(account, date, description, amount, occurrence, match, file_hash, "
                      "payee_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    for (int i = 1; i < rowCount; ++i)
        sql += ", (?, ?, ?, ?, ?, ?, ?, ?)";
    return sql + " ON CONFLICT(account, date, description, amount, occurrence) DO NOTHING";
}

struct QStringHasher {
    std::size_t operator()(const QString &text) const { return qHash(text); }
};

struct StatementSpan {
    qint64 account = 0;
    QString name;
    QString originalPath;
    QString first;
    QString last;
};

} // namespace

bool isAccountItem(SQLite::Database &db, qint64 id)
{
    return kindOf(db, id) == QStringLiteral("account");
}

CommitCounts commitStatement(SQLite::Database &db, const std::vector<CommitRow> &rows,
                             const std::vector<CommitAnchor> &anchors, const QString &savedAt)
{
    QSet<qint64> accounts;
    QHash<qint64, bool> matchable;
    for (const CommitRow &row : rows) {
        accounts.insert(row.account);
        if (row.match && !matchable.contains(*row.match))
            matchable.insert(*row.match, isPlanKind(kindOf(db, *row.match)));
    }
    for (const CommitAnchor &anchor : anchors)
        accounts.insert(anchor.account);
    for (qint64 account : std::as_const(accounts)) {
        if (!isAccountItem(db, account))
            throw RequestError(404, QString::fromUtf8(accountGoneText));
    }

    // The unique key (account, date, description, amount, occurrence) decides
    // what is already stored. Each row is looked up through that key first,
    // so a duplicate (a whole re-import is nothing else) costs one index
    // probe and never needs its payee key.
    SQLite::Statement stored(db,
        "SELECT 1 FROM transactions WHERE account = ? AND date = ? AND description = ? AND amount = ? "
        "AND occurrence = ?");
    // New rows go in by batches: each INSERT statement also ends by saving
    // the id sequence and checking its references, which a statement of one
    // row would pay 100,000 times over.
    SQLite::Statement fullBatch(db, insertSql(insertBatchRows));
    // Texts are bound without SQLite copying them, so each must stay where
    // it is until its batch is inserted: node-based maps keep their entries
    // in place as they grow. Descriptions repeat within a statement: each
    // distinct one is converted once, and its payee key worked out the first
    // time a row of it is new.
    struct DescriptionText {
        QString text;
        std::string utf8;
        std::optional<std::string> payeeKey;
    };
    std::unordered_map<QString, DescriptionText, QStringHasher> descriptions;
    std::unordered_map<QString, std::string, QStringHasher> texts; // days and file hashes
    const auto textFor = [&texts](const QString &text) -> const std::string & {
        auto found = texts.find(text);
        if (found == texts.end())
            found = texts.emplace(text, utf8(text)).first;
        return found->second;
    };
    // The payees of the descriptions compared across files, this commit's
    // and saved ones alike, each worked out once.
    std::unordered_map<QString, PayeeMarks, QStringHasher> payees;
    const auto payeeOf = [&payees](const QString &description) -> const PayeeMarks & {
        auto found = payees.find(description);
        if (found == payees.end())
            found = payees.emplace(description, payeeMarks(description)).first;
        return found->second;
    };
    struct NewRow {
        const CommitRow *row;
        const std::string *date;
        const DescriptionText *description;
        const std::string *fileHash;
    };
    std::vector<NewRow> batch;
    batch.reserve(insertBatchRows);
    std::map<QString, StatementSpan> spans;
    CommitCounts counts;
    // A key repeated within this same commit is the only conflict left: its
    // second row was not stored yet when it was looked up.
    const auto insertBatch = [&] {
        if (batch.empty())
            return;
        std::optional<SQLite::Statement> tail;
        SQLite::Statement &insert = batch.size() == std::size_t(insertBatchRows)
            ? fullBatch
            : tail.emplace(db, insertSql(int(batch.size())));
        int column = 1;
        for (const NewRow &pending : batch) {
            const CommitRow &row = *pending.row;
            insert.bind(column++, static_cast<int64_t>(row.account));
            insert.bindNoCopy(column++, *pending.date);
            insert.bindNoCopy(column++, pending.description->utf8);
            insert.bind(column++, static_cast<int64_t>(row.amount));
            insert.bind(column++, static_cast<int64_t>(row.occurrence));
            if (row.match && matchable.value(*row.match))
                insert.bind(column++, static_cast<int64_t>(*row.match));
            else
                insert.bind(column++);
            insert.bindNoCopy(column++, *pending.fileHash);
            insert.bindNoCopy(column++, *pending.description->payeeKey);
        }
        const int inserted = insert.exec();
        insert.reset();
        counts.added += inserted;
        counts.duplicates += qint64(batch.size()) - inserted;
        batch.clear();
    };

    // The same payment read from a PDF and from a CSV export prints two
    // descriptions ("Card Transaction 4417 02SEP25 C , NETFLIX.COM ,
    // AMSTERDAM GB", "4417 02SEP25 , NETFLIX.COM , AMSTERDAM GB POS"), so
    // the exact key misses it. A file's rows of one account's day are
    // therefore paired with what other files saved on that day, for the same
    // amount and to the same payee (payeeLikeness), one to one and the
    // likest pairs first: a paired row is already saved. Each saved payment
    // stands for one row and each row for one saved payment, so two payees
    // paid the same amount on one day, or a second genuine payment to one
    // payee where the other file has one, are added, however the two files
    // word them. Each day's saved payments are read once, and only when a
    // row is not an exact duplicate, so a whole re-import never pays for it.
    SQLite::Statement sameDay(db, "SELECT description, amount, file_hash FROM transactions WHERE account = ? AND date = ?");
    struct SavedPayment {
        QString description;
        Pence amount = 0;
        bool taken = false; // already stands for a row of this file
    };
    // One account's day of one file: its exact duplicates and the rows left
    // to compare. Days are interned, so their addresses name them.
    struct Day {
        std::vector<int> exact;
        std::vector<int> open;
    };
    using DayKey = std::pair<qint64, const std::string *>;
    struct DayKeyHasher {
        std::size_t operator()(const DayKey &key) const { return qHashMulti(0, key.first, key.second); }
    };
    std::vector<char> duplicate(rows.size(), 0);
    std::vector<SavedPayment> saved;
    struct Pair {
        int likeness;
        int row;   // in the day's open rows
        int saved; // in `saved`
    };
    std::vector<Pair> pairs;
    const auto pairDay = [&](const DayKey &key, const Day &day, const std::string &fileHash) {
        saved.clear();
        sameDay.bind(1, static_cast<int64_t>(key.first));
        sameDay.bindNoCopy(2, *key.second);
        while (sameDay.executeStep()) {
            const SQLite::Column hash = sameDay.getColumn(2);
            if (!hash.isNull() && hash.getString() == fileHash)
                continue; // this file's own rows, saved by an earlier import of it
            saved.push_back({textOf(sameDay.getColumn(0)), sameDay.getColumn(1).getInt64()});
        }
        sameDay.reset();
        if (saved.empty())
            return;
        // A row found by its exact key stands for the saved payment it
        // repeats, which no other row of the file may then stand for.
        for (int index : day.exact) {
            for (SavedPayment &payment : saved) {
                if (!payment.taken && payment.amount == rows[index].amount
                    && payment.description == rows[index].description) {
                    payment.taken = true;
                    break;
                }
            }
        }
        pairs.clear();
        for (int r = 0; r < int(day.open.size()); ++r) {
            const CommitRow &row = rows[day.open[r]];
            const PayeeMarks *payee = nullptr;
            for (int s = 0; s < int(saved.size()); ++s) {
                if (saved[s].taken || saved[s].amount != row.amount)
                    continue;
                if (!payee)
                    payee = &payeeOf(row.description);
                const int likeness = payeeLikeness(*payee, payeeOf(saved[s].description));
                if (likeness > 0)
                    pairs.push_back({likeness, r, s});
            }
        }
        // The likest pairs first; among equals, rows and saved payments in
        // their order.
        std::sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) {
            return std::tie(b.likeness, a.row, a.saved) < std::tie(a.likeness, b.row, b.saved);
        });
        std::vector<char> paired(day.open.size(), 0);
        for (const Pair &pair : pairs) {
            if (paired[pair.row] || saved[pair.saved].taken)
                continue;
            paired[pair.row] = 1;
            saved[pair.saved].taken = true;
            duplicate[day.open[pair.row]] = 1;
        }
    };

    // File by file, in the order the files first appear: a later file of
    // the commit sees an earlier one's rows as saved.
    std::vector<std::vector<int>> files;
    {
        std::unordered_map<QString, std::size_t, QStringHasher> fileOf;
        for (int index = 0; index < int(rows.size()); ++index) {
            const auto [found, fresh] = fileOf.try_emplace(rows[index].fileHash, files.size());
            if (fresh)
                files.emplace_back();
            files[found->second].push_back(index);
        }
    }
    for (const std::vector<int> &file : files) {
        const std::string &fileHash = textFor(rows[file.front()].fileHash);
        std::unordered_map<DayKey, Day, DayKeyHasher> days;
        for (int index : file) {
            const CommitRow &row = rows[index];
            auto description = descriptions.find(row.description);
            if (description == descriptions.end())
                description = descriptions.emplace(row.description,
                                                   DescriptionText{row.description, utf8(row.description), std::nullopt}).first;
            const std::string &date = textFor(row.date);
            stored.bind(1, static_cast<int64_t>(row.account));
            stored.bindNoCopy(2, date);
            stored.bindNoCopy(3, description->second.utf8);
            stored.bind(4, static_cast<int64_t>(row.amount));
            stored.bind(5, static_cast<int64_t>(row.occurrence));
            duplicate[index] = stored.executeStep();
            stored.reset();
            Day &day = days[DayKey{row.account, &date}];
            (duplicate[index] ? day.exact : day.open).push_back(index);

            // Duplicates widen the span too, so a repeated import still shows
            // its whole period.
            auto [span, fresh] = spans.try_emplace(row.fileHash);
            if (fresh) {
                span->second = {row.account, row.fileName, row.originalPath, row.date, row.date};
            } else {
                span->second.first = std::min(span->second.first, row.date);
                span->second.last = std::max(span->second.last, row.date);
            }
        }
        for (const auto &[key, day] : days) {
            if (!day.open.empty())
                pairDay(key, day, fileHash);
        }
        for (int index : file) {
            if (duplicate[index]) {
                ++counts.duplicates;
                continue;
            }
            const CommitRow &row = rows[index];
            DescriptionText &description = descriptions.find(row.description)->second;
            if (!description.payeeKey)
                description.payeeKey = utf8(payeeKey(description.text));
            batch.push_back({&row, &textFor(row.date), &description, &fileHash});
            if (batch.size() == std::size_t(insertBatchRows))
                insertBatch();
        }
        insertBatch();
    }

    SQLite::Statement upsert(db,
        "INSERT INTO statements(file_hash, account, name, original_path, saved_at, first_date, last_date) "
        "VALUES (?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(file_hash) DO UPDATE SET account = excluded.account, name = excluded.name, "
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
        upsert.exec();
        upsert.reset();
    }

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
    return counts;
}

PlanCounts buildPlan(SQLite::Database &db, const PlanRequest &request, const QString &updatedAt)
{
    if (!isAccountItem(db, request.account))
        throw RequestError(404, QString::fromUtf8(planAccountGoneText));

    // Read inside the write, so the candidates are those of the records this
    // transaction changes.
    const Household household = Storage::readHousehold(db);
    const std::vector<PlanAddition> additions = planAdditions(household, request.account, request.selected);

    PlanCounts counts;
    if (!additions.empty()) {
        SQLite::Statement count(db, "SELECT count(*) FROM items");
        count.executeStep();
        if (count.getColumn(0).getInt64() + qint64(additions.size()) > maxItems)
            throw RequestError(400, QString::fromUtf8(tooManyItemsText));
    }

    SQLite::Statement insert(db,
        "INSERT INTO items(kind, active, doc, statement_keys, updated_at) VALUES (?, 1, ?, ?, ?)");
    SQLite::Statement link(db, "UPDATE transactions SET match = ? WHERE id = ? AND match IS NULL");
    for (const PlanAddition &addition : additions) {
        const QJsonArray keys = QJsonArray::fromStringList(addition.item.statement_keys.value_or(QStringList{}));
        insert.bind(1, utf8(addition.item.kind));
        insert.bind(2, QJsonDocument(itemDocument(addition.item, {})).toJson(QJsonDocument::Compact).toStdString());
        insert.bind(3, QJsonDocument(keys).toJson(QJsonDocument::Compact).toStdString());
        insert.bind(4, utf8(updatedAt));
        insert.exec();
        insert.reset();
        const qint64 id = db.getLastInsertRowid();
        ++counts.created;

        for (qint64 transaction : addition.link) {
            link.bind(1, static_cast<int64_t>(id));
            link.bind(2, static_cast<int64_t>(transaction));
            counts.linked += link.exec();
            link.reset();
        }
    }

    if (request.balance) {
        SQLite::Statement balance(db,
            "UPDATE items SET doc = json_set(doc, '$.balance', ?, '$.balance_date', ?, '$.balance_mode', 'manual'), "
            "updated_at = ? WHERE id = ?");
        balance.bind(1, static_cast<int64_t>(*request.balance));
        balance.bind(2, utf8(request.balanceDate));
        balance.bind(3, utf8(updatedAt));
        balance.bind(4, static_cast<int64_t>(request.account));
        balance.exec();
    }
    return counts;
}

void matchTransaction(SQLite::Database &db, qint64 transaction, std::optional<qint64> match,
                      const QString &updatedAt)
{
    SQLite::Statement current(db, "SELECT match, payee_key FROM transactions WHERE id = ?");
    current.bind(1, static_cast<int64_t>(transaction));
    if (!current.executeStep())
        throw RequestError(404, QString::fromUtf8(transactionGoneText));
    std::optional<qint64> old;
    if (!current.getColumn(0).isNull())
        old = current.getColumn(0).getInt64();
    const QString key = textOf(current.getColumn(1));
    current.reset();

    // Deleted bills and income are allowed: the picker offers them.
    if (match && !isPlanKind(kindOf(db, *match)))
        throw RequestError(400, QString::fromUtf8(matchTargetText));

    SQLite::Statement update(db, "UPDATE transactions SET match = ? WHERE id = ?");
    if (match)
        update.bind(1, static_cast<int64_t>(*match));
    else
        update.bind(1);
    update.bind(2, static_cast<int64_t>(transaction));
    update.exec();

    if (key.isEmpty())
        return;
    if (match) {
        QStringList keys = statementKeys(db, *match);
        if (!keys.contains(key)) {
            keys.append(key);
            setStatementKeys(db, *match, keys, updatedAt);
        }
    }
    if (old && old != match) {
        SQLite::Statement still(db, "SELECT 1 FROM transactions WHERE match = ? AND payee_key = ? LIMIT 1");
        still.bind(1, static_cast<int64_t>(*old));
        still.bind(2, utf8(key));
        if (!still.executeStep()) {
            QStringList keys = statementKeys(db, *old);
            if (keys.removeAll(key) > 0)
                setStatementKeys(db, *old, keys, updatedAt);
        }
    }
}

std::optional<qint64> transactionMatch(SQLite::Database &db, qint64 transaction)
{
    SQLite::Statement current(db, "SELECT match FROM transactions WHERE id = ?");
    current.bind(1, static_cast<int64_t>(transaction));
    if (!current.executeStep() || current.getColumn(0).isNull())
        return std::nullopt;
    return current.getColumn(0).getInt64();
}
