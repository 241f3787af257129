#include "storage/pair_again.h"

#include "statements/earlier_records.h"
#include "storage/row_saver.h"
#include "storage/row_writer.h"
#include "storage/statement_account.h"
#include "storage/statement_sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace commit_detail {

namespace {

AccountPayments readAccountPayments(SQLite::Database &db, qint64 account)
{
    AccountPayments read;
    FileNumbers numbers(db);
    SQLite::Statement payments(db, "SELECT id, date, description, amount, occurrence, file, payee_key, match "
                                   "FROM transactions WHERE account = ? AND file IS NOT NULL");
    payments.bind(1, static_cast<int64_t>(account));
    while (payments.executeStep()) {
        StoredPayment p{payments.getColumn(0).getInt64(), payments.getColumn(1).getString(),
                        payments.getColumn(2).getString(), payments.getColumn(3).getInt64(),
                        payments.getColumn(4).getInt64(), numbers.hashOf(payments.getColumn(5).getInt64()),
                        payments.getColumn(6).getString(),
                        payments.getColumn(7).isNull() ? std::nullopt
                                                       : std::optional<qint64>(payments.getColumn(7).getInt64()),
                        {}};
        p.row = rowKey(p.fileHash, p.date, p.description, p.amount, p.occurrence);
        p.rowOccurrence = p.occurrence;
        read.payments.push_back(std::move(p));
    }
    SQLite::Statement standing(db, "SELECT date, description, amount, occurrence, file, payment "
                                   "FROM paired_rows WHERE account = ?");
    standing.bind(1, static_cast<int64_t>(account));
    while (standing.executeStep()) {
        const qint64 occurrence = standing.getColumn(3).getInt64();
        StandingRow r{standing.getColumn(0).getString(), standing.getColumn(1).getString(),
                      standing.getColumn(2).getInt64(), std::abs(occurrence),
                      numbers.hashOf(standing.getColumn(4).getInt64()),
                      standing.getColumn(5).getInt64(),
                      occurrence < 0, {}};
        r.row = rowKey(r.fileHash, r.date, r.description, r.amount, r.occurrence);
        read.standing.push_back(std::move(r));
    }
    // A payment saved under the next repeat number (its key another
    // account's payment held) is known by the row that saved it: the row
    // of its file, day, text and amount that nothing else stands for.
    std::unordered_set<qint64> renumbered;
    SQLite::Statement unprinted(db, "SELECT t.id FROM transactions t WHERE t.account = ? AND t.file IS NOT NULL "
                                    "AND NOT EXISTS (SELECT 1 FROM statement_rows r "
                                    "WHERE r.file = t.file AND r.account = t.account "
                                    "AND r.date = t.date AND r.description = t.description "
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
    SQLite::Statement printed(db, "SELECT occurrence FROM statement_rows WHERE file = ? AND account = ? "
                                  "AND date = ? AND description = ? AND amount = ? ORDER BY occurrence");
    for (StoredPayment &p : read.payments) {
        if (!renumbered.contains(p.id))
            continue;
        // A file never numbered kept none of its rows.
        const std::optional<qint64> file = numbers.numberIfAny(p.fileHash);
        if (!file)
            continue;
        printed.bind(1, static_cast<int64_t>(*file));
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
                                     "WHERE account = ? AND file IS NULL");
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
    // Only payments whose record or id changed are written again.
    FileNumbers numbers(db);
    std::vector<PaymentWrittenAgain> rewritten;
    for (std::size_t i = 0; i < count; ++i) {
        const StoredPayment &p = now.payments[i];
        if (finalId.at(p.id) == p.id && occurrenceOf[i] == p.occurrence && keyOf[i]->fileHash == p.fileHash)
            continue;
        const StoredPayment &k = *keyOf[i];
        std::optional<qint64> match = recordOf[i] != 0 ? earlierById.at(recordOf[i])->match : std::nullopt;
        if (!match)
            match = p.match;
        rewritten.push_back({p.id, finalId.at(p.id), &k.date, &k.description, k.amount, occurrenceOf[i], match,
                             numbers.numberOf(k.fileHash), &k.payeeKey});
    }
    // Every row that stands for a payment it did not save, as the records
    // say: (row's fields, its payment's final id, whether it saves another).
    std::vector<RowStandingAgain> standing;
    standing.reserve(now.standing.size() + count);
    const auto standFor = [&](const std::string &date, const std::string &description, Pence amount,
                              qint64 occurrence, const std::string &fileHash, const std::string &row,
                              std::size_t group) {
        if (keyOf[group]->row == row)
            return; // the row saves its payment
        standing.push_back({&date, &description, amount, savingRows.contains(row) ? -occurrence : occurrence,
                            numbers.numberOf(fileHash), finalId.at(now.payments[group].id)});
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
    writeAccountAgain(db, account, rewritten, standing);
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
    const SavedFile saved = statementFileOf(db, hash);
    std::vector<CommitRow> rows;
    // A file never numbered kept none of its rows.
    const std::optional<qint64> file = FileNumbers(db).numberIfAny(utf8(hash));
    if (!file)
        return rows;
    SQLite::Statement query(db, "SELECT date, description, amount, occurrence FROM statement_rows "
                                "WHERE file = ? AND account = ? ORDER BY position, date, description");
    query.bind(1, static_cast<int64_t>(*file));
    query.bind(2, static_cast<int64_t>(account));
    while (query.executeStep())
        rows.push_back({account, textOf(query.getColumn(0)), textOf(query.getColumn(1)), query.getColumn(2).getInt64(),
                        query.getColumn(3).getInt64(), hash, saved.name, saved.originalPath, std::nullopt,
                        saved.dating});
    return rows;
}

} // namespace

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
    forgetAccountFilePayments(db, account);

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

} // namespace commit_detail
