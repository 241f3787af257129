#include "storage/row_saver.h"

#include "statements/pairing_order.h"
#include "storage/kept_rows.h"

#include <algorithm>

namespace commit_detail {

namespace {

// Pairing a file twice costs little below this many rows; a file of as
// many has this many of its rows looked up before it is paired.
constexpr std::size_t rowsSampledFirst = 1'000;
constexpr std::size_t rowsSampled = 32;

} // namespace

RowSaver::RowSaver(SQLite::Database &db, const std::vector<CommitRow> &rows, const std::vector<CommitAnchor> &anchors,
                   std::optional<QString> accountEnding, AccountKind kind, QHash<qint64, bool> matchable,
                   const std::map<QString, StatementPeriod> &periods, EarlierPayments *earlier)
    : m_state(db, rows), m_files(m_state, anchors, std::move(accountEnding), kind, periods),
      m_lookup(m_state, m_files), m_reader(m_state, m_files), m_writer(m_state, std::move(matchable), earlier),
      m_pairingAgain(earlier != nullptr)
{
}

CommitCounts RowSaver::counts() const
{
    CommitCounts counts = m_writer.counts();
    counts.pairedBeforeLookUp = m_pairedBeforeLookUp;
    counts.pairedAfterLookUp = m_pairedAfterLookUp;
    return counts;
}

void RowSaver::saveFile(const std::vector<int> &file)
{
    const QString &hash = m_state.rows[file.front()].fileHash;
    const std::string &fileHash = m_state.textFor(hash);
    if (!pairedWhileLookingUp(file, hash)) {
        const std::map<qint64, AccountRows> accounts = m_lookup.lookUpRows(file);
        const std::optional<StatementPeriod> period = m_files.printedPeriod(hash);
        for (const auto &[account, rows] : accounts) {
            if (rows.open || rows.keyElsewhere)
                pairAccount(account, rows, hash, period);
        }
    }
    m_writer.insertNewRows(file, fileHash);
}

// A new file's rows are mostly new: a file new to the records, of one
// account, is paired as if none of its rows were stored while they are
// looked up, beside the keeping of the commit's rows. Where the look-up
// finds none stored, the pairing had the input it would have had after it,
// and stands; else it is done again after the look-up, as for any file.
// A large file that repeats stored rows (a statement downloaded again under
// another name) would be paired twice: a few of its rows are looked up
// first, and one found stored is looked up before it is paired.
// False where the file is not paired so, and nothing was looked up.
bool RowSaver::pairedWhileLookingUp(const std::vector<int> &file, const QString &hash)
{
    const std::string &ownHash = m_state.textFor(hash);
    if (!m_lookUpWhilePairing || !m_state.kept || m_files.savedBefore(hash)
        || m_state.numbers.numberIfAny(ownHash))
        return false;
    const qint64 account = m_state.rows[file.front()].account;
    if (!std::all_of(file.begin(), file.end(), [&](int index) { return m_state.rows[index].account == account; }))
        return false;
    if (file.size() >= rowsSampledFirst && m_lookup.someStored(file, rowsSampled))
        return false;
    const AccountRows span = rowsOf(file);
    AccountPairing pairing = m_reader.read(account, span, ownHash);
    if (pairing.input.saved.empty())
        return false;
    // The rows' days widen the file's as the look-up would, before the
    // period it prints is weighed against them.
    const std::optional<StatementPeriod> period = spanFile(file);
    std::map<qint64, AccountRows> accounts;
    m_state.kept->besideNextPairing([&] { accounts = m_lookup.lookUpRows(file); });
    const PairingResult paired = m_reader.pair(pairing, account, span, hash, period);
    const auto rows = accounts.find(account);
    if (accounts.size() == 1 && rows != accounts.end() && rows->second.rows == span.rows
        && m_reader.pairedAsLookedUp(pairing, rows->second)) {
        keepPairing(account, rows->second, hash, pairing, paired);
        ++m_pairedBeforeLookUp;
        return true;
    }
    ++m_pairedAfterLookUp;
    for (const auto &[accountId, accountRows] : accounts) {
        if (accountRows.open || accountRows.keyElsewhere)
            pairAccount(accountId, accountRows, hash, period);
    }
    return true;
}

// The file's rows, as the look-up gives a file's rows of one account, and
// the days they span; nothing looked up.
AccountRows RowSaver::rowsOf(const std::vector<int> &file) const
{
    AccountRows rows;
    rows.rows.reserve(file.size());
    for (int index : file) {
        const CommitRow &row = m_state.rows[index];
        if (rows.rows.empty() || row.date < rows.first)
            rows.first = row.date;
        if (rows.rows.empty() || row.date > rows.last)
            rows.last = row.date;
        rows.rows.push_back(index);
    }
    return rows;
}

std::optional<StatementPeriod> RowSaver::spanFile(const std::vector<int> &file)
{
    for (int index : file)
        m_files.widenSpan(m_state.rows[index]);
    return m_files.printedPeriod(m_state.rows[file.front()].fileHash);
}

void RowSaver::standBeside(const std::vector<std::pair<int, qint64>> &pairs)
{
    for (const auto &[index, payment] : pairs) {
        const CommitRow &row = m_state.rows[index];
        m_state.descriptionFor(row.description);
        m_writer.keepPaired(row, m_state.textFor(row.fileHash), payment);
    }
    m_writer.insertPaired();
}

bool RowSaver::saveInPlaceOf(const std::vector<std::pair<int, qint64>> &pairs, const std::vector<const QString *> &days)
{
    std::vector<KeyTaken> moves;
    moves.reserve(pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const CommitRow &row = m_state.rows[pairs[p].first];
        moves.push_back({&row, pairs[p].second, *days[p] == row.date});
    }
    return m_writer.takeKeys(moves);
}

void RowSaver::saveAsNew(const std::vector<int> &rows)
{
    if (rows.empty())
        return;
    for (int index : rows)
        m_state.descriptionFor(m_state.rows[index].description);
    m_writer.insertNewRows(rows, m_state.textFor(m_state.rows[rows.front()].fileHash));
}

std::optional<std::vector<int>> RowSaver::pairBeside(const std::vector<int> &file,
                                                     const std::vector<CommitRow> &earlier,
                                                     const std::vector<int> &earlierRows, const QString &earlierHash)
{
    const QString &hash = m_state.rows[file.front()].fileHash;
    const qint64 account = m_state.rows[file.front()].account;
    const std::optional<StatementPeriod> period = spanFile(file);
    const AccountRows rows = rowsOf(file);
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
    AccountPairing pairing;
    pairing.input.saved.reserve(reached.size());
    const int earlierFile = m_reader.fileIndex(pairing, account, earlierHash);
    for (const int index : reached) {
        const CommitRow &row = earlier[std::size_t(index)];
        pairing.input.saved.push_back(
            {row.date, row.description, row.amount, earlierFile, index + 1, row.occurrence, true});
    }
    const PairingResult paired = m_reader.pair(pairing, account, rows, hash, period);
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

// Pairs the file's rows of one account with what other files saved for
// it on the days the rows span, and on the days just before and after,
// where a payment dated across the file's edge may lie.
void RowSaver::pairAccount(qint64 account, const AccountRows &rows, const QString &hash,
                           const std::optional<StatementPeriod> &period)
{
    const std::string &ownHash = m_state.textFor(hash);
    AccountPairing pairing = m_reader.read(account, rows, ownHash);
    if (pairing.input.saved.empty() && pairing.input.ownSaved.empty())
        return;
    const PairingResult paired = m_reader.pair(pairing, account, rows, hash, period);
    keepPairing(account, rows, hash, pairing, paired);
}

// Writes what the pairing of the file's rows of one account decided.
void RowSaver::keepPairing(qint64 account, const AccountRows &rows, const QString &hash,
                           const AccountPairing &pairing, const PairingResult &paired)
{
    const std::string &ownHash = m_state.textFor(hash);
    for (const PairingMove &move : paired.moves)
        m_writer.movePaired(account, pairing.input.saved, pairing.savedHashes, move);
    // Pairing again pairs the files in their order; else a saved file
    // may come after this one (exports by day of use, with no statement
    // near to tell their order).
    const std::vector<char> after =
        m_pairingAgain || !paired.moves.empty() ? std::vector<char>() : m_reader.filesAfter(pairing, hash);
    keepPartners(account, rows, ownHash, pairing, paired.partners, after);
}

// Each of the rows (of file `ownHash`) is marked saved or not by its
// partner (by row, an index among the pairing's saved payments, or
// newPayment); a row paired anew stands for its partner, or saves it in
// place of the row of a file `after` it.
void RowSaver::keepPartners(qint64 account, const AccountRows &rows, const std::string &ownHash,
                            const AccountPairing &pairing, const std::vector<int> &partners,
                            const std::vector<char> &after)
{
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        const int index = rows.rows[r];
        const bool saved = partners[r] != newPayment;
        // A row paired anew: not one an earlier import of this file
        // paired, nor one saving its payment already (which the pairing
        // sets against a row printed alike that stands for it).
        const bool fresh = !m_state.duplicate[index] || m_state.keyHolders.contains(index);
        // An exact repeat the pairing does not take is of a payment
        // another account's file saved: this row is saved beside it.
        if (m_state.duplicate[index] && !saved)
            m_state.keyTaken[index] = 1;
        m_state.duplicate[index] = saved;
        if (partners[r] < 0 || !fresh)
            continue;
        const PairingPayment &partner = pairing.input.saved[std::size_t(partners[r])];
        if (partner.file >= 0 && !after.empty() && after[std::size_t(partner.file)]
            && m_writer.saveInPlaceOfLater(account, m_state.rows[index], partner.payment, pairing.savedHashes, after))
            continue;
        m_writer.keepPaired(m_state.rows[index], ownHash, partner.payment);
    }
    m_writer.insertPaired();
}

} // namespace commit_detail
