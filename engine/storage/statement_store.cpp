#include "storage/statement_store.h"

#include "discovery/regular_payments.h"
#include "item_words.h"
#include "json_text.h"
#include "statements/pairing_order.h"
#include "statements/text_hash.h"
#include "storage/item_document.h"
#include "storage/kept_rows.h"
#include "storage/pair_again.h"
#include "storage/pair_beside_twin.h"
#include "storage/request_error.h"
#include "storage/row_saver.h"
#include "storage/statement_account.h"
#include "storage/statement_sql.h"
#include "storage/storage.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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
// files are read inside the commit's write, and paired in pair_again.h and
// pair_beside_twin.h.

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

// The account's saved files whose rows it kept, in the order they pair;
// empty when a file of the account was saved before rows were kept, and
// its files cannot be paired again.
std::optional<std::vector<FileOrder>> savedFilesOf(SQLite::Database &db, qint64 account)
{
    SQLite::Statement whole(db, "SELECT 1 FROM statements WHERE account = ? AND rows_kept = 0 LIMIT 1");
    whole.bind(1, static_cast<int64_t>(account));
    if (whole.executeStep())
        return std::nullopt;
    SQLite::Statement query(db, "SELECT s.file_hash, s.dates, s.first_date, s.last_date FROM statements s "
                                "WHERE s.rows_kept = 1 AND s.first_date IS NOT NULL AND s.last_date IS NOT NULL "
                                "AND EXISTS (SELECT 1 FROM statement_files f JOIN statement_rows r ON r.file = f.id "
                                "WHERE f.file_hash = s.file_hash AND r.account = ?)");
    query.bind(1, static_cast<int64_t>(account));
    std::vector<FileOrder> files;
    while (query.executeStep())
        files.push_back(fileOrder(textOf(query.getColumn(0)), datingOf(textOf(query.getColumn(1))), textOf(query.getColumn(2)),
                                  textOf(query.getColumn(3))));
    std::sort(files.begin(), files.end());
    return files;
}

// What the commit's write reads of an account with new files before they
// are paired (AccountPairingFacts). Read before the commit writes anything.
AccountPairingFacts pairingFactsOf(SQLite::Database &db, qint64 account, AccountFiles files)
{
    AccountPairingFacts facts;
    facts.files = std::move(files);
    if (std::optional<std::vector<FileOrder>> saved = savedFilesOf(db, account))
        facts.files.saved = std::move(*saved);
    else
        facts.savedRowsKept = false;
    if (const std::optional<NearTwin> twin = nearTwin(facts.files))
        facts.storedBesideTwin = storedBesideTwin(db, account, *twin);
    return facts;
}

// An account whose files are not paired in order with the rest of the
// commit: how, and its saved files.
struct PairedOtherwise {
    PairingChoice choice;
    std::vector<FileOrder> saved;
};

// The accounts of the commit's new files that are paired beside a twin or
// again (choosePairing).
std::map<qint64, PairedOtherwise> accountsPairedOtherwise(SQLite::Database &db, const FilesOfCommit &files,
                                                          PairingShortcuts shortcuts)
{
    std::map<qint64, PairedOtherwise> otherwise;
    for (auto &[account, accountFiles] : commitFilesByAccount(files)) {
        if (accountFiles.sent.empty())
            continue;
        AccountPairingFacts facts = pairingFactsOf(db, account, std::move(accountFiles));
        const PairingChoice choice = choosePairing(facts, shortcuts);
        if (choice.way != PairingChoice::InOrder)
            otherwise.emplace(account, PairedOtherwise{choice, std::move(facts.files.saved)});
    }
    return otherwise;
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
    RowsKeptBesidePairing kept(db, rows, files);
    // The accounts paired otherwise than with the rest of the commit: beside
    // a twin, or all their files again (also where pairing beside its twin
    // gives up).
    std::map<qint64, PairedOtherwise> otherwise = accountsPairedOtherwise(db, files, shortcuts);
    std::vector<CommitRow> rest;
    std::vector<CommitAnchor> restAnchors;
    const std::vector<CommitRow> *direct = &rows;
    const std::vector<CommitAnchor> *directAnchors = &anchors;
    if (!otherwise.empty()) {
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(rest),
                     [&](const CommitRow &row) { return !otherwise.contains(row.account); });
        std::copy_if(anchors.begin(), anchors.end(), std::back_inserter(restAnchors),
                     [&](const CommitAnchor &anchor) { return !otherwise.contains(anchor.account); });
        direct = &rest;
        directAnchors = &restAnchors;
    }
    CommitCounts counts;
    if (!direct->empty() || !directAnchors->empty()) {
        RowSaver saver(db, *direct, *directAnchors, account.ending, account.kind, matchable, periods);
        saver.keepRowsBesidePairing(kept);
        if (shortcuts == PairingShortcuts::Taken)
            saver.lookUpWhilePairing();
        for (const std::vector<int> &file : rowsByFile(*direct))
            saver.saveFile(file);
        upsertStatements(db, saver.spans(), savedAt);
        addAnchors(db, *directAnchors);
        counts = saver.counts();
    }
    for (auto &[accountId, paired] : otherwise) {
        if (paired.choice.way != PairingChoice::Beside)
            continue;
        const std::optional<CommitCounts> beside = pairBesideItsTwin(db, accountId, paired.choice.twin, rows,
                                                                      anchors, account, matchable, savedAt, periods,
                                                                      kept);
        if (!beside) {
            paired.choice.way = PairingChoice::Again;
            continue;
        }
        counts.added += beside->added;
        counts.duplicates += beside->duplicates;
    }
    // Pairing again reads every kept row of the account's files.
    kept.doNow();
    for (const auto &[accountId, paired] : otherwise) {
        if (paired.choice.way != PairingChoice::Again)
            continue;
        ++counts.pairedAgain;
        const CommitCounts again = pairAccountAgain(db, accountId, paired.saved, rows, anchors, files, account,
                                                    matchable, savedAt, periods);
        counts.added += again.added;
        counts.duplicates += again.duplicates;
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
