#include "storage/row_saver.h"

#include "statements/account_evidence.h"
#include "statements/earlier_records.h"
#include "statements/pairing_order.h"
#include "statements/payee_key.h"

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace commit_detail {

namespace {

std::string insertSql(int rowCount)
{
    return batchInsertSql("INSERT INTO transactions(id, account, date, description, amount, occurrence, match, "
                          "file, payee_key) VALUES ",
                          "(?, ?, ?, ?, ?, ?, ?, ?, ?)", rowCount,
                          " ON CONFLICT(account, date, description, amount, occurrence) DO NOTHING");
}

PairingFile pairingFileOf(const FileAccount &account)
{
    PairingFile file;
    file.accountEnding = account.ending;
    file.kind = account.kind;
    return file;
}

} // namespace

RowSaver::RowSaver(SQLite::Database &db, const std::vector<CommitRow> &rows, const std::vector<CommitAnchor> &anchors,
                   std::optional<QString> accountEnding, AccountKind kind, QHash<qint64, bool> matchable,
                   const std::map<QString, StatementPeriod> &periods, EarlierPayments *earlier)
    : m_db(db), m_rows(rows), m_anchors(anchors), m_accountEnding(std::move(accountEnding)), m_kind(kind),
      m_matchable(std::move(matchable)), m_periods(periods), m_earlier(earlier),
      m_stored(db, "SELECT file FROM transactions WHERE account = ? AND date = ? AND description = ? "
                   "AND amount = ? AND occurrence = ?"),
      m_fileOfPayment(db, "SELECT file FROM transactions WHERE id = ?"),
      m_lastOccurrence(db, "SELECT max(occurrence) FROM transactions WHERE account = ? AND date = ? "
                           "AND description = ? AND amount = ?"),
      m_fullBatch(db, insertSql(insertBatchRows)),
      m_span(db, "SELECT date, description, amount, file, id, occurrence FROM transactions "
                 "WHERE account = ? AND date BETWEEN ? AND ? ORDER BY date, id"),
      m_pairedSpan(db, "SELECT date, description, amount, file, payment, occurrence FROM paired_rows "
                       "WHERE account = ? AND date BETWEEN ? AND ? ORDER BY date"),
      m_movePaired(db, "INSERT OR REPLACE INTO paired_rows(account, date, description, amount, occurrence, "
                       "file, payment) VALUES (?, ?, ?, ?, ?, ?, ?)"),
      m_pairedBefore(db, "SELECT 1 FROM paired_rows WHERE account = ? AND date = ? AND description = ? "
                         "AND amount = ? AND occurrence = ? AND file = ?"),
      m_fullPairedBatch(db, pairedInsertSql(insertBatchRows)),
      m_takeKey(db, "UPDATE OR IGNORE transactions SET description = ?, occurrence = ?, file = ?, "
                    "payee_key = ?, date = ? WHERE id = ?"),
      m_takeKeyOfDay(db, "UPDATE OR IGNORE transactions SET description = ?, occurrence = ?, file = ?, "
                         "payee_key = ? WHERE id = ? AND date = ?"),
      m_takeMatch(db, "UPDATE transactions SET match = ? WHERE id = ? AND match IS NULL"),
      m_ending(db, "SELECT account_ending, account_kind FROM statements WHERE file_hash = ?"),
      m_balances(db, "SELECT date, amount FROM balance_anchors WHERE account = ? AND file_hash = ?"),
      m_statementDays(db, "SELECT first_date, last_date, name FROM statements WHERE file_hash = ?"),
      m_rowsUpTo(db, "SELECT coalesce((SELECT rows_kept FROM statements WHERE file_hash = ?1), 1), "
                     "(SELECT coalesce(sum(amount), 0) FROM statement_rows "
                     "WHERE file = ?4 AND account = ?2 AND date <= ?3)"),
      m_numbers(db), m_duplicate(rows.size(), 0), m_keyTaken(rows.size(), 0)
{
    m_batch.reserve(insertBatchRows);
    for (const CommitRow &row : rows)
        m_committedFiles.insert(row.fileHash);
}

void RowSaver::saveFile(const std::vector<int> &file)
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

std::optional<StatementPeriod> RowSaver::spanFile(const std::vector<int> &file)
{
    for (int index : file)
        widenSpan(m_rows[index]);
    return printedPeriod(m_rows[file.front()].fileHash);
}

void RowSaver::standBeside(const std::vector<std::pair<int, qint64>> &pairs)
{
    for (const auto &[index, payment] : pairs) {
        const CommitRow &row = m_rows[index];
        descriptionFor(row.description);
        keepPaired(row, textFor(row.fileHash), payment);
    }
    insertPaired();
}

bool RowSaver::saveInPlaceOf(const std::vector<std::pair<int, qint64>> &pairs, const std::vector<const QString *> &days)
{
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const CommitRow &row = m_rows[pairs[p].first];
        if (!takeKey(row, pairs[p].second, *days[p] == row.date))
            return false;
    }
    return true;
}

