#include "storage/row_lookup.h"

#include <SQLiteCpp/Column.h>

#include <algorithm>
#include <cstdint>

namespace commit_detail {

namespace {

PairingFile pairingFileOf(const FileAccount &account)
{
    PairingFile file;
    file.accountEnding = account.ending;
    file.kind = account.kind;
    return file;
}

} // namespace

RowLookup::RowLookup(RowSaveState &state, FileFacts &files)
    : m_state(state), m_files(files),
      m_stored(state.db, "SELECT file FROM transactions WHERE account = ? AND date = ? AND description = ? "
                         "AND amount = ? AND occurrence = ?"),
      m_fileOfPayment(state.db, "SELECT file FROM transactions WHERE id = ?"),
      m_pairedBefore(state.db, "SELECT 1 FROM paired_rows WHERE account = ? AND date = ? AND description = ? "
                               "AND amount = ? AND occurrence = ? AND file = ?")
{
}

// Marks the file's exact duplicates and sorts its rows by account. A
// row whose key a file of another account holds is no duplicate: it is
// that account's payment, and this one is saved under another number.
std::map<qint64, AccountRows> RowLookup::lookUpRows(const std::vector<int> &file)
{
    const std::vector<Holder> holders = holdersOf(file);
    std::map<qint64, AccountRows> accounts;
    for (std::size_t place = 0; place < file.size(); ++place) {
        const int index = file[place];
        const CommitRow &row = m_state.rows[index];
        const DescriptionText &description = m_state.descriptionFor(row.description);
        const std::string &date = m_state.textFor(row.date);
        const Holder &holder = holders[place];
        m_state.duplicate[index] = holder.has_value();
        AccountRows &rows = accounts[row.account];
        if (!(holder && (!*holder || **holder == row.fileHash)) && pairedBefore(row, date, description)) {
            // An earlier import of this file paired the row with another
            // file's payment.
            m_state.duplicate[index] = 1;
        } else if (holder && *holder && **holder != row.fileHash) {
            if (filesOfTwoAccounts(pairingFileOf(m_files.accountOf(row.fileHash)),
                                   pairingFileOf(m_files.accountOf(**holder)))) {
                m_state.duplicate[index] = 0;
                m_state.keyTaken[index] = 1;
                rows.keyTaken = true;
            } else {
                m_state.keyHolders.emplace(index, **holder);
                rows.keyElsewhere = true;
            }
        }
        if (rows.rows.empty() || row.date < rows.first)
            rows.first = row.date;
        if (rows.rows.empty() || row.date > rows.last)
            rows.last = row.date;
        rows.rows.push_back(index);
        rows.open = rows.open || !m_state.duplicate[index];
        m_files.widenSpan(row);
    }
    return accounts;
}

bool RowLookup::someStored(const std::vector<int> &file, std::size_t count)
{
    const std::size_t step = std::max<std::size_t>(1, file.size() / std::max<std::size_t>(1, count));
    for (std::size_t place = step / 2; place < file.size(); place += step) {
        const CommitRow &row = m_state.rows[file[place]];
        if (storedBy(row, m_state.textFor(row.date), m_state.descriptionFor(row.description)))
            return true;
    }
    return false;
}

// For each row of the file (by its place), the file that saved its
// key (storedBy). A file's many rows of one account are looked up
// together: the account's payments on the rows' days are read in the
// order of their key, through its index alone, beside the rows sorted
// alike, and only a row found so reads which file saved it. A few rows
// are looked up one by one.
std::vector<RowLookup::Holder> RowLookup::holdersOf(const std::vector<int> &file)
{
    std::vector<Holder> holders(file.size());
    std::map<qint64, std::vector<std::size_t>> places; // by account
    for (std::size_t place = 0; place < file.size(); ++place)
        places[m_state.rows[file[place]].account].push_back(place);
    for (const auto &[account, accountPlaces] : places) {
        if (accountPlaces.size() >= keysReadTogether) {
            storedTogether(account, file, accountPlaces, holders);
            continue;
        }
        for (const std::size_t place : accountPlaces) {
            const CommitRow &row = m_state.rows[file[place]];
            holders[place] = storedBy(row, m_state.textFor(row.date), m_state.descriptionFor(row.description));
        }
    }
    return holders;
}

void RowLookup::storedTogether(qint64 account, const std::vector<int> &file, const std::vector<std::size_t> &places,
                               std::vector<Holder> &holders)
{
    std::vector<KeyBytes> keys;
    keys.reserve(places.size());
    for (const std::size_t place : places) {
        const CommitRow &row = m_state.rows[file[place]];
        keys.push_back({account, m_state.textFor(row.date), m_state.descriptionFor(row.description).utf8, row.amount,
                        row.occurrence, place});
    }
    std::sort(keys.begin(), keys.end(), keyBefore);
    SQLite::Statement saved(m_state.db, "SELECT date, description, amount, occurrence, id FROM transactions "
                                        "WHERE account = ? AND date BETWEEN ? AND ? "
                                        "ORDER BY date, description, amount, occurrence");
    saved.bind(1, static_cast<int64_t>(account));
    saved.bindNoCopy(2, m_state.textFor(m_state.rows[file[keys.front().place]].date));
    saved.bindNoCopy(3, m_state.textFor(m_state.rows[file[keys.back().place]].date));
    matchKeys(
        saved, keys,
        [account](SQLite::Statement &query) {
            return KeyBytes{account, bytesOf(query.getColumn(0)), bytesOf(query.getColumn(1)),
                            query.getColumn(2).getInt64(), query.getColumn(3).getInt64(), 0};
        },
        [&](const KeyBytes &key) {
            holders[key.place] = holderOf(saved.getColumn(4).getInt64(), m_state.rows[file[key.place]]);
        });
}

// The file that saved payment `id`, as storedBy tells it for `row`.
RowLookup::Holder RowLookup::holderOf(qint64 id, const CommitRow &row)
{
    m_fileOfPayment.bind(1, static_cast<int64_t>(id));
    Holder holder;
    if (m_fileOfPayment.executeStep())
        holder = holderIn(m_fileOfPayment.getColumn(0), row);
    m_fileOfPayment.reset();
    return holder;
}

// A stored payment's file, read from its column (the file's number).
RowLookup::Holder RowLookup::holderIn(const SQLite::Column &file, const CommitRow &row)
{
    Holder holder;
    if (file.isNull()) {
        holder.emplace();
        return holder;
    }
    // A re-import meets its own hash: compared as bytes, nothing converted.
    const std::string &hash = m_state.numbers.hashOf(file.getInt64());
    if (m_state.textFor(row.fileHash) == hash)
        holder.emplace(row.fileHash);
    else
        holder.emplace(QString::fromStdString(hash));
    return holder;
}

// The file that saved the row's key, when it is stored: its hash, or
// none for a payment saved without a file.
RowLookup::Holder RowLookup::storedBy(const CommitRow &row, const std::string &date,
                                      const DescriptionText &description)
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
bool RowLookup::pairedBefore(const CommitRow &row, const std::string &date, const DescriptionText &description)
{
    if (!m_files.savedBefore(row.fileHash))
        return false;
    // A file never numbered stood no row beside a payment.
    const std::optional<qint64> file = m_state.numbers.numberIfAny(m_state.textFor(row.fileHash));
    if (!file)
        return false;
    m_pairedBefore.bind(1, static_cast<int64_t>(row.account));
    m_pairedBefore.bindNoCopy(2, date);
    m_pairedBefore.bindNoCopy(3, description.utf8);
    m_pairedBefore.bind(4, static_cast<int64_t>(row.amount));
    m_pairedBefore.bind(5, static_cast<int64_t>(row.occurrence));
    m_pairedBefore.bind(6, static_cast<int64_t>(*file));
    const bool paired = m_pairedBefore.executeStep();
    m_pairedBefore.reset();
    return paired;
}

} // namespace commit_detail
