#include "storage/pair_beside_twin.h"

#include "storage/kept_rows.h"
#include "storage/row_saver.h"
#include "storage/statement_account.h"
#include "storage/statement_sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <utility>

namespace commit_detail {

namespace {

// A saved file's kept rows of the account, in the order keptRows gives
// them (`order`, indexes into `rows`), and once read (readTwinPayments),
// each with the payment of its key (0 where none holds it).
struct TwinRows {
    std::vector<CommitRow> rows;
    std::vector<qint64> payments;
    std::vector<int> order;
    std::vector<KeyBytes> keys; // the rows' keys, in their order
    ReadTexts texts;            // what the keys' texts lie in
};

TwinRows twinRowsOf(SQLite::Database &db, qint64 account, const QString &hash)
{
    const SavedFile saved = statementFileOf(db, hash);
    TwinRows twin;
    // A file never numbered kept none of its rows.
    const std::optional<qint64> file = FileNumbers(db).numberIfAny(utf8(hash));
    if (!file)
        return twin;
    std::vector<qint64> positions;
    std::vector<KeyBytes> &keys = twin.keys;
    {
        SQLite::Statement count(db, "SELECT count(*) FROM statement_rows WHERE file = ? AND account = ?");
        count.bind(1, static_cast<int64_t>(*file));
        count.bind(2, static_cast<int64_t>(account));
        count.executeStep();
        const auto rows = std::size_t(count.getColumn(0).getInt64());
        twin.rows.reserve(rows);
        positions.reserve(rows);
        keys.reserve(rows);
    }
    SQLite::Statement query(db, "SELECT date, description, amount, occurrence, position FROM statement_rows "
                                "WHERE file = ? AND account = ? ORDER BY date, description, amount, occurrence");
    query.bind(1, static_cast<int64_t>(*file));
    query.bind(2, static_cast<int64_t>(account));
    ReadTexts &texts = twin.texts;
    while (query.executeStep()) {
        const auto &date = texts.entryOf(query.getColumn(0).getText());
        const auto &description = texts.entryOf(query.getColumn(1).getText());
        const Pence amount = query.getColumn(2).getInt64();
        const qint64 occurrence = query.getColumn(3).getInt64();
        keys.push_back({account, date.first, description.first, amount, occurrence, twin.rows.size()});
        twin.rows.push_back({account, date.second, description.second, amount, occurrence, hash, saved.name,
                             saved.originalPath, std::nullopt, saved.dating});
        positions.push_back(query.getColumn(4).getInt64());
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

// The payment that holds each of the twin's keys. The rows come in their
// key's order, and the account's payments of the same days are read in that
// order too, through their key's index alone: walking the two side by side
// costs one pass over each rather than a lookup for each row.
void readTwinPayments(SQLite::Database &db, qint64 account, TwinRows &twin)
{
    std::vector<KeyBytes> &keys = twin.keys;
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
}

// The new file's rows as its payments, once for each key (a row that
// repeats another's key is the same payment sent again); none where a new
// row's key is a twin row's, whose payment the shortcut cannot tell apart.
std::optional<std::vector<int>> newPaymentsBesideTwin(const TwinRows &twin, const std::vector<CommitRow> &newRows)
{
    std::vector<int> newPayments;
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
    return newPayments;
}

} // namespace

bool storedBesideTwin(SQLite::Database &db, qint64 account, const NearTwin &near)
{
    SQLite::Statement others(db, "SELECT EXISTS (SELECT 1 FROM transactions WHERE account = ?1 AND date BETWEEN ?2 "
                                 "AND ?3 AND (file IS NULL OR file IS NOT ?4)) OR EXISTS (SELECT 1 FROM "
                                 "paired_rows WHERE account = ?1 AND date BETWEEN ?2 AND ?3)");
    others.bind(1, static_cast<int64_t>(account));
    others.bind(2, utf8(near.quietFrom));
    others.bind(3, utf8(near.quietTo));
    // A twin never numbered saved nothing: every saved payment is another's.
    if (const std::optional<qint64> twin = FileNumbers(db).numberIfAny(utf8(near.twin.hash)))
        others.bind(4, static_cast<int64_t>(*twin));
    else
        others.bind(4);
    others.executeStep();
    return others.getColumn(0).getInt64() != 0;
}

std::optional<CommitCounts> pairBesideItsTwin(SQLite::Database &db, qint64 account, const NearTwin &near,
                                              const std::vector<CommitRow> &rows,
                                              const std::vector<CommitAnchor> &anchors,
                                              const CommitAccount &commitAccount,
                                              const QHash<qint64, bool> &matchable, const QString &savedAt,
                                              const std::map<QString, StatementPeriod> &periods,
                                              RowsKeptBesidePairing &kept)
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
    if (const auto printed = periods.find(near.file.hash); printed != periods.end())
        period.insert(*printed);
    // The twin's rows as it sent them; the payment each saved is read while
    // they are paired.
    TwinRows twin = twinRowsOf(db, account, near.twin.hash);
    if (twin.rows.empty())
        return std::nullopt;
    const std::optional<std::vector<int>> besideTwin = newPaymentsBesideTwin(twin, newRows);
    if (!besideTwin)
        return std::nullopt;
    const std::vector<int> &newPayments = *besideTwin;

    db.exec("SAVEPOINT beside_twin");
    // Rows kept within the savepoint go with it.
    const bool keptBefore = !kept.pending();
    const auto giveUp = [&db, &kept, keptBefore] {
        db.exec("ROLLBACK TO beside_twin");
        db.exec("RELEASE beside_twin");
        if (!keptBefore)
            kept.forgetKept();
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

    const std::map<QString, StatementPeriod> twinPeriod{{near.twin.hash, StatementPeriod{near.twin.first, near.twin.last}}};
    const std::vector<CommitAnchor> noAnchors;
    RowSaver twinSaver(db, twin.rows, noAnchors, std::nullopt, AccountKind::Unknown, matchable, twinPeriod);
    twinSaver.keepRowsBesidePairing(kept);
    kept.besideNextPairing([&] { readTwinPayments(db, account, twin); });
    const std::optional<std::vector<int>> partners =
        twinSaver.pairBeside(twin.order, newRows, newPayments, near.file.hash);
    // Whatever no pairing was there to wait for.
    kept.doNow();
    // A twin's row whose key no payment holds is a payment saved otherwise.
    if (!partners || std::find(twin.payments.begin(), twin.payments.end(), 0) != twin.payments.end())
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
    // Nothing below gives up, so the savepoint ends here: while it is open
    // every page changed is kept aside in memory, and each many-row INSERT
    // would walk all of that again when it ends.
    db.exec("RELEASE beside_twin");
    twinSaver.standBeside(standing);
    std::vector<int> alone;
    for (const int index : newPayments) {
        if (!taken[std::size_t(index)])
            alone.push_back(index);
    }
    first.saveAsNew(alone);
    CommitCounts counts;
    counts.added = first.counts().added;
    counts.duplicates = qint64(newRows.size()) - counts.added;
    return counts;
}

} // namespace commit_detail
