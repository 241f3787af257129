#include "storage/statement_store.h"

#include "discovery/regular_payments.h"
#include "storage/request_error.h"
#include "item_words.h"
#include "json_text.h"
#include "statements/payee_key.h"
#include "statements/account_evidence.h"
#include "statements/earlier_records.h"
#include "statements/pairing_order.h"
#include "statements/statement_pairing.h"
#include "statements/text_hash.h"
#include "storage/item_document.h"
#include "storage/statement_account.h"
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
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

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

// Rows per INSERT statement: 9 values each, far below SQLite's limit on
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
    return batchInsertSql("INSERT INTO transactions(id, account, date, description, amount, occurrence, match, "
                          "file_hash, payee_key) VALUES ",
                          "(?, ?, ?, ?, ?, ?, ?, ?, ?)", rowCount,
                          " ON CONFLICT(account, date, description, amount, occurrence) DO NOTHING");
}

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

// The payments an account's files saved before the files are paired again,
// by the row that saved each: where that row saves a payment again, the
// payment keeps its id and the match the household gave it.
class EarlierPayments {
public:
    // The id and match of the payment the row saved before, once.
    std::optional<std::pair<qint64, std::optional<qint64>>> take(const std::string &key)
    {
        const auto found = m_saved.find(key);
        if (found == m_saved.end())
            return std::nullopt;
        const std::pair<qint64, std::optional<qint64>> payment = found->second;
        m_saved.erase(found);
        return payment;
    }

    void saved(std::string key, qint64 payment, std::optional<qint64> match)
    {
        m_saved.emplace(std::move(key), std::pair{payment, match});
    }

private:
    std::unordered_map<std::string, std::pair<qint64, std::optional<qint64>>> m_saved;
};

// What a saved file says of its account, as far as it tells one account from
// another: its ending and its kind.
struct FileAccount {
    std::optional<QString> ending;
    AccountKind kind = AccountKind::Unknown;
};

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

// A text column's bytes, as long as the query stays on its row.
std::string_view bytesOf(const SQLite::Column &column)
{
    const char *text = column.getText();
    return {text, std::size_t(column.getBytes())};
}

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
    // Whether a row's key is stored: the file that saved it, or none for a
    // payment saved without a file.
    using Holder = std::optional<std::optional<QString>>;

    RowSaver(SQLite::Database &db, const std::vector<CommitRow> &rows, const std::vector<CommitAnchor> &anchors,
             std::optional<QString> accountEnding, AccountKind kind, QHash<qint64, bool> matchable,
             const std::map<QString, StatementPeriod> &periods, EarlierPayments *earlier = nullptr)
        : m_db(db), m_rows(rows), m_anchors(anchors), m_accountEnding(std::move(accountEnding)), m_kind(kind),
          m_matchable(std::move(matchable)), m_periods(periods), m_earlier(earlier),
          m_stored(db, "SELECT file_hash FROM transactions WHERE account = ? AND date = ? AND description = ? "
                       "AND amount = ? AND occurrence = ?"),
          m_fileOfPayment(db, "SELECT file_hash FROM transactions WHERE id = ?"),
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
          m_takeKey(db, "UPDATE OR IGNORE transactions SET description = ?, occurrence = ?, file_hash = ?, "
                        "payee_key = ?, date = ? WHERE id = ?"),
          m_takeKeyOfDay(db, "UPDATE OR IGNORE transactions SET description = ?, occurrence = ?, file_hash = ?, "
                             "payee_key = ? WHERE id = ? AND date = ?"),
          m_takeMatch(db, "UPDATE transactions SET match = ? WHERE id = ? AND match IS NULL"),
          m_ending(db, "SELECT account_ending, account_kind FROM statements WHERE file_hash = ?"),
          m_balances(db, "SELECT date, amount FROM balance_anchors WHERE account = ? AND file_hash = ?"),
          m_statementDays(db, "SELECT first_date, last_date, name FROM statements WHERE file_hash = ?"),
          m_rowsUpTo(db, "SELECT coalesce((SELECT rows_kept FROM statements WHERE file_hash = ?1), 1), "
                         "(SELECT coalesce(sum(amount), 0) FROM statement_rows "
                         "WHERE file_hash = ?1 AND account = ?2 AND date <= ?3)"),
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

    // The file's statement, as saving its rows would keep it, and nothing
    // saved; the period it prints, where that holds its rows.
    std::optional<StatementPeriod> spanFile(const std::vector<int> &file)
    {
        for (int index : file)
            widenSpan(m_rows[index]);
        return printedPeriod(m_rows[file.front()].fileHash);
    }

    // Each row (by index) stands for a saved payment: (row, payment).
    void standBeside(const std::vector<std::pair<int, qint64>> &pairs)
    {
        for (const auto &[index, payment] : pairs) {
            const CommitRow &row = m_rows[index];
            descriptionFor(row.description);
            keepPaired(row, textFor(row.fileHash), payment);
        }
        insertPaired();
    }

    // Each row (by index) saves a payment in place of the row that saved it,
    // of a file later in the pairing order: (row, payment). False where a
    // row's key is another payment's; the rows before it have taken theirs.
    // `days` gives the day each payment is stored on now.
    bool saveInPlaceOf(const std::vector<std::pair<int, qint64>> &pairs, const std::vector<const QString *> &days)
    {
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            const CommitRow &row = m_rows[pairs[p].first];
            if (!takeKey(row, pairs[p].second, *days[p] == row.date))
                return false;
        }
        return true;
    }

    // Saves the rows as new payments of their file.
    void saveAsNew(const std::vector<int> &rows)
    {
        if (rows.empty())
            return;
        for (int index : rows)
            descriptionFor(m_rows[index].description);
        insertNewRows(rows, textFor(m_rows[rows.front()].fileHash));
    }

    // How the file's rows, none of them saved, would pair with a file's
    // rows saved just before it (`earlier`, of file `earlierHash`, each its
    // own payment and nothing else saved on their days), worked out without
    // writing anything: by row of the file, the index among `earlier` of
    // the row it stands beside, or newPayment. None when the pairing would
    // move what other rows stand for.
    std::optional<std::vector<int>> pairBeside(const std::vector<int> &file, const std::vector<CommitRow> &earlier,
                                               const std::vector<int> &earlierRows, const QString &earlierHash)
    {
        const QString &hash = m_rows[file.front()].fileHash;
        const qint64 account = m_rows[file.front()].account;
        const std::optional<StatementPeriod> period = spanFile(file);
        AccountRows rows;
        for (int index : file) {
            const CommitRow &row = m_rows[index];
            if (rows.rows.empty() || row.date < rows.first)
                rows.first = row.date;
            if (rows.rows.empty() || row.date > rows.last)
                rows.last = row.date;
            rows.rows.push_back(index);
        }
        std::vector<int> partners(file.size(), newPayment);
        // The earlier file's payments within reach, as they would be read
        // saved: by day, then in the order they were saved.
        const QString from = dayApart(rows.first, -maxPairingDaysApart);
        const QString to = dayApart(rows.last, maxPairingDaysApart);
        std::vector<int> reached;
        for (const int index : earlierRows) {
            if (from <= earlier[std::size_t(index)].date && earlier[std::size_t(index)].date <= to)
                reached.push_back(index);
        }
        const auto byDay = [&](int a, int b) { return earlier[std::size_t(a)].date < earlier[std::size_t(b)].date; };
        if (!std::is_sorted(reached.begin(), reached.end(), byDay))
            std::stable_sort(reached.begin(), reached.end(), byDay);
        if (reached.empty())
            return partners;
        PairingInput input;
        m_savedHashes.clear();
        input.saved.reserve(reached.size());
        const int earlierFile = fileIndex(input, account, earlierHash);
        for (const int index : reached) {
            const CommitRow &row = earlier[std::size_t(index)];
            input.saved.push_back({row.date, row.description, row.amount, earlierFile, index + 1, row.occurrence, true});
        }
        const PairingResult paired = pairInput(input, account, rows, hash, period);
        if (!paired.moves.empty())
            return std::nullopt;
        for (std::size_t r = 0; r < file.size(); ++r) {
            if (paired.partners[r] >= 0)
                partners[r] = reached[std::size_t(paired.partners[r])];
            else if (paired.partners[r] != newPayment)
                return std::nullopt;
        }
        return partners;
    }

    const std::map<QString, StatementSpan> &spans() const { return m_spans; }
    CommitCounts counts() const { return m_counts; }

