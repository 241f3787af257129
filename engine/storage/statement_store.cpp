#include "storage/statement_store.h"

#include "discovery/regular_payments.h"
#include "storage/request_error.h"
#include "item_words.h"
#include "json_text.h"
#include "statements/payee_key.h"
#include "statements/account_evidence.h"
#include "statements/statement_pairing.h"
#include "storage/item_document.h"
#include "storage/storage.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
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
    return kind && (*kind == itemKind::bill || *kind == itemKind::income);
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

// An INSERT of `rowCount` rows: `head` up to VALUES, `values` one row's
// placeholders, `tail` after the rows.
std::string batchInsertSql(const char *head, const char *values, int rowCount, const char *tail)
{
    std::string sql = std::string(head) + values;
    for (int i = 1; i < rowCount; ++i)
        sql += std::string(", ") + values;
    return sql + tail;
}

std::string insertSql(int rowCount)
{
    return batchInsertSql("INSERT INTO transactions(account, date, description, amount, occurrence, match, file_hash, "
                          "payee_key) VALUES ",
                          "(?, ?, ?, ?, ?, ?, ?, ?)", rowCount,
                          " ON CONFLICT(account, date, description, amount, occurrence) DO NOTHING");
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

// The rows of a file that stand for payments other files saved, by batches
// of insertBatchRows.
std::string pairedInsertSql(int rowCount)
{
    return batchInsertSql("INSERT INTO paired_rows(account, date, description, amount, occurrence, file_hash, "
                          "payment) VALUES ",
                          "(?, ?, ?, ?, ?, ?, ?)", rowCount,
                          " ON CONFLICT(account, date, description, amount, occurrence, file_hash) DO NOTHING");
}

// A row of a file standing for a payment another file saved, waiting in its
// batch, with the texts bound for it.
struct PairedRow {
    const CommitRow *row;
    const std::string *date;
    const std::string *description;
    const std::string *fileHash;
    qint64 payment;
};

// A row waiting in the batch, with the texts bound for it.
struct NewRow {
    const CommitRow *row;
    const std::string *date;
    const DescriptionText *description;
    const std::string *fileHash;
};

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

// What a saved file says of its account, as far as it tells one account from
// another: its ending and its kind.
struct FileAccount {
    std::optional<QString> ending;
    AccountKind kind = AccountKind::Unknown;
};

// The day `days` days after (before, when negative) an ISO day.
QString dayApart(const QString &day, int days)
{
    return QDate::fromString(day, Qt::ISODate).addDays(days).toString(Qt::ISODate);
}

PairingFile pairingFileOf(const FileAccount &account)
{
    PairingFile file;
    file.accountEnding = account.ending;
    file.kind = account.kind;
    return file;
}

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
// prepared statements and the converted texts.
//
// The unique key (account, date, description, amount, occurrence) decides
// what is already stored. Each row is looked up through that key first, so
// a duplicate (a whole re-import is nothing else) costs one index probe and
// never reads what other files saved.
//
// The same payment read from a PDF and from a CSV export prints two
// descriptions, so the exact key misses it. A file's other rows are
// therefore paired with what other files saved for the account on the days
// the file spans (alreadySavedRows), told what each file says of its
// account: the account ending it prints and the closing balances it gave.
class RowSaver {
public:
    RowSaver(SQLite::Database &db, const std::vector<CommitRow> &rows, const std::vector<CommitAnchor> &anchors,
             std::optional<QString> accountEnding, AccountKind kind, QHash<qint64, bool> matchable,
             const std::map<QString, StatementPeriod> &periods)
        : m_db(db), m_rows(rows), m_anchors(anchors), m_accountEnding(std::move(accountEnding)), m_kind(kind),
          m_matchable(std::move(matchable)), m_periods(periods),
          m_stored(db, "SELECT file_hash FROM transactions WHERE account = ? AND date = ? AND description = ? "
                       "AND amount = ? AND occurrence = ?"),
          m_lastOccurrence(db, "SELECT max(occurrence) FROM transactions WHERE account = ? AND date = ? "
                               "AND description = ? AND amount = ?"),
          m_fullBatch(db, insertSql(insertBatchRows)),
          m_span(db, "SELECT date, description, amount, file_hash, id, occurrence FROM transactions "
                     "WHERE account = ? AND date BETWEEN ? AND ? ORDER BY date, id"),
          m_pairedSpan(db, "SELECT date, description, amount, file_hash, payment, occurrence FROM paired_rows "
                           "WHERE account = ? AND date BETWEEN ? AND ? ORDER BY date"),
          m_movePaired(db, "INSERT OR REPLACE INTO paired_rows(account, date, description, amount, occurrence, "
                           "file_hash, payment) VALUES (?, ?, ?, ?, ?, ?, ?)"),
          m_pairedBefore(db, "SELECT 1 FROM paired_rows WHERE account = ? AND date = ? AND description = ? "
                             "AND amount = ? AND occurrence = ? AND file_hash = ?"),
          m_fullPairedBatch(db, pairedInsertSql(insertBatchRows)),
          m_ending(db, "SELECT account_ending, account_kind FROM statements WHERE file_hash = ?"),
          m_balances(db, "SELECT date, amount FROM balance_anchors WHERE account = ? AND file_hash = ?"),
          m_statementDays(db, "SELECT first_date, last_date, name FROM statements WHERE file_hash = ?"),
          m_duplicate(rows.size(), 0), m_keyTaken(rows.size(), 0)
    {
        m_batch.reserve(insertBatchRows);
        for (const CommitRow &row : rows)
            m_committedFiles.insert(row.fileHash);
    }

    void saveFile(const std::vector<int> &file)
    {
        const QString &hash = m_rows[file.front()].fileHash;
        const std::string &fileHash = textFor(hash);
        const std::map<qint64, AccountRows> accounts = lookUpRows(file);
        const std::optional<StatementPeriod> period = printedPeriod(hash);
        for (const auto &[account, rows] : accounts) {
            if (rows.open || rows.keyElsewhere)
                pairAccount(account, rows, hash, period);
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

    const DescriptionText &descriptionFor(const QString &description)
    {
        auto found = m_descriptions.find(description);
        if (found == m_descriptions.end())
            found = m_descriptions.emplace(description, DescriptionText{description, utf8(description), std::nullopt})
                        .first;
        return found->second;
    }

    // Marks the file's exact duplicates and sorts its rows by account. A
    // row whose key a file of another account holds is no duplicate: it is
    // that account's payment, and this one is saved under another number.
    std::map<qint64, AccountRows> lookUpRows(const std::vector<int> &file)
    {
        std::map<qint64, AccountRows> accounts;
        for (int index : file) {
            const CommitRow &row = m_rows[index];
            const DescriptionText &description = descriptionFor(row.description);
            const std::string &date = textFor(row.date);
            const std::optional<std::optional<QString>> holder = storedBy(row, date, description);
            m_duplicate[index] = holder.has_value();
            AccountRows &rows = accounts[row.account];
            if (!(holder && (!*holder || **holder == row.fileHash)) && pairedBefore(row, date, description)) {
                // An earlier import of this file paired the row with another
                // file's payment.
                m_duplicate[index] = 1;
            } else if (holder && *holder && **holder != row.fileHash) {
                if (filesOfTwoAccounts(pairingFileOf(accountOf(row.fileHash)), pairingFileOf(accountOf(**holder)))) {
                    m_duplicate[index] = 0;
                    m_keyTaken[index] = 1;
                    rows.keyTaken = true;
                } else {
                    m_keyHolders.emplace(index, **holder);
                    rows.keyElsewhere = true;
                }
            }
            if (rows.rows.empty() || row.date < rows.first)
                rows.first = row.date;
            if (rows.rows.empty() || row.date > rows.last)
                rows.last = row.date;
            rows.rows.push_back(index);
            rows.open = rows.open || !m_duplicate[index];
            widenSpan(row);
        }
        return accounts;
    }

    // The file that saved the row's key, when it is stored: its hash, or
    // none for a payment saved without a file.
    std::optional<std::optional<QString>> storedBy(const CommitRow &row, const std::string &date,
                                                   const DescriptionText &description)
    {
        m_stored.bind(1, static_cast<int64_t>(row.account));
        m_stored.bindNoCopy(2, date);
        m_stored.bindNoCopy(3, description.utf8);
        m_stored.bind(4, static_cast<int64_t>(row.amount));
        m_stored.bind(5, static_cast<int64_t>(row.occurrence));
        std::optional<std::optional<QString>> holder;
        if (m_stored.executeStep()) {
            const SQLite::Column hash = m_stored.getColumn(0);
            // A re-import meets its own hash: compared as bytes, nothing converted.
            if (hash.isNull())
                holder.emplace();
            else if (textFor(row.fileHash) == hash.getText())
                holder.emplace(row.fileHash);
            else
                holder.emplace(textOf(hash));
        }
        m_stored.reset();
        return holder;
    }

    // Whether an earlier import of the row's file paired it with a payment
    // another file saved. A file never saved before paired nothing.
    bool pairedBefore(const CommitRow &row, const std::string &date, const DescriptionText &description)
    {
        auto [known, fresh] = m_filesSavedBefore.try_emplace(row.fileHash, false);
        if (fresh) {
            m_statementDays.bind(1, textFor(row.fileHash));
            known->second = m_statementDays.executeStep();
            m_statementDays.reset();
        }
        if (!known->second)
            return false;
        m_pairedBefore.bind(1, static_cast<int64_t>(row.account));
        m_pairedBefore.bindNoCopy(2, date);
        m_pairedBefore.bindNoCopy(3, description.utf8);
        m_pairedBefore.bind(4, static_cast<int64_t>(row.amount));
        m_pairedBefore.bind(5, static_cast<int64_t>(row.occurrence));
        m_pairedBefore.bindNoCopy(6, textFor(row.fileHash));
        const bool paired = m_pairedBefore.executeStep();
        m_pairedBefore.reset();
        return paired;
    }

    // The ending and kind of a file's account: this commit's for its files,
    // else what its statement keeps.
    const FileAccount &accountOf(const QString &hash)
    {
        const auto known = m_accounts.find(hash);
        if (known != m_accounts.end())
            return known->second;
        FileAccount account;
        m_ending.bind(1, utf8(hash));
        if (m_ending.executeStep()) {
            if (!m_ending.getColumn(0).isNull())
                account.ending = textOf(m_ending.getColumn(0));
            if (!m_ending.getColumn(1).isNull())
                account.kind = accountKindOf(textOf(m_ending.getColumn(1)));
        }
        m_ending.reset();
        if (m_committedFiles.contains(hash)) {
            if (m_accountEnding)
                account.ending = m_accountEnding;
            if (m_kind != AccountKind::Unknown)
                account.kind = m_kind;
        }
        return m_accounts.emplace(hash, std::move(account)).first->second;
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

    // The period the file prints, where it holds every row the commit sends
    // of the file: its statement's span then widens to it. A period the rows
    // run past is not this file's (a file of several periods, or a date range
    // printed for something else), and the rows' days stand.
    std::optional<StatementPeriod> printedPeriod(const QString &hash)
    {
        const auto period = m_periods.find(hash);
        const auto span = m_spans.find(hash);
        if (period == m_periods.end() || span == m_spans.end())
            return std::nullopt;
        StatementSpan &days = span->second;
        if (period->second.last < period->second.first || days.first < period->second.first
            || period->second.last < days.last)
            return std::nullopt;
        days.first = period->second.first;
        days.last = period->second.last;
        return period->second;
    }

    // Pairs the file's rows of one account with what other files saved for
    // it on the days the rows span, and on the days just before and after,
    // where a payment dated across the file's edge may lie.
    void pairAccount(qint64 account, const AccountRows &rows, const QString &hash,
                     const std::optional<StatementPeriod> &period)
    {
        PairingInput input;
        m_savedHashes.clear();
        const std::string &ownHash = textFor(hash);
        // The payments come by day and mostly from a few files: each day and
        // file is converted once.
        QString date;
        std::string savedHash;
        int savedFile = -1;
        // Another format of the same days saves about as many payments.
        input.saved.reserve(rows.rows.size());
        m_span.bind(1, static_cast<int64_t>(account));
        m_span.bind(2, utf8(dayApart(rows.first, -maxPairingDaysApart)));
        m_span.bind(3, utf8(dayApart(rows.last, maxPairingDaysApart)));
        while (m_span.executeStep()) {
            const SQLite::Column hashColumn = m_span.getColumn(3);
            int file = -1;
            bool own = false;
            if (!hashColumn.isNull()) {
                const char *text = hashColumn.getText();
                own = ownHash == text;
                // This file's own rows, saved by an earlier import of it,
                // matter only where another file holds a row's key.
                if (own && !rows.keyTaken && !rows.keyElsewhere)
                    continue;
                if (own) {
                    // Kept apart below.
                } else if (savedFile < 0 || savedHash != text) {
                    savedHash = text;
                    savedFile = fileIndex(input, account, QString::fromStdString(savedHash));
                }
                file = savedFile;
            }
            const SQLite::Column dateColumn = m_span.getColumn(0);
            if (date.isNull() || date != QLatin1String(dateColumn.getText()))
                date = textOf(dateColumn);
            PairingPayment payment{date,
                                   textOf(m_span.getColumn(1)),
                                   m_span.getColumn(2).getInt64(),
                                   own ? -1 : file,
                                   m_span.getColumn(4).getInt64(),
                                   m_span.getColumn(5).getInt64(),
                                   true};
            (own ? input.ownSaved : input.saved).push_back(std::move(payment));
        }
        m_span.reset();
        addPairedRows(input, account, rows, ownHash);
        if (input.saved.empty() && input.ownSaved.empty())
            return;
        input.file = fileFacts(account, hash);
        input.file.first = period ? period->first : rows.first;
        input.file.last = period ? period->last : rows.last;
        input.rows.reserve(rows.rows.size());
        for (int index : rows.rows) {
            const CommitRow &row = m_rows[index];
            input.rows.push_back({row.date, row.description, row.amount, m_duplicate[index] != 0, keyFile(index)});
        }
        m_fileIndexes.clear();
        const PairingResult paired = pairFile(input);
        const std::vector<int> &partners = paired.partners;
        for (const PairingMove &move : paired.moves)
            movePaired(account, input, move);
        for (std::size_t r = 0; r < rows.rows.size(); ++r) {
            const int index = rows.rows[r];
            const bool saved = partners[r] != newPayment;
            // An exact repeat the pairing does not take is of a payment
            // another account's file saved: this row is saved beside it.
            if (m_duplicate[index] && !saved)
                m_keyTaken[index] = 1;
            m_duplicate[index] = saved;
            if (partners[r] >= 0)
                keepPaired(m_rows[index], ownHash, input.saved[std::size_t(partners[r])].payment);
        }
        insertPaired();
    }

    // The rows other files paired with the account's saved payments on the
    // same days, each standing for its payment beside the row that saved it:
    // a row of this file pairs with the payment by whichever tells it best.
    // This file's own rows an earlier import paired are exact repeats now.
    void addPairedRows(PairingInput &input, qint64 account, const AccountRows &rows, const std::string &ownHash)
    {
        m_pairedSpan.bind(1, static_cast<int64_t>(account));
        m_pairedSpan.bind(2, utf8(dayApart(rows.first, -maxPairingDaysApart)));
        m_pairedSpan.bind(3, utf8(dayApart(rows.last, maxPairingDaysApart)));
        std::vector<PairingPayment> paired;
        // As the payments: each day and file converted once.
        QString date;
        std::string pairedHash;
        int pairedFile = -1;
        while (m_pairedSpan.executeStep()) {
            const char *hash = m_pairedSpan.getColumn(3).getText();
            if (ownHash == hash)
                continue;
            if (pairedFile < 0 || pairedHash != hash) {
                pairedHash = hash;
                pairedFile = fileIndex(input, account, QString::fromUtf8(hash));
            }
            const SQLite::Column dateColumn = m_pairedSpan.getColumn(0);
            if (date.isNull() || date != QLatin1String(dateColumn.getText()))
                date = textOf(dateColumn);
            const qint64 occurrence = m_pairedSpan.getColumn(5).getInt64();
            paired.push_back({date, textOf(m_pairedSpan.getColumn(1)), m_pairedSpan.getColumn(2).getInt64(),
                              pairedFile, m_pairedSpan.getColumn(4).getInt64(), std::abs(occurrence),
                              occurrence < 0});
        }
        m_pairedSpan.reset();
        if (paired.empty())
            return;
        dropMovedRows(input, paired);
        // Kept by day, as the payments that saved rows came.
        std::vector<PairingPayment> saved;
        saved.reserve(input.saved.size() + paired.size());
        std::merge(std::make_move_iterator(input.saved.begin()), std::make_move_iterator(input.saved.end()),
                   std::make_move_iterator(paired.begin()), std::make_move_iterator(paired.end()),
                   std::back_inserter(saved),
                   [](const PairingPayment &a, const PairingPayment &b) { return a.date < b.date; });
        input.saved = std::move(saved);
    }

    // Rows of the account's statements that stood for one payment stand
    // for another now. A row that saved its payment is kept with its repeat
    // number negated: the payment keeps its own text and date, and the
    // pairing takes the row for the payment it stands for.
    void movePaired(qint64 account, const PairingInput &input, const PairingMove &move)
    {
        const qint64 payment = input.saved[std::size_t(move.to)].payment;
        for (int index : move.saved) {
            const PairingPayment &row = input.saved[std::size_t(index)];
            m_movePaired.bind(1, static_cast<int64_t>(account));
            m_movePaired.bind(2, utf8(row.date));
            m_movePaired.bind(3, utf8(row.description));
            m_movePaired.bind(4, static_cast<int64_t>(row.amount));
            m_movePaired.bind(5, static_cast<int64_t>(row.savedIt ? -row.occurrence : row.occurrence));
            m_movePaired.bind(6, m_savedHashes[std::size_t(row.file)]);
            m_movePaired.bind(7, static_cast<int64_t>(payment));
            m_movePaired.exec();
            m_movePaired.reset();
        }
    }

    // A row that saved its payment and moved to another comes twice: as its
    // payment, and as the row standing for the other. Only the second holds.
    static void dropMovedRows(PairingInput &input, const std::vector<PairingPayment> &paired)
    {
        std::unordered_map<QString, std::vector<const PairingPayment *>, QStringHasher> moved; // by day
        for (const PairingPayment &row : paired) {
            if (row.savedIt)
                moved[row.date].push_back(&row);
        }
        if (moved.empty())
            return;
        std::erase_if(input.saved, [&](const PairingPayment &row) {
            const auto day = moved.find(row.date);
            return day != moved.end() && std::any_of(day->second.begin(), day->second.end(), [&](const PairingPayment *m) {
                       return m->file == row.file && m->occurrence == row.occurrence && m->amount == row.amount
                           && m->description == row.description;
                   });
        });
    }

    // The row stands for `payment`, which another file saved. Kept by
    // batches, as new rows are.
    void keepPaired(const CommitRow &row, const std::string &fileHash, qint64 payment)
    {
        m_pairedBatch.push_back({&row, &textFor(row.date), &descriptionFor(row.description).utf8, &fileHash, payment});
        if (m_pairedBatch.size() == std::size_t(insertBatchRows))
            insertPaired();
    }

    void insertPaired()
    {
        if (m_pairedBatch.empty())
            return;
        std::optional<SQLite::Statement> tail;
        SQLite::Statement &insert = m_pairedBatch.size() == std::size_t(insertBatchRows)
            ? m_fullPairedBatch
            : tail.emplace(m_db, pairedInsertSql(int(m_pairedBatch.size())));
        int column = 1;
        for (const PairedRow &paired : m_pairedBatch) {
            insert.bind(column++, static_cast<int64_t>(paired.row->account));
            insert.bindNoCopy(column++, *paired.date);
            insert.bindNoCopy(column++, *paired.description);
            insert.bind(column++, static_cast<int64_t>(paired.row->amount));
            insert.bind(column++, static_cast<int64_t>(paired.row->occurrence));
            insert.bindNoCopy(column++, *paired.fileHash);
            insert.bind(column++, static_cast<int64_t>(paired.payment));
        }
        insert.exec();
        insert.reset();
        m_pairedBatch.clear();
    }

    // The saved file whose payment holds the row's key, when another file's:
    // its payment lies on the row's day, so that file is among the input's.
    int keyFile(int index) const
    {
        const auto holder = m_keyHolders.find(index);
        if (holder == m_keyHolders.end())
            return -1;
        const auto file = m_fileIndexes.find(holder->second);
        return file == m_fileIndexes.end() ? -1 : file->second;
    }

    // The index of a saved file among the input's files, its facts read the
    // first time it is met.
    int fileIndex(PairingInput &input, qint64 account, const QString &hash)
    {
        const auto [found, fresh] = m_fileIndexes.try_emplace(hash, int(input.savedFiles.size()));
        if (fresh) {
            input.savedFiles.push_back(fileFacts(account, hash));
            m_savedHashes.push_back(utf8(hash));
        }
        return found->second;
    }

    // What a file says of its account: the ending this commit sends for its
    // files, else the one kept with its statement; the closing balances it
    // gave, kept or sent now.
    PairingFile fileFacts(qint64 account, const QString &hash)
    {
        PairingFile facts;
        const std::string file = utf8(hash);
        const FileAccount &fileAccount = accountOf(hash);
        facts.accountEnding = fileAccount.ending;
        facts.kind = fileAccount.kind;
        m_balances.bind(1, static_cast<int64_t>(account));
        m_balances.bind(2, file);
        while (m_balances.executeStep())
            facts.balances.push_back({textOf(m_balances.getColumn(0)), m_balances.getColumn(1).getInt64()});
        m_balances.reset();
        for (const CommitAnchor &anchor : m_anchors) {
            if (anchor.account == account && anchor.fileHash == hash)
                facts.balances.push_back({anchor.date, anchor.amount});
        }
        fileDays(facts, hash, file);
        return facts;
    }

    // The days the file covers: kept with its statement (its rows' days,
    // widened by the period it printed), and for a file of this commit, those
    // of its rows and period sent now.
    void fileDays(PairingFile &facts, const QString &hash, const std::string &file)
    {
        m_statementDays.bind(1, file);
        if (m_statementDays.executeStep()) {
            if (!m_statementDays.getColumn(0).isNull() && !m_statementDays.getColumn(1).isNull()) {
                facts.first = textOf(m_statementDays.getColumn(0));
                facts.last = textOf(m_statementDays.getColumn(1));
            }
            facts.postingDays = statementDatesByPostingDay(textOf(m_statementDays.getColumn(2)));
        }
        m_statementDays.reset();
        const auto sent = m_spans.find(hash);
        if (sent == m_spans.end())
            return;
        facts.postingDays = statementDatesByPostingDay(sent->second.name);
        if (facts.first.isEmpty() || sent->second.first < facts.first)
            facts.first = sent->second.first;
        if (facts.last.isEmpty() || sent->second.last > facts.last)
            facts.last = sent->second.last;
    }

    void insertNewRows(const std::vector<int> &file, const std::string &fileHash)
    {
        std::vector<int> renumbered;
        for (int index : file) {
            if (m_duplicate[index]) {
                ++m_counts.duplicates;
                continue;
            }
            if (m_keyTaken[index]) {
                renumbered.push_back(index);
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
        for (int index : renumbered)
            insertRenumbered(m_rows[index], fileHash);
    }

    // A payment whose key another account's payment holds (the partner's
    // gym and the household's, printed alike on one day) is saved under the
    // next free repeat number. Only such payments come here: rarely more
    // than a few in a file.
    void insertRenumbered(const CommitRow &row, const std::string &fileHash)
    {
        DescriptionText &description = m_descriptions.find(row.description)->second;
        if (!description.payeeKey)
            description.payeeKey = utf8(payeeKey(description.text));
        const std::string &date = textFor(row.date);
        m_lastOccurrence.bind(1, static_cast<int64_t>(row.account));
        m_lastOccurrence.bindNoCopy(2, date);
        m_lastOccurrence.bindNoCopy(3, description.utf8);
        m_lastOccurrence.bind(4, static_cast<int64_t>(row.amount));
        qint64 last = 0;
        if (m_lastOccurrence.executeStep() && !m_lastOccurrence.getColumn(0).isNull())
            last = m_lastOccurrence.getColumn(0).getInt64();
        m_lastOccurrence.reset();
        CommitRow renumbered = row;
        renumbered.occurrence = std::max(last, row.occurrence) + 1;
        SQLite::Statement insert(m_db, insertSql(1));
        bindNewRow(insert, 1, NewRow{&renumbered, &date, &description, &fileHash});
        const int inserted = insert.exec();
        m_counts.added += inserted;
        m_counts.duplicates += 1 - inserted;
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
    const std::vector<CommitAnchor> &m_anchors;
    const std::optional<QString> m_accountEnding; // of every file of the commit
    const AccountKind m_kind;                     // of every file of the commit
    const QHash<qint64, bool> m_matchable;
    const std::map<QString, StatementPeriod> &m_periods; // by file hash
    SQLite::Statement m_stored;
    SQLite::Statement m_lastOccurrence;
    SQLite::Statement m_fullBatch;
    SQLite::Statement m_span;
    SQLite::Statement m_pairedSpan;
    SQLite::Statement m_movePaired;
    SQLite::Statement m_pairedBefore;
    SQLite::Statement m_fullPairedBatch;
    SQLite::Statement m_ending;
    SQLite::Statement m_balances;
    SQLite::Statement m_statementDays;
    QSet<QString> m_committedFiles;
    std::unordered_map<QString, FileAccount, QStringHasher> m_accounts; // by file hash
    std::unordered_map<QString, bool, QStringHasher> m_filesSavedBefore; // by file hash
    std::unordered_map<QString, int, QStringHasher> m_fileIndexes; // of the account being paired
    std::vector<std::string> m_savedHashes;                         // by index among its saved files
    // Texts are bound without SQLite copying them, so each must stay where
    // it is until its batch is inserted: node-based maps keep their entries
    // in place as they grow. Descriptions repeat within a statement: each
    // distinct one is converted once.
    std::unordered_map<QString, DescriptionText, QStringHasher> m_descriptions;
    std::unordered_map<QString, std::string, QStringHasher> m_texts; // days and file hashes
    std::vector<NewRow> m_batch;
    std::vector<PairedRow> m_pairedBatch;
    std::map<QString, StatementSpan> m_spans;
    CommitCounts m_counts;
    std::vector<char> m_duplicate; // by row index: already saved, exactly or as a pair
    std::vector<char> m_keyTaken;  // by row index: its key is another account's payment
    std::unordered_map<int, QString> m_keyHolders; // by row index: the other file holding its key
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
    return kindOf(db, id) == itemKind::account;
}

CommitCounts commitStatement(SQLite::Database &db, const std::vector<CommitRow> &rows,
                             const std::vector<CommitAnchor> &anchors, const std::optional<QString> &accountEnding,
                             AccountKind kind, const QString &savedAt,
                             const std::map<QString, StatementPeriod> &periods)
{
    QHash<qint64, bool> matchable = matchableTargets(db, rows);
    requireAccounts(db, rows, anchors);
    RowSaver saver(db, rows, anchors, accountEnding, kind, std::move(matchable), periods);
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
