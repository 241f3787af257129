#include "statements/earlier_records.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>

// A row's key within its file, as bytes: the file, day, text, amount and
// repeat number.
std::string rowKey(std::string_view fileHash, std::string_view date, std::string_view description, Pence amount,
                   qint64 occurrence)
{
    std::string key;
    key.reserve(fileHash.size() + date.size() + description.size() + 32);
    key.append(fileHash).push_back('\x1f');
    key.append(date).push_back('\x1f');
    key.append(description).push_back('\x1f');
    key.append(std::to_string(amount)).push_back('\x1f');
    key.append(std::to_string(occurrence));
    return key;
}

KeptRecords keptRecords(const AccountPayments &now, const AccountPayments &earlier)
{
    const std::size_t count = now.payments.size();
    KeptRecords kept;
    std::unordered_map<qint64, std::size_t> &nowById = kept.nowById;
    for (std::size_t i = 0; i < count; ++i)
        nowById.emplace(now.payments[i].id, i);
    // Every row's payment now.
    std::unordered_map<std::string, std::size_t> &groupOf = kept.groupOf;
    for (std::size_t i = 0; i < count; ++i)
        groupOf.emplace(now.payments[i].row, i);
    for (const StandingRow &r : now.standing)
        groupOf[r.row] = nowById.at(r.payment);
    // The earlier payments, and the rows that saved or stood for each.
    std::unordered_map<qint64, const StoredPayment *> earlierById;
    for (const StoredPayment &p : earlier.payments)
        earlierById.emplace(p.id, &p);
    // An earlier record's edges to the payments that may keep it: through
    // the row that saved it (rank 0), a row of its file printed alike but
    // for its repeat number (rank 1: a day's two payments of one text and
    // amount are told apart by nothing, and the pairing may take either),
    // or a row that stood beside it (rank 2).
    struct Edge {
        qint64 record;
        int rank;
    };
    std::vector<std::vector<Edge>> edges(count);
    std::unordered_map<std::string, std::vector<std::size_t>> alikeRows; // by file, day, text and amount
    const auto alikeRow = [](const std::string &file, const std::string &date, const std::string &description,
                             Pence amount) { return rowKey(file, date, description, amount, 0); };
    for (std::size_t i = 0; i < count; ++i) {
        const StoredPayment &p = now.payments[i];
        alikeRows[alikeRow(p.fileHash, p.date, p.description, p.amount)].push_back(i);
    }
    for (const StandingRow &r : now.standing)
        alikeRows[alikeRow(r.fileHash, r.date, r.description, r.amount)].push_back(nowById.at(r.payment));
    for (const StoredPayment &p : earlier.payments) {
        if (const auto g = groupOf.find(p.row); g != groupOf.end())
            edges[g->second].push_back({p.id, 0});
        if (const auto alike = alikeRows.find(alikeRow(p.fileHash, p.date, p.description, p.amount));
            alike != alikeRows.end()) {
            for (const std::size_t i : alike->second)
                edges[i].push_back({p.id, 1});
        }
    }
    // The files whose rows stand for one payment now, two by two: files of
    // one account. A row that stood beside an earlier record of a file
    // sharing no payment with its own now (the pairing has since shown the
    // two to be two accounts' files) gives its payment no claim to that
    // record, whose text and file are the other account's.
    std::set<std::pair<std::string, std::string>> together;
    {
        std::vector<std::vector<const std::string *>> filesOf(count);
        for (std::size_t i = 0; i < count; ++i)
            filesOf[i].push_back(&now.payments[i].fileHash);
        for (const StandingRow &r : now.standing)
            filesOf[nowById.at(r.payment)].push_back(&r.fileHash);
        for (const std::vector<const std::string *> &files : filesOf) {
            for (std::size_t a = 0; a < files.size(); ++a) {
                for (std::size_t b = a + 1; b < files.size(); ++b) {
                    if (*files[a] != *files[b])
                        together.insert(std::minmax(*files[a], *files[b]));
                }
            }
        }
    }
    for (const StandingRow &r : earlier.standing) {
        const auto g = groupOf.find(r.row);
        const auto record = earlierById.find(r.payment);
        if (g == groupOf.end() || record == earlierById.end())
            continue;
        const std::string &recordFile = record->second->fileHash;
        if (recordFile != r.fileHash && !together.contains(std::minmax(recordFile, r.fileHash)))
            continue;
        edges[g->second].push_back({r.payment, 2});
    }
    // Each record once, by its best edge; the best edges first.
    for (auto &e : edges) {
        std::sort(e.begin(), e.end(), [](const Edge &a, const Edge &b) { return std::tie(a.record, a.rank) < std::tie(b.record, b.rank); });
        e.erase(std::unique(e.begin(), e.end(), [](const Edge &a, const Edge &b) { return a.record == b.record; }), e.end());
        std::sort(e.begin(), e.end(), [](const Edge &a, const Edge &b) { return std::tie(a.rank, a.record) < std::tie(b.rank, b.record); });
    }
    std::vector<qint64> &recordOf = kept.recordOf; // the earlier record each payment takes; 0 for none
    recordOf.assign(count, 0);
    std::unordered_map<qint64, std::size_t> &takenBy = kept.takenBy;
    for (std::size_t i = 0; i < count; ++i) {
        if (earlierById.contains(now.payments[i].id)) {
            recordOf[i] = now.payments[i].id;
            takenBy[now.payments[i].id] = i;
        }
    }
    // Kuhn's augmenting paths, kept on a stack of their own: first through
    // the rows that saved the earlier payments (or rows alike) only, then
    // through the rows that stood beside them too, so that a record goes to
    // a payment another row of its own stands for only where that keeps one
    // more record.
    for (const bool strongOnly : {true, false}) {
        for (std::size_t start = 0; start < count; ++start) {
            if (recordOf[start] != 0 || edges[start].empty())
                continue;
            std::unordered_set<qint64> seen;
            std::vector<std::pair<std::size_t, std::size_t>> path; // (payment, edge tried next)
            path.push_back({start, 0});
            while (!path.empty()) {
                const std::size_t i = path.back().first;
                const std::size_t next = path.back().second++;
                if (next == edges[i].size() || (strongOnly && edges[i][next].rank == 2)) {
                    path.pop_back();
                    continue;
                }
                const qint64 o = edges[i][next].record;
                if (!seen.insert(o).second)
                    continue;
                const auto holder = takenBy.find(o);
                if (holder != takenBy.end()) {
                    path.push_back({holder->second, 0});
                    continue;
                }
                // Each payment on the path takes the record the next one held.
                qint64 record = o;
                for (auto step = path.rbegin(); step != path.rend(); ++step) {
                    const qint64 previous = recordOf[step->first];
                    recordOf[step->first] = record;
                    takenBy[record] = step->first;
                    record = previous;
                }
                break;
            }
        }
    }
    return kept;
}