void RowSaver::saveAsNew(const std::vector<int> &rows)
{
    if (rows.empty())
        return;
    for (int index : rows)
        descriptionFor(m_rows[index].description);
    insertNewRows(rows, textFor(m_rows[rows.front()].fileHash));
}

std::optional<std::vector<int>> RowSaver::pairBeside(const std::vector<int> &file,
                                                     const std::vector<CommitRow> &earlier,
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

const std::string &RowSaver::textFor(const QString &text)
{
    return m_texts.get(text, [](const QString &t) { return utf8(t); });
}

DescriptionText &RowSaver::descriptionFor(const QString &description)
{
    return m_descriptions.get(description,
                              [](const QString &text) { return DescriptionText{text, utf8(text), std::nullopt}; });
}

// The description with its payee key worked out.
DescriptionText &RowSaver::withPayeeKey(const QString &text)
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
bool RowSaver::takeKey(const CommitRow &row, qint64 payment, bool sameDay)
{
    const DescriptionText &description = withPayeeKey(row.description);
    SQLite::Statement &take = sameDay ? m_takeKeyOfDay : m_takeKey;
    take.bindNoCopy(1, description.utf8);
    take.bind(2, static_cast<int64_t>(row.occurrence));
    take.bind(3, static_cast<int64_t>(m_numbers.numberOf(textFor(row.fileHash))));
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
std::map<qint64, AccountRows> RowSaver::lookUpRows(const std::vector<int> &file)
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
std::vector<RowSaver::Holder> RowSaver::holdersOf(const std::vector<int> &file)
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

void RowSaver::storedTogether(qint64 account, const std::vector<int> &file, const std::vector<std::size_t> &places,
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
RowSaver::Holder RowSaver::holderOf(qint64 id, const CommitRow &row)
{
    m_fileOfPayment.bind(1, static_cast<int64_t>(id));
    Holder holder;
    if (m_fileOfPayment.executeStep())
        holder = holderIn(m_fileOfPayment.getColumn(0), row);
    m_fileOfPayment.reset();
    return holder;
}

// A stored payment's file, read from its column (the file's number).
RowSaver::Holder RowSaver::holderIn(const SQLite::Column &file, const CommitRow &row)
{
    Holder holder;
    if (file.isNull()) {
        holder.emplace();
        return holder;
    }
    // A re-import meets its own hash: compared as bytes, nothing converted.
    const std::string &hash = m_numbers.hashOf(file.getInt64());
    if (textFor(row.fileHash) == hash)
        holder.emplace(row.fileHash);
    else
        holder.emplace(QString::fromStdString(hash));
    return holder;
}

// The file that saved the row's key, when it is stored: its hash, or
// none for a payment saved without a file.
RowSaver::Holder RowSaver::storedBy(const CommitRow &row, const std::string &date, const DescriptionText &description)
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
bool RowSaver::pairedBefore(const CommitRow &row, const std::string &date, const DescriptionText &description)
{
    auto [known, fresh] = m_filesSavedBefore.try_emplace(row.fileHash, false);
    if (fresh) {
        m_statementDays.bind(1, textFor(row.fileHash));
        known->second = m_statementDays.executeStep();
        m_statementDays.reset();
    }
    if (!known->second)
        return false;
    // A file never numbered stood no row beside a payment.
    const std::optional<qint64> file = m_numbers.numberIfAny(textFor(row.fileHash));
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

// The ending and kind of a file's account: this commit's for its files,
// else what its statement keeps.
const FileAccount &RowSaver::accountOf(const QString &hash)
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
void RowSaver::widenSpan(const CommitRow &row)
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
std::optional<StatementPeriod> RowSaver::printedPeriod(const QString &hash)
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
void RowSaver::pairAccount(qint64 account, const AccountRows &rows, const QString &hash,
                           const std::optional<StatementPeriod> &period)
{
    PairingInput input;
    m_savedHashes.clear();
    const std::string &ownHash = textFor(hash);
    // The payments come by day and mostly from a few files: each day and
    // file is converted once.
    QString date;
    const std::optional<qint64> ownNumber = m_numbers.numberIfAny(ownHash);
    qint64 savedNumber = 0;
    int savedFile = -1;
    // Another format of the same days saves about as many payments.
    input.saved.reserve(rows.rows.size());
    m_span.bind(1, static_cast<int64_t>(account));
    m_span.bind(2, utf8(dayApart(rows.first, -maxPairingDaysApart)));
    m_span.bind(3, utf8(dayApart(rows.last, maxPairingDaysApart)));
    while (m_span.executeStep()) {
        const SQLite::Column fileColumn = m_span.getColumn(3);
        int file = -1;
        bool own = false;
        if (!fileColumn.isNull()) {
            const qint64 number = fileColumn.getInt64();
            own = number == ownNumber;
            // This file's own rows, saved by an earlier import of it,
            // matter only where another file holds a row's key.
            if (own && !rows.keyTaken && !rows.keyElsewhere)
                continue;
            if (own) {
                // Kept apart below.
            } else if (savedFile < 0 || savedNumber != number) {
                savedNumber = number;
                savedFile = fileIndex(input, account, QString::fromStdString(m_numbers.hashOf(number)));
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
std::vector<char> RowSaver::filesAfter(const PairingInput &input, const QString &hash)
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
bool RowSaver::rowsKept(const std::string &hash)
{
    SQLite::Statement kept(m_db, "SELECT rows_kept FROM statements WHERE file_hash = ?");
    kept.bindNoCopy(1, hash);
    return !kept.executeStep() || kept.getColumn(0).getInt64() != 0;
}

// The row saves `payment` in place of the row that saved it, where that
// row's file comes after the row's in the pairing order (`after`), the
// payment holds that row's own key and is dated or worded otherwise;
// that row then stands for it.
bool RowSaver::saveInPlaceOfLater(qint64 account, const CommitRow &row, qint64 payment, const std::vector<char> &after)
{
    SQLite::Statement saved(m_db, "SELECT t.date, t.description, t.amount, t.occurrence, t.file "
                                  "FROM transactions t JOIN statement_rows r ON r.file = t.file "
                                  "AND r.account = t.account AND r.date = t.date AND r.description = t.description "
                                  "AND r.amount = t.amount AND r.occurrence = t.occurrence WHERE t.id = ?");
    saved.bind(1, static_cast<int64_t>(payment));
    if (!saved.executeStep())
        return false;
    const qint64 savedNumber = saved.getColumn(4).getInt64();
    const std::string savedHash = m_numbers.hashOf(savedNumber);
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
    m_movePaired.bind(6, static_cast<int64_t>(savedNumber));
    m_movePaired.bind(7, static_cast<int64_t>(payment));
    m_movePaired.exec();
    m_movePaired.reset();
    return true;
}

// Pairs the file's rows of one account with the saved payments the
// input holds.
PairingResult RowSaver::pairInput(PairingInput &input, qint64 account, const AccountRows &rows, const QString &hash,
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
void RowSaver::addPairedRows(PairingInput &input, qint64 account, const AccountRows &rows, const std::string &ownHash)
{
    m_pairedSpan.bind(1, static_cast<int64_t>(account));
    m_pairedSpan.bind(2, utf8(dayApart(rows.first, -maxPairingDaysApart)));
    m_pairedSpan.bind(3, utf8(dayApart(rows.last, maxPairingDaysApart)));
    std::vector<PairingPayment> paired;
    // As the payments: each day and file converted once.
    QString date;
    const std::optional<qint64> ownNumber = m_numbers.numberIfAny(ownHash);
    qint64 pairedNumber = 0;
    int pairedFile = -1;
    while (m_pairedSpan.executeStep()) {
        const qint64 number = m_pairedSpan.getColumn(3).getInt64();
        if (number == ownNumber)
            continue;
        if (pairedFile < 0 || pairedNumber != number) {
            pairedNumber = number;
            pairedFile = fileIndex(input, account, QString::fromStdString(m_numbers.hashOf(number)));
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
void RowSaver::movePaired(qint64 account, const PairingInput &input, const PairingMove &move)
{
    const qint64 payment = input.saved[std::size_t(move.to)].payment;
    for (int index : move.saved) {
        const PairingPayment &row = input.saved[std::size_t(index)];
        m_movePaired.bind(1, static_cast<int64_t>(account));
        m_movePaired.bind(2, utf8(row.date));
        m_movePaired.bind(3, utf8(row.description));
        m_movePaired.bind(4, static_cast<int64_t>(row.amount));
        m_movePaired.bind(5, static_cast<int64_t>(row.savedIt ? -row.occurrence : row.occurrence));
        m_movePaired.bind(6, static_cast<int64_t>(m_numbers.numberOf(m_savedHashes[std::size_t(row.file)])));
        m_movePaired.bind(7, static_cast<int64_t>(payment));
        m_movePaired.exec();
        m_movePaired.reset();
    }
}

// A row that saved its payment and moved to another comes twice: as its
// payment, and as the row standing for the other. Only the second holds.
void RowSaver::dropMovedRows(PairingInput &input, const std::vector<PairingPayment> &paired)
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
void RowSaver::keepPaired(const CommitRow &row, const std::string &fileHash, qint64 payment)
{
    m_pairedBatch.push_back(
        {&row, &textFor(row.date), &descriptionFor(row.description).utf8, m_numbers.numberOf(fileHash), payment});
    if (m_pairedBatch.size() == std::size_t(insertBatchRows))
        insertPaired();
}

void RowSaver::insertPaired()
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
        insert.bind(column++, static_cast<int64_t>(paired.file));
        insert.bind(column++, static_cast<int64_t>(paired.payment));
    }
    insert.exec();
    insert.reset();
    m_pairedBatch.clear();
}

// The saved file whose payment holds the row's key, when another file's:
// its payment lies on the row's day, so that file is among the input's.
int RowSaver::keyFile(int index) const
{
    const auto holder = m_keyHolders.find(index);
    if (holder == m_keyHolders.end())
        return -1;
    const auto file = m_fileIndexes.find(holder->second);
    return file == m_fileIndexes.end() ? -1 : file->second;
}

// The index of a saved file among the input's files, its facts read the
// first time it is met.
int RowSaver::fileIndex(PairingInput &input, qint64 account, const QString &hash)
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
PairingFile RowSaver::fileFacts(qint64 account, const QString &hash)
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
void RowSaver::addOpening(PairingFile &facts, qint64 account, const QString &hash)
{
    if (facts.first.isEmpty() || facts.balances.empty())
        return;
    const DayBalance closing = *std::max_element(
        facts.balances.begin(), facts.balances.end(),
        [](const DayBalance &a, const DayBalance &b) { return a.date < b.date; });
    m_rowsUpTo.bind(1, utf8(hash));
    m_rowsUpTo.bind(2, static_cast<int64_t>(account));
    m_rowsUpTo.bind(3, utf8(closing.date));
    if (const std::optional<qint64> file = m_numbers.numberIfAny(utf8(hash)))
        m_rowsUpTo.bind(4, static_cast<int64_t>(*file));
    else
        m_rowsUpTo.bind(4);
    const bool kept = m_rowsUpTo.executeStep() && m_rowsUpTo.getColumn(0).getInt64() != 0;
    const Pence printed = kept ? m_rowsUpTo.getColumn(1).getInt64() : 0;
    m_rowsUpTo.reset();
    if (kept)
        facts.balances.push_back({dayApart(facts.first, -1), closing.balance - printed});
}

// The days the file covers: kept with its statement (its rows' days,
// widened by the period it printed), and for a file of this commit, those
// of its rows and period sent now.
void RowSaver::fileDays(PairingFile &facts, const QString &hash, const std::string &file)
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

void RowSaver::insertNewRows(const std::vector<int> &file, const std::string &fileHash)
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
void RowSaver::insertRenumbered(const CommitRow &row, const std::string &fileHash)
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
void RowSaver::insertBatch()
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
int RowSaver::bindNewRow(SQLite::Statement &insert, int column, const NewRow &pending)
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
    insert.bind(column++, static_cast<int64_t>(m_numbers.numberOf(*pending.fileHash)));
    insert.bindNoCopy(column++, *pending.description->payeeKey);
    return column;
}

} // namespace commit_detail
