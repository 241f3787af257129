#include "storage/pairing_reader.h"

#include "statements/pairing_order.h"
#include "storage/kept_rows.h"

#include <SQLiteCpp/Column.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace commit_detail {

PairingReader::PairingReader(RowSaveState &state, FileFacts &files)
    : m_state(state), m_files(files),
      m_span(state.db, "SELECT date, description, amount, file, id, occurrence FROM transactions "
                       "WHERE account = ? AND date BETWEEN ? AND ? ORDER BY date, id"),
      m_pairedSpan(state.db, "SELECT date, description, amount, file, payment, occurrence FROM paired_rows "
                             "WHERE account = ? AND date BETWEEN ? AND ? ORDER BY date")
{
}

AccountPairing PairingReader::read(qint64 account, const AccountRows &rows, const std::string &ownHash)
{
    AccountPairing pairing;
    addPayments(pairing, account, rows, ownHash);
    addPairedRows(pairing, account, rows, ownHash);
    return pairing;
}

// The account's payments on the rows' days and near them. This file's
// own, saved by an earlier import of it, are kept apart.
void PairingReader::addPayments(AccountPairing &pairing, qint64 account, const AccountRows &rows,
                                const std::string &ownHash)
{
    PairingInput &input = pairing.input;
    // The payments come by day and mostly from a few files: each day and
    // file is converted once.
    QString date;
    const std::optional<qint64> ownNumber = m_state.numbers.numberIfAny(ownHash);
    qint64 savedNumber = 0;
    int savedFile = -1;
    // Another format of the same days saves about as many payments, and
    // the rows a third file stands beside them come after them here
    // (addPairedRows): room is made for both at once. Only what is written
    // of it takes memory.
    input.saved.reserve(2 * rows.rows.size());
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
                savedFile = fileIndex(pairing, account, QString::fromStdString(m_state.numbers.hashOf(number)));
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
}

// The rows other files paired with the account's saved payments on the
// same days, each standing for its payment beside the row that saved it:
// a row of this file pairs with the payment by whichever tells it best.
// This file's own rows an earlier import paired are exact repeats now.
void PairingReader::addPairedRows(AccountPairing &pairing, qint64 account, const AccountRows &rows,
                                  const std::string &ownHash)
{
    PairingInput &input = pairing.input;
    m_pairedSpan.bind(1, static_cast<int64_t>(account));
    m_pairedSpan.bind(2, utf8(dayApart(rows.first, -maxPairingDaysApart)));
    m_pairedSpan.bind(3, utf8(dayApart(rows.last, maxPairingDaysApart)));
    std::vector<PairingPayment> paired;
    // As the payments: each day and file converted once.
    QString date;
    const std::optional<qint64> ownNumber = m_state.numbers.numberIfAny(ownHash);
    qint64 pairedNumber = 0;
    int pairedFile = -1;
    while (m_pairedSpan.executeStep()) {
        const qint64 number = m_pairedSpan.getColumn(3).getInt64();
        if (number == ownNumber)
            continue;
        if (pairedFile < 0 || pairedNumber != number) {
            pairedNumber = number;
            pairedFile = fileIndex(pairing, account, QString::fromStdString(m_state.numbers.hashOf(number)));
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
    // Kept by day, as the payments that saved rows came, each day's
    // payments before its rows: merged from the back, in place, into the
    // room made for them.
    std::vector<PairingPayment> &saved = input.saved;
    const std::size_t payments = saved.size();
    saved.resize(payments + paired.size());
    auto payment = saved.begin() + std::ptrdiff_t(payments);
    auto to = saved.end();
    for (auto row = paired.end(); row != paired.begin();) {
        if (payment != saved.begin() && std::prev(row)->date < std::prev(payment)->date)
            *--to = std::move(*--payment);
        else
            *--to = std::move(*--row);
    }
}

// A row that saved its payment and moved to another comes twice: as its
// payment, and as the row standing for the other. Only the second holds.
void PairingReader::dropMovedRows(PairingInput &input, const std::vector<PairingPayment> &paired)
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

int PairingReader::fileIndex(AccountPairing &pairing, qint64 account, const QString &hash)
{
    const auto [found, fresh] = pairing.fileIndexes.try_emplace(hash, int(pairing.input.savedFiles.size()));
    if (fresh) {
        pairing.input.savedFiles.push_back(m_files.factsOf(account, hash));
        m_files.addOpening(pairing.input.savedFiles.back(), account, hash);
        pairing.savedHashes.push_back(utf8(hash));
    }
    return found->second;
}

PairingResult PairingReader::pair(AccountPairing &pairing, qint64 account, const AccountRows &rows,
                                  const QString &hash, const std::optional<StatementPeriod> &period)
{
    PairingInput &input = pairing.input;
    input.file = m_files.factsOf(account, hash);
    input.file.first = period ? period->first : rows.first;
    input.file.last = period ? period->last : rows.last;
    input.rows.reserve(rows.rows.size());
    for (int index : rows.rows) {
        const CommitRow &row = m_state.rows[index];
        input.rows.push_back(
            {row.date, row.description, row.amount, m_state.duplicate[index] != 0, keyFile(pairing, index)});
    }
    if (m_state.kept)
        return m_state.kept->whilePairing([&input] { return pairFile(input); });
    return pairFile(input);
}

// The saved file whose payment holds the row's key, when another file's:
// its payment lies on the row's day, so that file is among the input's.
int PairingReader::keyFile(const AccountPairing &pairing, int index) const
{
    const auto holder = m_state.keyHolders.find(index);
    if (holder == m_state.keyHolders.end())
        return -1;
    const auto file = pairing.fileIndexes.find(holder->second);
    return file == pairing.fileIndexes.end() ? -1 : file->second;
}

std::vector<char> PairingReader::filesAfter(const AccountPairing &pairing, const QString &hash)
{
    const PairingInput &input = pairing.input;
    std::vector<char> after(input.savedFiles.size(), 0);
    if (!m_files.rowsKept(m_state.textFor(hash)))
        return after;
    const FileOrder own{!input.file.postingDays, input.file.first, input.file.last, hash};
    for (std::size_t f = 0; f < after.size(); ++f) {
        const PairingFile &file = input.savedFiles[f];
        const std::string &savedHash = pairing.savedHashes[f];
        after[f] = own < FileOrder{!file.postingDays, file.first, file.last, QString::fromStdString(savedHash)}
            && m_files.rowsKept(savedHash);
    }
    return after;
}

} // namespace commit_detail