StoredKeys storedKeys(const AccountPayments &now, const AccountPayments &earlier, const KeptRecords &kept,
                      const std::vector<StoredPayment> &withoutFile)
{
    const std::size_t count = now.payments.size();
    const std::vector<qint64> &recordOf = kept.recordOf;
    const std::unordered_map<std::string, std::size_t> &groupOf = kept.groupOf;
    std::unordered_map<qint64, const StoredPayment *> earlierById;
    for (const StoredPayment &p : earlier.payments)
        earlierById.emplace(p.id, &p);
    // The record a payment keeps lends it its id and the household's match,
    // and its whole key (file and repeat number too) only where the row that
    // saved it is the payment's still and is dated and worded alike.
    // Keys as bytes: day, text and amount, then the repeat number.
    const auto alikeKey = [](const std::string &date, const std::string &description, Pence amount) {
        return rowKey({}, date, description, amount, 0);
    };
    StoredKeys keys;
    std::vector<const StoredPayment *> &keyOf = keys.keyOf;
    keyOf.resize(count);
    std::vector<qint64> &occurrenceOf = keys.occurrenceOf;
    occurrenceOf.assign(count, 0);
    std::vector<std::string> alikeOf(count);
    for (std::size_t i = 0; i < count; ++i) {
        const StoredPayment &p = now.payments[i];
        keyOf[i] = &p;
        occurrenceOf[i] = p.rowOccurrence;
        alikeOf[i] = alikeKey(p.date, p.description, p.amount);
        if (recordOf[i] == 0)
            continue;
        const StoredPayment &e = *earlierById.at(recordOf[i]);
        const auto saver = groupOf.find(e.row);
        if (saver != groupOf.end() && saver->second == i && alikeKey(e.date, e.description, e.amount) == alikeOf[i]) {
            keyOf[i] = &e;
            occurrenceOf[i] = e.occurrence;
        }
    }
    // Payments of one day, text and amount keep their earlier keys all or
    // none: their repeat numbers count the rows of one file, and an earlier
    // key of another file's beside a row's own could be the key of a row
    // standing for another payment.
    std::unordered_map<std::string, bool> allKept; // by day, text and amount
    for (std::size_t i = 0; i < count; ++i) {
        const auto [all, fresh] = allKept.try_emplace(alikeOf[i], true);
        all->second = all->second && keyOf[i] != &now.payments[i];
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!allKept.at(alikeOf[i])) {
            keyOf[i] = &now.payments[i];
            occurrenceOf[i] = now.payments[i].rowOccurrence;
        }
    }
    // Whether payment i's earlier record was stored under key `key`.
    const auto heldBefore = [&](std::size_t i, const std::string &key) {
        if (recordOf[i] == 0)
            return false;
        const StoredPayment &e = *earlierById.at(recordOf[i]);
        return alikeKey(e.date, e.description, e.amount) + std::to_string(e.occurrence) == key;
    };
    std::unordered_set<std::string> withoutFileKeys; // the account's payments saved without a file keep their keys
    std::unordered_map<std::string, qint64> highestWithoutFile;
    for (const StoredPayment &other : withoutFile) {
        const std::string alike = alikeKey(other.date, other.description, other.amount);
        withoutFileKeys.insert(alike + std::to_string(other.occurrence));
        qint64 &top = highestWithoutFile[alike];
        top = std::max(top, other.occurrence);
    }
    for (bool again = true; again;) {
        again = false;
        std::unordered_map<std::string, std::vector<std::size_t>> holdersOf;
        std::unordered_map<std::string, qint64> highest = highestWithoutFile;
        for (std::size_t i = 0; i < count; ++i) {
            holdersOf[alikeOf[i] + std::to_string(occurrenceOf[i])].push_back(i);
            qint64 &top = highest[alikeOf[i]];
            top = std::max(top, occurrenceOf[i]);
        }
        for (const auto &held : holdersOf) {
            const std::string &key = held.first;
            const std::vector<std::size_t> &holders = held.second;
            const bool fixed = withoutFileKeys.contains(key);
            if (holders.size() < 2 && !fixed)
                continue;
            // Who keeps the key: none beside a payment saved without a
            // file; else the payment whose earlier record had it, else the
            // one stored under it now, else the first.
            std::optional<std::size_t> keeper;
            if (!fixed) {
                const auto heldBy = std::find_if(holders.begin(), holders.end(),
                                                 [&](std::size_t i) { return heldBefore(i, key); });
                const auto stored = std::find_if(holders.begin(), holders.end(), [&](std::size_t i) {
                    return now.payments[i].occurrence == occurrenceOf[i];
                });
                keeper = heldBy != holders.end() ? *heldBy : stored != holders.end() ? *stored : holders.front();
            }
            for (const std::size_t i : holders) {
                if (keeper == i)
                    continue;
                occurrenceOf[i] = ++highest[alikeOf[i]];
                again = true;
            }
        }
    }
    return keys;
}
