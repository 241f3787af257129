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

// A distinct description of the commit, converted once; its payee key is
// worked out the first time a row of it is new.
struct DescriptionText {
    QString text;
    std::string utf8;
    std::optional<std::string> payeeKey;
};

// A row waiting in the batch, with the texts bound for it.
struct NewRow {
    const CommitRow *row;
    const std::string *date;
    const DescriptionText *description;
    const std::string *fileHash;
};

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

using Days = std::unordered_map<DayKey, Day, DayKeyHasher>;

struct Pair {
    int likeness;
    int row;   // in the day's open rows
    int saved; // in the saved payments
};

// Which match targets are bills or income, by id: a row's match is stored
// only when its target is one.
QHash<qint64, bool> matchableTargets(SQLite::Database &db, const std::vector<CommitRow> &rows)
{
    QHash<qint64, bool> matchable;
    for (const CommitRow &row : rows) {
        if (row.match && !matchable.contains(*row.match))
            matchable.insert(*row.match, isPlanKind(kindOf(db, *row.match)));
    }
    return matchable;
}

void requireAccounts(SQLite::Database &db, const std::vector<CommitRow> &rows, const std::vector<CommitAnchor> &anchors)
{
    QSet<qint64> accounts;
    for (const CommitRow &row : rows)
        accounts.insert(row.account);
    for (const CommitAnchor &anchor : anchors)
        accounts.insert(anchor.account);
    for (qint64 account : std::as_const(accounts)) {
        if (!isAccountItem(db, account))
            throw RequestError(404, QString::fromUtf8(accountGoneText));
    }
}

// The rows' indexes file by file, in the order the files first appear: a
// later file of the commit sees an earlier one's rows as saved.
std::vector<std::vector<int>> rowsByFile(const std::vector<CommitRow> &rows)
{
    std::vector<std::vector<int>> files;
    std::unordered_map<QString, std::size_t, QStringHasher> fileOf;
    for (int index = 0; index < int(rows.size()); ++index) {
        const auto [found, fresh] = fileOf.try_emplace(rows[index].fileHash, files.size());
        if (fresh)
            files.emplace_back();
        files[found->second].push_back(index);
    }
    return files;
}

// Saves a commit's rows file by file, keeping what the files share: the
// prepared statements, the converted texts and the payees worked out.
//
// The unique key (account, date, description, amount, occurrence) decides
// what is already stored. Each row is looked up through that key first, so
// a duplicate (a whole re-import is nothing else) costs one index probe and
// never needs its payee key.
//
// The same payment read from a PDF and from a CSV export prints two
// descriptions ("Card Transaction 4417 02SEP25 C , NETFLIX.COM , AMSTERDAM
// GB", "4417 02SEP25 , NETFLIX.COM , AMSTERDAM GB POS"), so the exact key
// misses it. A file's rows of one account's day are therefore paired with
// what other files saved on that day, for the same amount and to the same
// payee (payeeLikeness), one to one and the likest pairs first: a paired
// row is already saved. Each saved payment stands for one row and each row
// for one saved payment, so two payees paid the same amount on one day, or
// a second genuine payment to one payee where the other file has one, are
// added, however the two files word them. Each day's saved payments are
// read once, and only when a row is not an exact duplicate, so a whole
// re-import never pays for it.
class RowSaver {
public:
    RowSaver(SQLite::Database &db, const std::vector<CommitRow> &rows, QHash<qint64, bool> matchable)
        : m_db(db), m_rows(rows), m_matchable(std::move(matchable)),
          m_stored(db, "SELECT 1 FROM transactions WHERE account = ? AND date = ? AND description = ? "
                       "AND amount = ? AND occurrence = ?"),
          m_fullBatch(db, insertSql(insertBatchRows)),
          m_sameDay(db, "SELECT description, amount, file_hash FROM transactions WHERE account = ? AND date = ?"),
          m_duplicate(rows.size(), 0)
    {
        m_batch.reserve(insertBatchRows);
    }

    void saveFile(const std::vector<int> &file)
    {
        const std::string &fileHash = textFor(m_rows[file.front()].fileHash);
        const Days days = lookUpRows(file);
        for (const auto &[key, day] : days) {
            if (!day.open.empty())
                pairDay(key, day, fileHash);
        }
        insertNewRows(file, fileHash);
    }

    const std::map<QString, StatementSpan> &spans() const { return m_spans; }
    CommitCounts counts() const { return m_counts; }

private:
    const std::string &textFor(const QString &text)
    {
        auto found = m_texts.find(text);
        if (found == m_texts.end())
            found = m_texts.emplace(text, utf8(text)).first;
        return found->second;
    }

