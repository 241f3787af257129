#include "storage/statement_store.h"

#include "discovery/regular_payments.h"
#include "storage/request_error.h"
#include "storage/row_saver.h"
#include "item_words.h"
#include "json_text.h"
#include "statements/payee_key.h"
#include "statements/account_evidence.h"
#include "statements/earlier_records.h"
#include "statements/pairing_order.h"
#include "statements/statement_pairing.h"
#include "statements/text_hash.h"
#include "storage/item_document.h"
#include "storage/pair_beside_twin.h"
#include "storage/statement_account.h"
#include "storage/statement_sql.h"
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

using namespace commit_detail;

namespace {

// The most records a household may hold; past it nothing more is created.
constexpr qint64 maxItems = 10'000;

const char *const accountGoneText = "The bank account for these transactions no longer exists. Reload and try again.";
const char *const planAccountGoneText = "That bank account no longer exists. Reload and try again.";
const char *const transactionGoneText = "That transaction no longer exists. Reload and try again.";
const char *const matchTargetText = "Choose a bill or income to match this payment to.";
const char *const tooManyItemsText = "There are too many records to add another.";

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