private:
    const std::string &textFor(const QString &text)
    {
        return m_texts.get(text, [](const QString &t) { return utf8(t); });
    }

    DescriptionText &descriptionFor(const QString &description)
    {
        return m_descriptions.get(description,
                                  [](const QString &text) { return DescriptionText{text, utf8(text), std::nullopt}; });
    }

    // The description with its payee key worked out.
    DescriptionText &withPayeeKey(const QString &text)
    {
        DescriptionText &description = descriptionFor(text);
        if (!description.payeeKey)
            description.payeeKey = utf8(payeeKey(description.text));
        return description;
    }

    // The payment is dated and worded as the row, under its repeat number
    // and file: a file earlier in the pairing order prints it. It keeps its
    // id and the household's match; one without a match takes the row's.
    // False, changing nothing, where another payment holds the row's key.
    // `sameDay` where the payment is stored on the row's day already: its
    // day, and the index of days, are then left alone.
    bool takeKey(const CommitRow &row, qint64 payment, bool sameDay)
    {
        const DescriptionText &description = withPayeeKey(row.description);
        SQLite::Statement &take = sameDay ? m_takeKeyOfDay : m_takeKey;
        take.bindNoCopy(1, description.utf8);
        take.bind(2, static_cast<int64_t>(row.occurrence));
        take.bindNoCopy(3, textFor(row.fileHash));
        take.bindNoCopy(4, *description.payeeKey);
        if (sameDay) {
            take.bind(5, static_cast<int64_t>(payment));
            take.bindNoCopy(6, textFor(row.date));
        } else {
            take.bindNoCopy(5, textFor(row.date));
            take.bind(6, static_cast<int64_t>(payment));
        }
        const bool taken = take.exec() > 0;
        take.reset();
        // Setting the match only where there is one to give: a write to a
        // column that refers to another table costs a check of it.
        if (taken && row.match && m_matchable.value(*row.match)) {
            m_takeMatch.bind(1, static_cast<int64_t>(*row.match));
            m_takeMatch.bind(2, static_cast<int64_t>(payment));
            m_takeMatch.exec();
            m_takeMatch.reset();
        }
        return taken;
    }

    // Marks the file's exact duplicates and sorts its rows by account. A
    // row whose key a file of another account holds is no duplicate: it is
    // that account's payment, and this one is saved under another number.
    std::map<qint64, AccountRows> lookUpRows(const std::vector<int> &file)
    {
        const std::vector<Holder> holders = holdersOf(file);
        std::map<qint64, AccountRows> accounts;
        for (std::size_t place = 0; place < file.size(); ++place) {
            const int index = file[place];
            const CommitRow &row = m_rows[index];
            const DescriptionText &description = descriptionFor(row.description);
            const std::string &date = textFor(row.date);
            const Holder &holder = holders[place];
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

    // For each row of the file (by its place), the file that saved its
    // key (storedBy). A file's many rows of one account are looked up
    // together: the account's payments on the rows' days are read in the
    // order of their key, through its index alone, beside the rows sorted
    // alike, and only a row found so reads which file saved it. A few rows
    // are looked up one by one.
    std::vector<Holder> holdersOf(const std::vector<int> &file)
    {
        std::vector<Holder> holders(file.size());
        std::map<qint64, std::vector<std::size_t>> places; // by account
        for (std::size_t place = 0; place < file.size(); ++place)
            places[m_rows[file[place]].account].push_back(place);
        for (const auto &[account, accountPlaces] : places) {
            if (accountPlaces.size() >= keysReadTogether) {
                storedTogether(account, file, accountPlaces, holders);
                continue;
            }
            for (const std::size_t place : accountPlaces) {
                const CommitRow &row = m_rows[file[place]];
                holders[place] = storedBy(row, textFor(row.date), descriptionFor(row.description));
            }
        }
        return holders;
    }

    static constexpr std::size_t keysReadTogether = 256;

    void storedTogether(qint64 account, const std::vector<int> &file, const std::vector<std::size_t> &places,
                        std::vector<Holder> &holders)
    {
        std::vector<KeyBytes> keys;
        keys.reserve(places.size());
        for (const std::size_t place : places) {
            const CommitRow &row = m_rows[file[place]];
            keys.push_back(
                {account, textFor(row.date), descriptionFor(row.description).utf8, row.amount, row.occurrence, place});
        }
        std::sort(keys.begin(), keys.end(), keyBefore);
        SQLite::Statement saved(m_db, "SELECT date, description, amount, occurrence, id FROM transactions "
                                      "WHERE account = ? AND date BETWEEN ? AND ? "
                                      "ORDER BY date, description, amount, occurrence");
        saved.bind(1, static_cast<int64_t>(account));
        saved.bindNoCopy(2, textFor(m_rows[file[keys.front().place]].date));
        saved.bindNoCopy(3, textFor(m_rows[file[keys.back().place]].date));
        matchKeys(
            saved, keys,
            [account](SQLite::Statement &query) {
                return KeyBytes{account, bytesOf(query.getColumn(0)), bytesOf(query.getColumn(1)),
                                query.getColumn(2).getInt64(), query.getColumn(3).getInt64(), 0};
            },
            [&](const KeyBytes &key) {
                holders[key.place] = holderOf(saved.getColumn(4).getInt64(), m_rows[file[key.place]]);
            });
    }

    // The file that saved payment `id`, as storedBy tells it for `row`.
    Holder holderOf(qint64 id, const CommitRow &row)
    {
        m_fileOfPayment.bind(1, static_cast<int64_t>(id));
        Holder holder;
        if (m_fileOfPayment.executeStep())
            holder = holderIn(m_fileOfPayment.getColumn(0), row);
        m_fileOfPayment.reset();
        return holder;
    }

    // A stored payment's file, read from its column.
    Holder holderIn(const SQLite::Column &hash, const CommitRow &row)
    {
        Holder holder;
        // A re-import meets its own hash: compared as bytes, nothing converted.
        if (hash.isNull())
            holder.emplace();
        else if (textFor(row.fileHash) == hash.getText())
            holder.emplace(row.fileHash);
        else
            holder.emplace(textOf(hash));
        return holder;
    }

    // The file that saved the row's key, when it is stored: its hash, or
    // none for a payment saved without a file.
    Holder storedBy(const CommitRow &row, const std::string &date, const DescriptionText &description)
    {
        m_stored.bind(1, static_cast<int64_t>(row.account));
        m_stored.bindNoCopy(2, date);
        m_stored.bindNoCopy(3, description.utf8);
        m_stored.bind(4, static_cast<int64_t>(row.amount));
        m_stored.bind(5, static_cast<int64_t>(row.occurrence));
        Holder holder;
        if (m_stored.executeStep())
            holder = holderIn(m_stored.getColumn(0), row);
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
                                   m_read.of(m_span.getColumn(1).getText()),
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
        const PairingResult paired = pairInput(input, account, rows, hash, period);
        const std::vector<int> &partners = paired.partners;
        for (const PairingMove &move : paired.moves)
            movePaired(account, input, move);
        // Pairing again pairs the files in their order; else a saved file
        // may come after this one (exports by day of use, with no statement
        // near to tell their order).
        const std::vector<char> after =
            m_earlier || !paired.moves.empty() ? std::vector<char>() : filesAfter(input, hash);
        for (std::size_t r = 0; r < rows.rows.size(); ++r) {
            const int index = rows.rows[r];
            const bool saved = partners[r] != newPayment;
            // A row paired anew: not one an earlier import of this file
            // paired, nor one saving its payment already (which the pairing
            // sets against a row printed alike that stands for it).
            const bool fresh = !m_duplicate[index] || m_keyHolders.contains(index);
            // An exact repeat the pairing does not take is of a payment
            // another account's file saved: this row is saved beside it.
            if (m_duplicate[index] && !saved)
                m_keyTaken[index] = 1;
            m_duplicate[index] = saved;
            if (partners[r] < 0 || !fresh)
                continue;
            const PairingPayment &partner = input.saved[std::size_t(partners[r])];
            if (partner.file >= 0 && !after.empty() && after[std::size_t(partner.file)]
                && saveInPlaceOfLater(account, m_rows[index], partner.payment, after))
                continue;
            keepPaired(m_rows[index], ownHash, partner.payment);
        }
        insertPaired();
    }

    // By saved file of the input: whether it comes after the file `hash`
    // in the pairing order, both keeping their rows.
    std::vector<char> filesAfter(const PairingInput &input, const QString &hash)
    {
        std::vector<char> after(input.savedFiles.size(), 0);
        if (!rowsKept(textFor(hash)))
            return after;
        const FileOrder own{!input.file.postingDays, input.file.first, input.file.last, hash};
        for (std::size_t f = 0; f < after.size(); ++f) {
            const PairingFile &file = input.savedFiles[f];
            after[f] = own < FileOrder{!file.postingDays, file.first, file.last, QString::fromStdString(m_savedHashes[f])}
                && rowsKept(m_savedHashes[f]);
        }
        return after;
    }

    // Whether the file keeps its rows: a new one does.
    bool rowsKept(const std::string &hash)
    {
        SQLite::Statement kept(m_db, "SELECT rows_kept FROM statements WHERE file_hash = ?");
        kept.bindNoCopy(1, hash);
        return !kept.executeStep() || kept.getColumn(0).getInt64() != 0;
    }

    // The row saves `payment` in place of the row that saved it, where that
    // row's file comes after the row's in the pairing order (`after`), the
    // payment holds that row's own key and is dated or worded otherwise;
    // that row then stands for it.
    bool saveInPlaceOfLater(qint64 account, const CommitRow &row, qint64 payment, const std::vector<char> &after)
    {
        SQLite::Statement saved(m_db, "SELECT t.date, t.description, t.amount, t.occurrence, t.file_hash "
                                      "FROM transactions t JOIN statement_rows r ON r.file_hash = t.file_hash "
                                      "AND r.account = t.account AND r.date = t.date AND r.description = t.description "
                                      "AND r.amount = t.amount AND r.occurrence = t.occurrence WHERE t.id = ?");
        saved.bind(1, static_cast<int64_t>(payment));
        if (!saved.executeStep())
            return false;
        const std::string savedHash = saved.getColumn(4).getString();
        const auto file = std::find(m_savedHashes.begin(), m_savedHashes.end(), savedHash);
        if (file == m_savedHashes.end() || !after[std::size_t(file - m_savedHashes.begin())])
            return false;
        const std::string date = saved.getColumn(0).getString();
        const std::string description = saved.getColumn(1).getString();
        const Pence amount = saved.getColumn(2).getInt64();
        const qint64 occurrence = saved.getColumn(3).getInt64();
        const bool sameDay = textFor(row.date) == date;
        // Dated and worded alike, the payment keeps its key.
        if ((sameDay && descriptionFor(row.description).utf8 == description) || !takeKey(row, payment, sameDay))
            return false;
        m_movePaired.bind(1, static_cast<int64_t>(account));
        m_movePaired.bind(2, date);
        m_movePaired.bind(3, description);
        m_movePaired.bind(4, static_cast<int64_t>(amount));
        m_movePaired.bind(5, static_cast<int64_t>(occurrence));
        m_movePaired.bind(6, savedHash);
        m_movePaired.bind(7, static_cast<int64_t>(payment));
        m_movePaired.exec();
        m_movePaired.reset();
        return true;
    }

    // Pairs the file's rows of one account with the saved payments the
    // input holds.
    PairingResult pairInput(PairingInput &input, qint64 account, const AccountRows &rows, const QString &hash,
                            const std::optional<StatementPeriod> &period)
    {
        input.file = fileFacts(account, hash);
        input.file.first = period ? period->first : rows.first;
        input.file.last = period ? period->last : rows.last;
        input.rows.reserve(rows.rows.size());
        for (int index : rows.rows) {
            const CommitRow &row = m_rows[index];
            input.rows.push_back({row.date, row.description, row.amount, m_duplicate[index] != 0, keyFile(index)});
        }
        m_fileIndexes.clear();
        return pairFile(input);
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
            paired.push_back({date, m_read.of(m_pairedSpan.getColumn(1).getText()), m_pairedSpan.getColumn(2).getInt64(),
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
            addOpening(input.savedFiles.back(), account, hash);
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

    // A saved file's balance at the end of the day before its first, where
    // it gave a closing and its rows are kept: the closing less every row it
    // printed up to it. Beside a file that dates its payments otherwise, a
    // balance of the saved file's on any day it covers follows from it and
    // its payments near the file's own rows.
    void addOpening(PairingFile &facts, qint64 account, const QString &hash)
    {
        if (facts.first.isEmpty() || facts.balances.empty())
            return;
        const DayBalance closing = *std::max_element(
            facts.balances.begin(), facts.balances.end(),
            [](const DayBalance &a, const DayBalance &b) { return a.date < b.date; });
        m_rowsUpTo.bind(1, utf8(hash));
        m_rowsUpTo.bind(2, static_cast<int64_t>(account));
        m_rowsUpTo.bind(3, utf8(closing.date));
        const bool kept = m_rowsUpTo.executeStep() && m_rowsUpTo.getColumn(0).getInt64() != 0;
        const Pence printed = kept ? m_rowsUpTo.getColumn(1).getInt64() : 0;
        m_rowsUpTo.reset();
        if (kept)
            facts.balances.push_back({dayApart(facts.first, -1), closing.balance - printed});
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
            m_batch.push_back({&row, &textFor(row.date), &withPayeeKey(row.description), &fileHash});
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
        DescriptionText &description = withPayeeKey(row.description);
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
    // A payment saved again takes the id and match of the one its row saved
    // or stood for before.
    int bindNewRow(SQLite::Statement &insert, int column, const NewRow &pending)
    {
        const CommitRow &row = *pending.row;
        std::optional<std::pair<qint64, std::optional<qint64>>> earlier;
        if (m_earlier)
            earlier = m_earlier->take(rowKey(*pending.fileHash, *pending.date, pending.description->utf8, row.amount,
                                             row.occurrence));
        if (earlier)
            insert.bind(column++, static_cast<int64_t>(earlier->first));
        else
            insert.bind(column++);
        insert.bind(column++, static_cast<int64_t>(row.account));
        insert.bindNoCopy(column++, *pending.date);
        insert.bindNoCopy(column++, pending.description->utf8);
        insert.bind(column++, static_cast<int64_t>(row.amount));
        insert.bind(column++, static_cast<int64_t>(row.occurrence));
        if (earlier && earlier->second)
            insert.bind(column++, static_cast<int64_t>(*earlier->second));
        else if (!earlier && row.match && m_matchable.value(*row.match))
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
    EarlierPayments *m_earlier;                          // when the account's files are paired again
    SQLite::Statement m_stored;
    SQLite::Statement m_fileOfPayment;
    SQLite::Statement m_lastOccurrence;
    SQLite::Statement m_fullBatch;
    SQLite::Statement m_span;
    SQLite::Statement m_pairedSpan;
    SQLite::Statement m_movePaired;
    SQLite::Statement m_pairedBefore;
    SQLite::Statement m_fullPairedBatch;
    SQLite::Statement m_takeKey;
    SQLite::Statement m_takeKeyOfDay;
    SQLite::Statement m_takeMatch;
    SQLite::Statement m_ending;
    SQLite::Statement m_balances;
    SQLite::Statement m_statementDays;
    // Whether a file's rows are kept (a file of this commit has no
    // statement yet, and its rows were kept before it is paired), and the
    // sum of those it printed up to a day.
    SQLite::Statement m_rowsUpTo;
    QSet<QString> m_committedFiles;
    std::unordered_map<QString, FileAccount, QStringHasher> m_accounts; // by file hash
    std::unordered_map<QString, bool, QStringHasher> m_filesSavedBefore; // by file hash
    std::unordered_map<QString, int, QStringHasher> m_fileIndexes; // of the account being paired
    std::vector<std::string> m_savedHashes;                         // by index among its saved files
    // Texts are bound without SQLite copying them, so each must stay where
    // it is until its batch is inserted: node-based maps keep their entries
    // in place as they grow. Descriptions repeat within a statement: each
    // distinct one is converted once.
    TextMap<DescriptionText> m_descriptions;
    TextMap<std::string> m_texts; // days and file hashes
    ReadTexts m_read; // descriptions read back from the records
    std::vector<NewRow> m_batch;
    std::vector<PairedRow> m_pairedBatch;
    std::map<QString, StatementSpan> m_spans;
    CommitCounts m_counts;
    std::vector<char> m_duplicate; // by row index: already saved, exactly or as a pair
    std::vector<char> m_keyTaken;  // by row index: its key is another account's payment
    std::unordered_map<int, QString> m_keyHolders; // by row index: the other file holding its key
};

// A file saved for the first time keeps its rows (keepRows): its statement
// says so.
void upsertStatements(SQLite::Database &db, const std::map<QString, StatementSpan> &spans, const QString &savedAt)
{
    SQLite::Statement upsert(db,
        "INSERT INTO statements(file_hash, account, name, original_path, saved_at, first_date, last_date, rows_kept) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 1) "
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


// ---- each file's rows kept, and an account's files paired again ----------
//
// The order an account's files are paired in, and which commits have them
// paired again or take a shortcut, are decided in pairing_order.h; here the
// files are read and paired inside the commit's write.

// The commit's files, each told whether it is saved already.
FilesOfCommit filesOfCommit(SQLite::Database &db, const std::vector<CommitRow> &rows,
                            const std::map<QString, StatementPeriod> &periods)
{
    FilesOfCommit files = ::filesOfCommit(rows, periods);
    SQLite::Statement saved(db, "SELECT rows_kept FROM statements WHERE file_hash = ?");
    for (auto &[hash, file] : files.byHash) {
        saved.bind(1, utf8(hash));
        file.saved = saved.executeStep();
        file.rowsKept = !file.saved || saved.getColumn(0).getInt64() != 0;
        saved.reset();
    }
    return files;
}

// Which rows of the commit a file saved before keeps already, by index:
// the file's kept rows are read in the order of their key, beside the
// commit's rows of it sorted alike. A file imported again then costs one
// read rather than a lookup for each of its rows.
template <typename TextFor>
std::vector<char> rowsKeptBefore(SQLite::Database &db, const std::vector<CommitRow> &rows, const FilesOfCommit &files,
                                 TextFor &textFor)
{
    std::vector<char> kept(rows.size(), 0);
    std::map<QString, std::vector<std::size_t>> again; // by file: its rows
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const CommitFile &file = files.byHash.at(rows[index].fileHash);
        if (file.saved && file.rowsKept)
            again[rows[index].fileHash].push_back(index);
    }
    SQLite::Statement read(db, "SELECT account, date, description, amount, occurrence FROM statement_rows "
                               "WHERE file_hash = ? ORDER BY account, date, description, amount, occurrence");
    for (const auto &[hash, indexes] : again) {
        std::vector<KeyBytes> keys;
        keys.reserve(indexes.size());
        for (const std::size_t index : indexes) {
            const CommitRow &row = rows[index];
            keys.push_back({row.account, textFor(row.date), textFor(row.description), row.amount, row.occurrence, index});
        }
        std::sort(keys.begin(), keys.end(), keyBefore);
        read.bindNoCopy(1, textFor(hash));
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

// Every row a file prints, as sent: all of a new file's, and of a file whose
// rows are kept any it lacks (a row an earlier commit of it left out).
void keepRows(SQLite::Database &db, const std::vector<CommitRow> &rows, const FilesOfCommit &files)
{
    const auto sql = [](int count) {
        return batchInsertSql("INSERT INTO statement_rows(file_hash, account, date, description, amount, occurrence, "
                              "position) VALUES ",
                              "(?, ?, ?, ?, ?, ?, ?)", count, " ON CONFLICT DO NOTHING");
    };
    SQLite::Statement full(db, sql(insertBatchRows));
    std::vector<std::size_t> batch;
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
        for (const std::size_t index : batch) {
            const CommitRow &row = rows[index];
            keep.bindNoCopy(column++, textFor(row.fileHash));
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
    const std::vector<char> kept = rowsKeptBefore(db, rows, files, textFor);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const CommitRow &row = rows[index];
        if (!files.byHash.at(row.fileHash).rowsKept || kept[index])
            continue;
        batch.push_back(index);
        if (batch.size() == std::size_t(insertBatchRows))
            insert();
    }
    insert();
}

// The account's saved files whose rows it kept, in the order they pair;
// empty when a file of the account was saved before rows were kept, and
// its files cannot be paired again.
std::optional<std::vector<FileOrder>> savedFilesOf(SQLite::Database &db, qint64 account)
{
    SQLite::Statement whole(db, "SELECT 1 FROM statements WHERE account = ? AND rows_kept = 0 LIMIT 1");
    whole.bind(1, static_cast<int64_t>(account));
    if (whole.executeStep())
        return std::nullopt;
    SQLite::Statement query(db, "SELECT s.file_hash, s.name, s.first_date, s.last_date FROM statements s "
                                "WHERE s.rows_kept = 1 AND s.first_date IS NOT NULL AND s.last_date IS NOT NULL "
                                "AND EXISTS (SELECT 1 FROM statement_rows r WHERE r.file_hash = s.file_hash "
                                "AND r.account = ?)");
    query.bind(1, static_cast<int64_t>(account));
    std::vector<FileOrder> files;
    while (query.executeStep())
        files.push_back(fileOrder(textOf(query.getColumn(0)), textOf(query.getColumn(1)), textOf(query.getColumn(2)),
                                  textOf(query.getColumn(3))));
    std::sort(files.begin(), files.end());
    return files;
}

// The accounts whose files this commit has paired again (pairsAgain). Read
// before the commit writes anything.
std::map<qint64, AccountFiles> accountsPairedAgain(SQLite::Database &db, const FilesOfCommit &files)
{
    std::map<qint64, AccountFiles> again;
    for (auto &[account, accountFiles] : commitFilesByAccount(files)) {
        if (accountFiles.sent.empty())
            continue;
        std::optional<std::vector<FileOrder>> saved = savedFilesOf(db, account);
        if (!saved || !pairsAgain(*saved, accountFiles.sent))
            continue;
        accountFiles.saved = std::move(*saved);
        again.emplace(account, std::move(accountFiles));
    }
    return again;
}


// Calls `batch(first, n)` for `count` items, `size` at a time.
template <typename Batch>
void inBatches(std::size_t count, std::size_t size, Batch batch)
{
    for (std::size_t first = 0; first < count; first += size)
        batch(first, std::min(size, count - first));
}

AccountPayments readAccountPayments(SQLite::Database &db, qint64 account)
{
    AccountPayments read;
    SQLite::Statement payments(db, "SELECT id, date, description, amount, occurrence, file_hash, payee_key, match "
                                   "FROM transactions WHERE account = ? AND file_hash IS NOT NULL");
    payments.bind(1, static_cast<int64_t>(account));
    while (payments.executeStep()) {
        StoredPayment p{payments.getColumn(0).getInt64(), payments.getColumn(1).getString(),
                        payments.getColumn(2).getString(), payments.getColumn(3).getInt64(),
                        payments.getColumn(4).getInt64(), payments.getColumn(5).getString(),
                        payments.getColumn(6).getString(),
                        payments.getColumn(7).isNull() ? std::nullopt
                                                       : std::optional<qint64>(payments.getColumn(7).getInt64()),
                        {}};
        p.row = rowKey(p.fileHash, p.date, p.description, p.amount, p.occurrence);
        p.rowOccurrence = p.occurrence;
        read.payments.push_back(std::move(p));
    }
    SQLite::Statement standing(db, "SELECT date, description, amount, occurrence, file_hash, payment "
                                   "FROM paired_rows WHERE account = ?");
    standing.bind(1, static_cast<int64_t>(account));
    while (standing.executeStep()) {
        const qint64 occurrence = standing.getColumn(3).getInt64();
        StandingRow r{standing.getColumn(0).getString(), standing.getColumn(1).getString(),
                      standing.getColumn(2).getInt64(), std::abs(occurrence), standing.getColumn(4).getString(),
                      standing.getColumn(5).getInt64(),
                      occurrence < 0, {}};
        r.row = rowKey(r.fileHash, r.date, r.description, r.amount, r.occurrence);
        read.standing.push_back(std::move(r));
    }
    // A payment saved under the next repeat number (its key another
    // account's payment held) is known by the row that saved it: the row
    // of its file, day, text and amount that nothing else stands for.
    std::unordered_set<qint64> renumbered;
    SQLite::Statement unprinted(db, "SELECT t.id FROM transactions t WHERE t.account = ? AND t.file_hash IS NOT NULL "
                                    "AND NOT EXISTS (SELECT 1 FROM statement_rows r WHERE r.file_hash = t.file_hash "
                                    "AND r.account = t.account AND r.date = t.date AND r.description = t.description "
                                    "AND r.amount = t.amount AND r.occurrence = t.occurrence)");
    unprinted.bind(1, static_cast<int64_t>(account));
    while (unprinted.executeStep())
        renumbered.insert(unprinted.getColumn(0).getInt64());
    if (renumbered.empty())
        return read;
    std::unordered_set<std::string> used;
    for (const StoredPayment &p : read.payments) {
        if (!renumbered.contains(p.id))
            used.insert(p.row);
    }
    for (const StandingRow &r : read.standing)
        used.insert(r.row);
    SQLite::Statement printed(db, "SELECT occurrence FROM statement_rows WHERE file_hash = ? AND account = ? "
                                  "AND date = ? AND description = ? AND amount = ? ORDER BY occurrence");
    for (StoredPayment &p : read.payments) {
        if (!renumbered.contains(p.id))
            continue;
        printed.bind(1, p.fileHash);
        printed.bind(2, static_cast<int64_t>(account));
        printed.bind(3, p.date);
        printed.bind(4, p.description);
        printed.bind(5, static_cast<int64_t>(p.amount));
        while (printed.executeStep()) {
            const qint64 occurrence = printed.getColumn(0).getInt64();
            std::string row = rowKey(p.fileHash, p.date, p.description, p.amount, occurrence);
            if (used.insert(row).second) {
                p.row = std::move(row);
                p.rowOccurrence = occurrence;
                break;
            }
        }
        printed.reset();
    }
    return read;
}

// After the account's files are paired again, each payment takes, where it
// can, the id and match of a payment stored before, and the key it is
// stored under (keptRecords, storedKeys); what changed is written again.
void keepEarlierRecords(SQLite::Database &db, qint64 account, const AccountPayments &earlier)
{
    AccountPayments now = readAccountPayments(db, account);
    const std::size_t count = now.payments.size();
    const KeptRecords kept = keptRecords(now, earlier);
    const std::vector<qint64> &recordOf = kept.recordOf;
    const std::unordered_map<qint64, std::size_t> &takenBy = kept.takenBy;
    const std::unordered_map<qint64, std::size_t> &nowById = kept.nowById;
    std::unordered_map<qint64, const StoredPayment *> earlierById;
    for (const StoredPayment &p : earlier.payments)
        earlierById.emplace(p.id, &p);
    std::vector<StoredPayment> withoutFile;
    {
        SQLite::Statement others(db, "SELECT date, description, amount, occurrence FROM transactions "
                                     "WHERE account = ? AND file_hash IS NULL");
        others.bind(1, static_cast<int64_t>(account));
        while (others.executeStep()) {
            StoredPayment other;
            other.date = others.getColumn(0).getString();
            other.description = others.getColumn(1).getString();
            other.amount = others.getColumn(2).getInt64();
            other.occurrence = others.getColumn(3).getInt64();
            withoutFile.push_back(std::move(other));
        }
    }
    const StoredKeys keys = storedKeys(now, earlier, kept, withoutFile);
    const std::vector<const StoredPayment *> &keyOf = keys.keyOf;
    const std::vector<qint64> &occurrenceOf = keys.occurrenceOf;
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i)
        changed = changed || (recordOf[i] != 0 && recordOf[i] != now.payments[i].id)
            || (recordOf[i] == 0 && earlierById.contains(now.payments[i].id))
            || occurrenceOf[i] != now.payments[i].occurrence || keyOf[i]->fileHash != now.payments[i].fileHash;
    if (!changed)
        return;

    // The account's payments and standing rows are written again as the
    // records say.
    // A payment that saved an earlier one's row again but keeps no record
    // (another took it) is new, under an id never given.
    SQLite::Statement lastId(db, "SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'transactions'), 0)");
    lastId.executeStep();
    qint64 fresh = lastId.getColumn(0).getInt64();
    std::unordered_map<qint64, qint64> finalId; // by the id the pairing gave
    std::unordered_set<std::string> savingRows;
    for (std::size_t i = 0; i < count; ++i) {
        const qint64 id = now.payments[i].id;
        if (recordOf[i] != 0)
            finalId[id] = recordOf[i];
        else
            finalId[id] = takenBy.contains(id) ? ++fresh : id;
        savingRows.insert(keyOf[i]->row);
    }
    db.exec("PRAGMA defer_foreign_keys = ON");
    SQLite::Statement unpair(db, "DELETE FROM paired_rows WHERE account = ?");
    unpair.bind(1, static_cast<int64_t>(account));
    unpair.exec();
    // Only payments whose record or id changed are written again.
    std::vector<std::size_t> rewritten;
    for (std::size_t i = 0; i < count; ++i) {
        const StoredPayment &p = now.payments[i];
        if (finalId.at(p.id) != p.id || occurrenceOf[i] != p.occurrence || keyOf[i]->fileHash != p.fileHash)
            rewritten.push_back(i);
    }
    inBatches(rewritten.size(), 500, [&](std::size_t first, std::size_t n) {
        std::string sql = "DELETE FROM transactions WHERE id IN (?";
        for (std::size_t j = 1; j < n; ++j)
            sql += ", ?";
        SQLite::Statement unsave(db, sql + ")");
        for (std::size_t j = 0; j < n; ++j)
            unsave.bind(int(j + 1), static_cast<int64_t>(now.payments[rewritten[first + j]].id));
        unsave.exec();
    });
    inBatches(rewritten.size(), insertBatchRows, [&](std::size_t first, std::size_t n) {
        SQLite::Statement save(db, batchInsertSql("INSERT INTO transactions(id, account, date, description, amount, "
                                                  "occurrence, match, file_hash, payee_key) VALUES ",
                                                  "(?, ?, ?, ?, ?, ?, ?, ?, ?)", int(n), ""));
        int column = 1;
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t i = rewritten[first + j];
            const StoredPayment &k = *keyOf[i];
            std::optional<qint64> match = recordOf[i] != 0 ? earlierById.at(recordOf[i])->match : std::nullopt;
            if (!match)
                match = now.payments[i].match;
            save.bind(column++, static_cast<int64_t>(finalId.at(now.payments[i].id)));
            save.bind(column++, static_cast<int64_t>(account));
            save.bindNoCopy(column++, k.date);
            save.bindNoCopy(column++, k.description);
            save.bind(column++, static_cast<int64_t>(k.amount));
            save.bind(column++, static_cast<int64_t>(occurrenceOf[i]));
            if (match)
                save.bind(column++, static_cast<int64_t>(*match));
            else
                save.bind(column++);
            save.bindNoCopy(column++, k.fileHash);
            save.bindNoCopy(column++, k.payeeKey);
        }
        save.exec();
    });
    // Every row that stands for a payment it did not save, as the records
    // say: (row's fields, its payment's final id, whether it saves another).
    struct Standing {
        const std::string *date;
        const std::string *description;
        Pence amount;
        qint64 occurrence;
        const std::string *fileHash;
        qint64 payment;
    };
    std::vector<Standing> standing;
    standing.reserve(now.standing.size() + count);
    const auto standFor = [&](const std::string &date, const std::string &description, Pence amount,
                              qint64 occurrence, const std::string &fileHash, const std::string &row,
                              std::size_t group) {
        if (keyOf[group]->row == row)
            return; // the row saves its payment
        standing.push_back({&date, &description, amount, savingRows.contains(row) ? -occurrence : occurrence,
                            &fileHash, finalId.at(now.payments[group].id)});
    };
    std::unordered_set<std::string> standingRows;
    for (const StandingRow &r : now.standing) {
        standingRows.insert(r.row);
        standFor(r.date, r.description, r.amount, r.occurrence, r.fileHash, r.row, nowById.at(r.payment));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const StoredPayment &p = now.payments[i];
        if (!standingRows.contains(p.row))
            standFor(p.date, p.description, p.amount, p.rowOccurrence, p.fileHash, p.row, i);
    }
    inBatches(standing.size(), insertBatchRows, [&](std::size_t first, std::size_t n) {
        SQLite::Statement stand(db, pairedInsertSql(int(n)));
        int column = 1;
        for (std::size_t j = 0; j < n; ++j) {
            const Standing &r = standing[first + j];
            stand.bind(column++, static_cast<int64_t>(account));
            stand.bindNoCopy(column++, *r.date);
            stand.bindNoCopy(column++, *r.description);
            stand.bind(column++, static_cast<int64_t>(r.amount));
            stand.bind(column++, static_cast<int64_t>(r.occurrence));
            stand.bindNoCopy(column++, *r.fileHash);
            stand.bind(column++, static_cast<int64_t>(r.payment));
        }
        stand.exec();
    });
}

// How many of the commit's closing balances are kept but set no balance:
// read after the commit's statements keep their account.
qint64 balancesAside(SQLite::Database &db, const std::vector<CommitAnchor> &anchors, const CommitAccount &account)
{
    if (!account.ending)
        return 0;
    std::map<qint64, std::optional<QString>> ownEndings;
    qint64 aside = 0;
    for (const CommitAnchor &anchor : anchors) {
        auto own = ownEndings.find(anchor.account);
        if (own == ownEndings.end())
            own = ownEndings.emplace(anchor.account, ownEndingSaved(db, anchor.account)).first;
        aside += balanceOfAnotherAccount(account, own->second) ? 1 : 0;
    }
    return aside;
}

qint64 paymentsOf(SQLite::Database &db, qint64 account)
{
    SQLite::Statement count(db, "SELECT count(*) FROM transactions WHERE account = ?");
    count.bind(1, static_cast<int64_t>(account));
    count.executeStep();
    return count.getColumn(0).getInt64();
}

// A saved file's name and the path it was read from, as its statement
// keeps them.
std::pair<QString, QString> statementFileOf(SQLite::Database &db, const QString &hash)
{
    SQLite::Statement file(db, "SELECT name, original_path FROM statements WHERE file_hash = ?");
    file.bind(1, utf8(hash));
    std::pair<QString, QString> saved;
    if (file.executeStep()) {
        saved.first = textOf(file.getColumn(0));
        if (!file.getColumn(1).isNull())
            saved.second = textOf(file.getColumn(1));
    }
    return saved;
}

// The rows a saved file kept for the account, as it sent them.
std::vector<CommitRow> keptRows(SQLite::Database &db, qint64 account, const QString &hash)
{
    const auto [name, originalPath] = statementFileOf(db, hash);
    SQLite::Statement query(db, "SELECT date, description, amount, occurrence FROM statement_rows "
                                "WHERE file_hash = ? AND account = ? ORDER BY position, date, description");
    query.bind(1, utf8(hash));
    query.bind(2, static_cast<int64_t>(account));
    std::vector<CommitRow> rows;
    while (query.executeStep())
        rows.push_back({account, textOf(query.getColumn(0)), textOf(query.getColumn(1)), query.getColumn(2).getInt64(),
                        query.getColumn(3).getInt64(), hash, name, originalPath, std::nullopt});
    return rows;
}

// A saved file's kept rows of the account, in the order keptRows gives
// them (`order`, indexes into `rows`), each with the payment of its key (0
// where none holds it).
struct TwinRows {
    std::vector<CommitRow> rows;
    std::vector<qint64> payments;
    std::vector<int> order;
};

TwinRows twinRowsOf(SQLite::Database &db, qint64 account, const QString &hash)
{
    const auto [name, originalPath] = statementFileOf(db, hash);
    TwinRows twin;
    std::vector<qint64> positions;
    {
        SQLite::Statement count(db, "SELECT count(*) FROM statement_rows WHERE file_hash = ? AND account = ?");
        count.bind(1, utf8(hash));
        count.bind(2, static_cast<int64_t>(account));
        count.executeStep();
        const auto rows = std::size_t(count.getColumn(0).getInt64());
        twin.rows.reserve(rows);
        twin.payments.reserve(rows);
        positions.reserve(rows);
    }
    // The rows come in their key's order, and the account's payments of
    // the same days are read in that order too, through their key's index
    // alone: walking the two side by side costs one pass over each rather
    // than a lookup for each row.
    SQLite::Statement query(db, "SELECT date, description, amount, occurrence, position FROM statement_rows "
                                "WHERE file_hash = ? AND account = ? ORDER BY date, description, amount, occurrence");
    query.bind(1, utf8(hash));
    query.bind(2, static_cast<int64_t>(account));
    ReadTexts texts;
    std::vector<KeyBytes> keys;
    while (query.executeStep()) {
        const auto &date = texts.entryOf(query.getColumn(0).getText());
        const auto &description = texts.entryOf(query.getColumn(1).getText());
        const Pence amount = query.getColumn(2).getInt64();
        const qint64 occurrence = query.getColumn(3).getInt64();
        keys.push_back({account, date.first, description.first, amount, occurrence, twin.rows.size()});
        twin.rows.push_back({account, date.second, description.second, amount, occurrence, hash, name, originalPath,
                             std::nullopt});
        positions.push_back(query.getColumn(4).getInt64());
    }
    twin.payments.assign(twin.rows.size(), 0);
    if (!keys.empty()) {
        if (!std::is_sorted(keys.begin(), keys.end(), keyBefore))
            std::sort(keys.begin(), keys.end(), keyBefore);
        SQLite::Statement saved(db, "SELECT date, description, amount, occurrence, id FROM transactions "
                                    "WHERE account = ? AND date BETWEEN ? AND ? "
                                    "ORDER BY date, description, amount, occurrence");
        saved.bind(1, static_cast<int64_t>(account));
        saved.bind(2, std::string(keys.front().date));
        saved.bind(3, std::string(keys.back().date));
        matchKeys(
            saved, keys,
            [account](SQLite::Statement &read) {
                return KeyBytes{account, bytesOf(read.getColumn(0)), bytesOf(read.getColumn(1)),
                                read.getColumn(2).getInt64(), read.getColumn(3).getInt64(), 0};
            },
            [&](const KeyBytes &key) { twin.payments[key.place] = saved.getColumn(4).getInt64(); });
    }
    twin.order.resize(twin.rows.size());
    std::iota(twin.order.begin(), twin.order.end(), 0);
    std::sort(twin.order.begin(), twin.order.end(), [&](int a, int b) {
        if (positions[std::size_t(a)] != positions[std::size_t(b)])
            return positions[std::size_t(a)] < positions[std::size_t(b)];
        const CommitRow &x = twin.rows[std::size_t(a)];
        const CommitRow &y = twin.rows[std::size_t(b)];
        return std::pair(x.date.toUtf8(), x.description.toUtf8()) < std::pair(y.date.toUtf8(), y.description.toUtf8());
    });
    return twin;
}

// Pairs the account's files again in their order, this commit's new files
// among them: every payment and paired row of the account's files goes,
// and each file's rows are saved again as a commit of that file alone. A
// payment saved again keeps the id and match of the one its rows stood for.
CommitCounts pairAccountAgain(SQLite::Database &db, qint64 account, const std::vector<FileOrder> &saved,
                              const std::vector<CommitRow> &rows, const std::vector<CommitAnchor> &anchors,
                              const FilesOfCommit &files, const CommitAccount &commitAccount,
                              const QHash<qint64, bool> &matchable, const QString &savedAt,
                              const std::map<QString, StatementPeriod> &periods)
{
    std::vector<FileOrder> order = saved;
    std::map<QString, std::vector<CommitRow>> sent; // the commit's rows of the account, by file
    for (const CommitRow &row : rows) {
        if (row.account == account)
            sent[row.fileHash].push_back(row);
    }
    for (const auto &[hash, fileRows] : sent) {
        if (!files.byHash.at(hash).saved)
            order.push_back(files.byHash.at(hash).order);
    }
    std::sort(order.begin(), order.end());
    const qint64 before = paymentsOf(db, account);
    const AccountPayments earlierRecords = readAccountPayments(db, account);
    EarlierPayments earlier;
    for (const StoredPayment &p : earlierRecords.payments)
        earlier.saved(rowKey(p.fileHash, p.date, p.description, p.amount, p.occurrence), p.id, p.match);
    SQLite::Statement unpair(db, "DELETE FROM paired_rows WHERE account = ?");
    unpair.bind(1, static_cast<int64_t>(account));
    unpair.exec();
    SQLite::Statement unsave(db, "DELETE FROM transactions WHERE account = ? AND file_hash IS NOT NULL");
    unsave.bind(1, static_cast<int64_t>(account));
    unsave.exec();

    qint64 sentRows = 0;
    for (const FileOrder &file : order) {
        const auto fromCommit = sent.find(file.hash);
        const bool isNew = fromCommit != sent.end() && !files.byHash.at(file.hash).saved;
        std::vector<CommitRow> fileRows = isNew ? fromCommit->second : keptRows(db, account, file.hash);
        if (fromCommit != sent.end())
            sentRows += qint64(fromCommit->second.size());
        if (fileRows.empty())
            continue;
        std::vector<CommitAnchor> fileAnchors;
        std::map<QString, StatementPeriod> period;
        if (isNew) {
            std::copy_if(anchors.begin(), anchors.end(), std::back_inserter(fileAnchors),
                         [&](const CommitAnchor &a) { return a.account == account && a.fileHash == file.hash; });
            if (const auto printed = periods.find(file.hash); printed != periods.end())
                period.insert(*printed);
        } else {
            period[file.hash] = {file.first, file.last};
        }
        std::vector<int> all(fileRows.size());
        std::iota(all.begin(), all.end(), 0);
        RowSaver saver(db, fileRows, fileAnchors, isNew ? commitAccount.ending : std::nullopt,
                       isNew ? commitAccount.kind : AccountKind::Unknown, matchable, period, &earlier);
        saver.saveFile(all);
        if (!isNew)
            continue;
        upsertStatements(db, saver.spans(), savedAt);
        addAnchors(db, fileAnchors);
        saveStatementAccount(db, fileRows, commitAccount.ending, accountKindText(commitAccount.kind));
    }
    keepEarlierRecords(db, account, earlierRecords);
    std::vector<CommitAnchor> accountAnchors;
    std::copy_if(anchors.begin(), anchors.end(), std::back_inserter(accountAnchors),
                 [&](const CommitAnchor &a) { return a.account == account; });
    addAnchors(db, accountAnchors);
    // A file saved again adds none of its rows: they were paired before.
    CommitCounts counts;
    counts.added = std::max<qint64>(0, paymentsOf(db, account) - before);
    counts.duplicates = sentRows - counts.added;
    return counts;
}

// How the account's new file is paired (wayOfPairing), once the days the
// twin shares with it are found to hold nothing else of the account.
WayOfPairing storedWayOfPairing(SQLite::Database &db, qint64 account, const AccountFiles &files)
{
    WayOfPairing way = wayOfPairing(files);
    if (way.way != WayOfPairing::Beside)
        return way;
    SQLite::Statement others(db, "SELECT EXISTS (SELECT 1 FROM transactions WHERE account = ?1 AND date BETWEEN ?2 "
                                 "AND ?3 AND (file_hash IS NULL OR file_hash <> ?4)) OR EXISTS (SELECT 1 FROM "
                                 "paired_rows WHERE account = ?1 AND date BETWEEN ?2 AND ?3)");
    others.bind(1, static_cast<int64_t>(account));
    others.bind(2, utf8(way.quietFrom));
    others.bind(3, utf8(way.quietTo));
    others.bind(4, utf8(way.twin.hash));
    others.executeStep();
    if (others.getColumn(0).getInt64() != 0)
        way.way = WayOfPairing::Again;
    return way;
}

// Pairing the account's files again where the new file and one saved file
// (its twin) lie apart from everything else: the new file, in order first,
// would be saved alone, and the twin's rows then paired with its payments.
// A new row the twin's row pairs with saves that row's payment in its
// place, the payment keeping its id and match, and the rest are new
// payments, as pairing again and keeping every earlier record leaves them.
// Where the pairing would do more (move what rows stand for, or meet a
// payment saved otherwise), none is taken, and the files are paired again.
std::optional<CommitCounts> pairBesideItsTwin(SQLite::Database &db, qint64 account, const WayOfPairing &way,
                                              const std::vector<CommitRow> &rows,
                                              const std::vector<CommitAnchor> &anchors,
                                              const CommitAccount &commitAccount,
                                              const QHash<qint64, bool> &matchable, const QString &savedAt,
                                              const std::map<QString, StatementPeriod> &periods)
{
    // The commit's rows of the account: most commits send no other's, and
    // then are not copied.
    const auto ofAccount = [&](const CommitRow &row) { return row.account == account; };
    std::vector<CommitRow> ownRows;
    const bool allOwn = std::all_of(rows.begin(), rows.end(), ofAccount);
    if (!allOwn)
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(ownRows), ofAccount);
    const std::vector<CommitRow> &newRows = allOwn ? rows : ownRows;
    std::vector<CommitAnchor> fileAnchors;
    std::copy_if(anchors.begin(), anchors.end(), std::back_inserter(fileAnchors),
                 [&](const CommitAnchor &a) { return a.account == account; });
    std::map<QString, StatementPeriod> period;
    if (const auto printed = periods.find(way.file.hash); printed != periods.end())
        period.insert(*printed);
    // The twin's rows as it sent them, each with the payment it saved.
    const TwinRows twin = twinRowsOf(db, account, way.twin.hash);
    if (twin.rows.empty() || std::find(twin.payments.begin(), twin.payments.end(), 0) != twin.payments.end())
        return std::nullopt;
    // The new file's rows as its payments, once for each key; a row whose
    // key a twin's payment holds takes another way.
    std::vector<int> newPayments;
    {
        const auto keyOf = [](const CommitRow &row) {
            return qHashMulti(0, row.date, row.description, row.amount, row.occurrence);
        };
        const auto same = [](const CommitRow &a, const CommitRow &b) {
            return a.amount == b.amount && a.occurrence == b.occurrence && a.date == b.date
                && a.description == b.description;
        };
        // By the keys' hashes; the rows themselves compared only where two
        // hashes meet. Twin rows first, then the new file's in its order.
        std::vector<std::pair<std::size_t, int>> keys; // (hash, twin row as -1 - r, or new row)
        keys.reserve(twin.rows.size() + newRows.size());
        for (int r = 0; r < int(twin.rows.size()); ++r)
            keys.push_back({keyOf(twin.rows[std::size_t(r)]), -1 - r});
        for (int index = 0; index < int(newRows.size()); ++index)
            keys.push_back({keyOf(newRows[std::size_t(index)]), index});
        std::sort(keys.begin(), keys.end());
        const auto rowOf = [&](int key) -> const CommitRow & {
            return key < 0 ? twin.rows[std::size_t(-1 - key)] : newRows[std::size_t(key)];
        };
        std::vector<char> repeated(newRows.size(), 0);
        for (std::size_t k = 0; k < keys.size();) {
            std::size_t end = k + 1;
            while (end < keys.size() && keys[end].first == keys[k].first)
                ++end;
            for (std::size_t j = k; j < end; ++j) {
                for (std::size_t i = k; i < j; ++i) {
                    if (keys[j].second < 0 || !same(rowOf(keys[i].second), rowOf(keys[j].second)))
                        continue;
                    if (keys[i].second < 0)
                        return std::nullopt;
                    repeated[std::size_t(keys[j].second)] = 1;
                }
            }
            k = end;
        }
        for (int index = 0; index < int(newRows.size()); ++index) {
            if (!repeated[std::size_t(index)])
                newPayments.push_back(index);
        }
    }

    db.exec("SAVEPOINT beside_twin");
    const auto giveUp = [&db] {
        db.exec("ROLLBACK TO beside_twin");
        db.exec("RELEASE beside_twin");
        return std::nullopt;
    };
    // The new file's statement, as pairing it first keeps it, before the
    // twin's rows are paired with it.
    RowSaver first(db, newRows, fileAnchors, commitAccount.ending, commitAccount.kind, matchable, period);
    std::vector<int> all(newRows.size());
    std::iota(all.begin(), all.end(), 0);
    first.spanFile(all);
    upsertStatements(db, first.spans(), savedAt);
    addAnchors(db, fileAnchors);
    saveStatementAccount(db, newRows, commitAccount.ending, accountKindText(commitAccount.kind));

    const std::map<QString, StatementPeriod> twinPeriod{{way.twin.hash, StatementPeriod{way.twin.first, way.twin.last}}};
    const std::vector<CommitAnchor> noAnchors;
    RowSaver twinSaver(db, twin.rows, noAnchors, std::nullopt, AccountKind::Unknown, matchable, twinPeriod);
    const std::optional<std::vector<int>> partners =
        twinSaver.pairBeside(twin.order, newRows, newPayments, way.file.hash);
    if (!partners)
        return giveUp();
    // Each pair: the new row, first in the pairing order, saves the payment
    // the twin's row saved, which keeps its id and the household's match (a
    // payment without one takes the new row's); the twin's row stands for it.
    // No pair is dated and worded alike: the new file's first row of a day,
    // text and amount would hold a twin row's key, which was ruled out above.
    std::vector<char> taken(newRows.size(), 0);
    std::vector<std::pair<int, qint64>> saving;   // (new row, payment)
    std::vector<std::pair<int, qint64>> standing; // (twin row, payment)
    std::vector<const QString *> days;            // the day each payment is stored on
    saving.reserve(twin.rows.size());
    days.reserve(twin.rows.size());
    standing.reserve(twin.rows.size());
    for (std::size_t r = 0; r < twin.order.size(); ++r) {
        const int partner = (*partners)[r];
        if (partner < 0)
            continue;
        const qint64 payment = twin.payments[std::size_t(twin.order[r])];
        taken[std::size_t(partner)] = 1;
        saving.push_back({partner, payment});
        days.push_back(&twin.rows[std::size_t(twin.order[r])].date);
        standing.push_back({twin.order[r], payment});
    }
    if (!first.saveInPlaceOf(saving, days))
        return giveUp();
    twinSaver.standBeside(standing);
    std::vector<int> alone;
    for (const int index : newPayments) {
        if (!taken[std::size_t(index)])
            alone.push_back(index);
    }
    first.saveAsNew(alone);
    db.exec("RELEASE beside_twin");
    CommitCounts counts;
    counts.added = first.counts().added;
    counts.duplicates = qint64(newRows.size()) - counts.added;
    return counts;
}
} // namespace

bool isAccountItem(SQLite::Database &db, qint64 id)
{
    return kindOf(db, id) == itemKind::account;
}

CommitCounts commitStatement(SQLite::Database &db, const std::vector<CommitRow> &rows,
                             const std::vector<CommitAnchor> &anchors, const CommitAccount &account,
                             const QString &savedAt, const std::map<QString, StatementPeriod> &periods,
                             PairingShortcuts shortcuts)
{
    QHash<qint64, bool> matchable = matchableTargets(db, rows);
    requireAccounts(db, rows, anchors);
    const FilesOfCommit files = filesOfCommit(db, rows, periods);
    keepRows(db, rows, files);
    // The accounts paired otherwise than with the rest of the commit: beside
    // a twin, or all their files again (also where pairing beside its twin
    // gives up).
    std::map<qint64, AccountFiles> again = accountsPairedAgain(db, files);
    std::map<qint64, WayOfPairing> beside;
    for (auto account = again.begin(); account != again.end();) {
        const WayOfPairing way = shortcuts == PairingShortcuts::Taken
            ? storedWayOfPairing(db, account->first, account->second)
            : WayOfPairing{};
        if (way.way == WayOfPairing::Beside)
            beside.emplace(account->first, way);
        account = way.way == WayOfPairing::Direct ? again.erase(account) : std::next(account);
    }
    std::vector<CommitRow> rest;
    std::vector<CommitAnchor> restAnchors;
    const std::vector<CommitRow> *direct = &rows;
    const std::vector<CommitAnchor> *directAnchors = &anchors;
    if (!again.empty()) {
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(rest),
                     [&](const CommitRow &row) { return !again.contains(row.account); });
        std::copy_if(anchors.begin(), anchors.end(), std::back_inserter(restAnchors),
                     [&](const CommitAnchor &anchor) { return !again.contains(anchor.account); });
        direct = &rest;
        directAnchors = &restAnchors;
    }
    CommitCounts counts;
    if (!direct->empty() || !directAnchors->empty()) {
        RowSaver saver(db, *direct, *directAnchors, account.ending, account.kind, matchable, periods);
        for (const std::vector<int> &file : rowsByFile(*direct))
            saver.saveFile(file);
        upsertStatements(db, saver.spans(), savedAt);
        addAnchors(db, *directAnchors);
        counts = saver.counts();
    }
    for (const auto &[accountId, way] : beside) {
        const std::optional<CommitCounts> paired =
            pairBesideItsTwin(db, accountId, way, rows, anchors, account, matchable, savedAt, periods);
        if (!paired)
            continue;
        again.erase(accountId);
        counts.added += paired->added;
        counts.duplicates += paired->duplicates;
    }
    for (const auto &[accountId, accountFiles] : again) {
        ++counts.pairedAgain;
        const CommitCounts paired = pairAccountAgain(db, accountId, accountFiles.saved, rows, anchors, files, account,
                                                     matchable, savedAt, periods);
        counts.added += paired.added;
        counts.duplicates += paired.duplicates;
    }
    saveStatementAccount(db, rows, account.ending, accountKindText(account.kind));
    counts.balancesAside = balancesAside(db, anchors, account);
    return counts;
}

PlanCounts buildPlan(SQLite::Database &db, const PlanRequest &request, const QString &updatedAt)
{
    if (!isAccountItem(db, request.account))
        throw RequestError(404, QString::fromUtf8(planAccountGoneText));

    // Read inside the write, so the candidates are those of the records this
    // transaction changes.
    const StoredRecords records = Storage::readRecords(db);
    const std::vector<PlanAddition> additions =
        planAdditions(records.household, request.account, request.selected,
                      ownFileDays(records.statements, records.household, request.account));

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