    const PayeeMarks &payeeOf(const QString &description)
    {
        auto found = m_payees.find(description);
        if (found == m_payees.end())
            found = m_payees.emplace(description, payeeMarks(description)).first;
        return found->second;
    }

    const DescriptionText &descriptionFor(const QString &description)
    {
        auto found = m_descriptions.find(description);
        if (found == m_descriptions.end())
            found = m_descriptions.emplace(description, DescriptionText{description, utf8(description), std::nullopt})
                        .first;
        return found->second;
    }

    // Marks the file's exact duplicates and sorts its rows into their days.
    Days lookUpRows(const std::vector<int> &file)
    {
        Days days;
        for (int index : file) {
            const CommitRow &row = m_rows[index];
            const DescriptionText &description = descriptionFor(row.description);
            const std::string &date = textFor(row.date);
            m_duplicate[index] = isStored(row, date, description);
            Day &day = days[DayKey{row.account, &date}];
            (m_duplicate[index] ? day.exact : day.open).push_back(index);
            widenSpan(row);
        }
        return days;
    }

    bool isStored(const CommitRow &row, const std::string &date, const DescriptionText &description)
    {
        m_stored.bind(1, static_cast<int64_t>(row.account));
        m_stored.bindNoCopy(2, date);
        m_stored.bindNoCopy(3, description.utf8);
        m_stored.bind(4, static_cast<int64_t>(row.amount));
        m_stored.bind(5, static_cast<int64_t>(row.occurrence));
        const bool stored = m_stored.executeStep();
        m_stored.reset();
        return stored;
    }

    // Duplicates widen the span too, so a repeated import still shows its
    // whole period.
    void widenSpan(const CommitRow &row)
    {
        auto [span, fresh] = m_spans.try_emplace(row.fileHash);
        if (fresh) {
            span->second = {row.account, row.fileName, row.originalPath, row.date, row.date};
        } else {
            span->second.first = std::min(span->second.first, row.date);
            span->second.last = std::max(span->second.last, row.date);
        }
    }

    void pairDay(const DayKey &key, const Day &day, const std::string &fileHash)
    {
        readSavedPayments(key, fileHash);
        if (m_saved.empty())
            return;
        takeExactRepeats(day);
        listLikelyPairs(day);
        pairLikestFirst(day);
    }

    // What other files saved for the account on the day.
    void readSavedPayments(const DayKey &key, const std::string &fileHash)
    {
        m_saved.clear();
        m_sameDay.bind(1, static_cast<int64_t>(key.first));
        m_sameDay.bindNoCopy(2, *key.second);
        while (m_sameDay.executeStep()) {
            const SQLite::Column hash = m_sameDay.getColumn(2);
            if (!hash.isNull() && hash.getString() == fileHash)
                continue; // this file's own rows, saved by an earlier import of it
            m_saved.push_back({textOf(m_sameDay.getColumn(0)), m_sameDay.getColumn(1).getInt64()});
        }
        m_sameDay.reset();
    }

    // A row found by its exact key stands for the saved payment it repeats,
    // which no other row of the file may then stand for.
    void takeExactRepeats(const Day &day)
    {
        for (int index : day.exact) {
            for (SavedPayment &payment : m_saved) {
                if (!payment.taken && payment.amount == m_rows[index].amount
                    && payment.description == m_rows[index].description) {
                    payment.taken = true;
                    break;
                }
            }
        }
    }

    // Every open row with every untaken saved payment of its amount to a
    // like payee.
    void listLikelyPairs(const Day &day)
    {
        m_pairs.clear();
        for (int r = 0; r < int(day.open.size()); ++r) {
            const CommitRow &row = m_rows[day.open[r]];
            const PayeeMarks *payee = nullptr;
            for (int s = 0; s < int(m_saved.size()); ++s) {
                if (m_saved[s].taken || m_saved[s].amount != row.amount)
                    continue;
                if (!payee)
                    payee = &payeeOf(row.description);
                const int likeness = payeeLikeness(*payee, payeeOf(m_saved[s].description));
                if (likeness > 0)
                    m_pairs.push_back({likeness, r, s});
            }
        }
    }

    // The likest pairs first; among equals, rows and saved payments in their
    // order. A paired row is already saved.
    void pairLikestFirst(const Day &day)
    {
        std::sort(m_pairs.begin(), m_pairs.end(), [](const Pair &a, const Pair &b) {
            return std::tie(b.likeness, a.row, a.saved) < std::tie(a.likeness, b.row, b.saved);
        });
        std::vector<char> paired(day.open.size(), 0);
        for (const Pair &pair : m_pairs) {
            if (paired[pair.row] || m_saved[pair.saved].taken)
                continue;
            paired[pair.row] = 1;
            m_saved[pair.saved].taken = true;
            m_duplicate[day.open[pair.row]] = 1;
        }
    }

    void insertNewRows(const std::vector<int> &file, const std::string &fileHash)
    {
        for (int index : file) {
            if (m_duplicate[index]) {
                ++m_counts.duplicates;
                continue;
            }
            const CommitRow &row = m_rows[index];
            DescriptionText &description = m_descriptions.find(row.description)->second;
            if (!description.payeeKey)
                description.payeeKey = utf8(payeeKey(description.text));
            m_batch.push_back({&row, &textFor(row.date), &description, &fileHash});
            if (m_batch.size() == std::size_t(insertBatchRows))
                insertBatch();
        }
        insertBatch();
    }

    // New rows go in by batches: each INSERT statement also ends by saving
    // the id sequence and checking its references, which a statement of one
    // row would pay 100,000 times over. A key repeated within this same
    // commit is the only conflict left: its second row was not stored yet
    // when it was looked up.
    void insertBatch()
    {
        if (m_batch.empty())
            return;
        std::optional<SQLite::Statement> tail;
        SQLite::Statement &insert = m_batch.size() == std::size_t(insertBatchRows)
            ? m_fullBatch
            : tail.emplace(m_db, insertSql(int(m_batch.size())));
        int column = 1;
        for (const NewRow &pending : m_batch)
            column = bindNewRow(insert, column, pending);
        const int inserted = insert.exec();
        insert.reset();
        m_counts.added += inserted;
        m_counts.duplicates += qint64(m_batch.size()) - inserted;
        m_batch.clear();
    }

    // Binds one row's values from `column` on; returns the column after them.
    int bindNewRow(SQLite::Statement &insert, int column, const NewRow &pending) const
    {
        const CommitRow &row = *pending.row;
        insert.bind(column++, static_cast<int64_t>(row.account));
        insert.bindNoCopy(column++, *pending.date);
        insert.bindNoCopy(column++, pending.description->utf8);
        insert.bind(column++, static_cast<int64_t>(row.amount));
        insert.bind(column++, static_cast<int64_t>(row.occurrence));
        if (row.match && m_matchable.value(*row.match))
            insert.bind(column++, static_cast<int64_t>(*row.match));
        else
            insert.bind(column++);
        insert.bindNoCopy(column++, *pending.fileHash);
        insert.bindNoCopy(column++, *pending.description->payeeKey);
        return column;
    }

    SQLite::Database &m_db;
    const std::vector<CommitRow> &m_rows;
    const QHash<qint64, bool> m_matchable;
    SQLite::Statement m_stored;
    SQLite::Statement m_fullBatch;
    SQLite::Statement m_sameDay;
    // Texts are bound without SQLite copying them, so each must stay where
    // it is until its batch is inserted: node-based maps keep their entries
    // in place as they grow. Descriptions repeat within a statement: each
    // distinct one is converted once.
    std::unordered_map<QString, DescriptionText, QStringHasher> m_descriptions;
    std::unordered_map<QString, std::string, QStringHasher> m_texts; // days and file hashes
    // The payees of the descriptions compared across files, this commit's
    // and saved ones alike, each worked out once.
    std::unordered_map<QString, PayeeMarks, QStringHasher> m_payees;
    std::vector<NewRow> m_batch;
    std::map<QString, StatementSpan> m_spans;
    CommitCounts m_counts;
    std::vector<char> m_duplicate; // by row index: already saved, exactly or as a pair
    std::vector<SavedPayment> m_saved; // the day being paired
    std::vector<Pair> m_pairs;         // the day being paired
};

void upsertStatements(SQLite::Database &db, const std::map<QString, StatementSpan> &spans, const QString &savedAt)
{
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

} // namespace

bool isAccountItem(SQLite::Database &db, qint64 id)
{
    return kindOf(db, id) == QStringLiteral("account");
}

CommitCounts commitStatement(SQLite::Database &db, const std::vector<CommitRow> &rows,
                             const std::vector<CommitAnchor> &anchors, const QString &savedAt)
{
    QHash<qint64, bool> matchable = matchableTargets(db, rows);
    requireAccounts(db, rows, anchors);
    RowSaver saver(db, rows, std::move(matchable));
    for (const std::vector<int> &file : rowsByFile(rows))
        saver.saveFile(file);
    upsertStatements(db, saver.spans(), savedAt);
    addAnchors(db, anchors);
    return saver.counts();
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
