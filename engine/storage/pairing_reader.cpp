#include "storage/pairing_reader.h"

#include "statements/pairing_order.h"
#include "storage/kept_rows.h"

#include <SQLiteCpp/Column.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    SpanReading reading{pairing, account, rows.keyTaken || rows.keyElsewhere,
                        m_state.numbers.numberIfAny(ownHash)};
    // Another format of the same days saves about as many payments as the
    // rows, and a third file stands as many rows beside them: room is made
    // for both at once. Only what is written of it takes memory.
    pairing.input.saved.reserve(2 * rows.rows.size());
    const std::string from = utf8(dayApart(rows.first, -maxPairingDaysApart));
    const std::string to = utf8(dayApart(rows.last, maxPairingDaysApart));
    m_span.bind(1, static_cast<int64_t>(account));
    m_span.bind(2, from);
    m_span.bind(3, to);
    m_pairedSpan.bind(1, static_cast<int64_t>(account));
    m_pairedSpan.bind(2, from);
    m_pairedSpan.bind(3, to);
    // Both come by day: they are taken as they come, each day's payments
    // before the rows standing beside them, straight into their places.
    bool payment = m_span.executeStep();
    bool row = m_pairedSpan.executeStep();
    while (payment || row) {
        if (payment
            && (!row || std::strcmp(m_span.getColumn(0).getText(), m_pairedSpan.getColumn(0).getText()) <= 0)) {
            addPayment(reading);
            payment = m_span.executeStep();
        } else {
            addPairedRow(reading);
            row = m_pairedSpan.executeStep();
        }
    }
    m_span.reset();
    m_pairedSpan.reset();
    reading.standing.resize(pairing.input.saved.size());
    numberFiles(reading);
    dropMovedRows(reading);
    return pairing;
}

// One of the account's payments on the rows' days and near them. This
// file's own, saved by an earlier import of it, are kept apart. The
// payments come by day and mostly from a few files: each day and file is
// converted once.
void PairingReader::addPayment(SpanReading &reading)
{
    PairingInput &input = reading.pairing.input;
    const SQLite::Column fileColumn = m_span.getColumn(3);
    int file = -1;
    bool own = false;
    if (!fileColumn.isNull()) {
        const qint64 number = fileColumn.getInt64();
        own = number == reading.ownNumber;
        // This file's own rows, saved by an earlier import of it, matter
        // only where another file holds a row's key.
        if (own && !reading.ownMatters)
            return;
        if (!own)
            file = reading.codeOf(number);
    }
    PairingPayment payment{reading.dateOf(m_span.getColumn(0)),
                           m_read.of(m_span.getColumn(1).getText()),
                           m_span.getColumn(2).getInt64(),
                           file,
                           m_span.getColumn(4).getInt64(),
                           m_span.getColumn(5).getInt64(),
                           true};
    (own ? input.ownSaved : input.saved).push_back(std::move(payment));
}

// One of the rows other files paired with the account's saved payments on
// the same days, each standing for its payment beside the row that saved
// it: a row of this file pairs with the payment by whichever tells it
// best. This file's own rows an earlier import paired are exact repeats
// now.
void PairingReader::addPairedRow(SpanReading &reading)
{
    const qint64 number = m_pairedSpan.getColumn(3).getInt64();
    if (number == reading.ownNumber)
        return;
    const int file = reading.codeOf(number);
    const qint64 occurrence = m_pairedSpan.getColumn(5).getInt64();
    std::vector<PairingPayment> &saved = reading.pairing.input.saved;
    if (occurrence < 0)
        reading.moved.push_back(saved.size());
    reading.standing.resize(saved.size() + 1);
    reading.standing.back() = true;
    saved.push_back({reading.dateOf(m_pairedSpan.getColumn(0)), m_read.of(m_pairedSpan.getColumn(1).getText()),
                     m_pairedSpan.getColumn(2).getInt64(), file, m_pairedSpan.getColumn(4).getInt64(),
                     std::abs(occurrence), occurrence < 0});
}

const QString &PairingReader::SpanReading::dateOf(const SQLite::Column &column)
{
    if (date.isNull() || date != QLatin1String(column.getText()))
        date = textOf(column);
    return date;
}

int PairingReader::SpanReading::codeOf(qint64 number)
{
    if (numbers.empty() || numbers[std::size_t(lastCode)] != number) {
        const auto found = std::find(numbers.begin(), numbers.end(), number);
        lastCode = int(found - numbers.begin());
        if (found == numbers.end())
            numbers.push_back(number);
    }
    return lastCode;
}

// The saved files read are numbered among the pairing's as the payments
// first met them, then the rows standing beside them.
void PairingReader::numberFiles(SpanReading &reading)
{
    std::vector<PairingPayment> &saved = reading.pairing.input.saved;
    std::vector<int> indexes(reading.numbers.size(), -1);
    for (const bool standing : {false, true}) {
        for (std::size_t place = 0; place < saved.size(); ++place) {
            const int code = saved[place].file;
            if (reading.standing[place] == standing && code >= 0 && indexes[std::size_t(code)] < 0)
                indexes[std::size_t(code)] = fileIndex(
                    reading.pairing, reading.account,
                    QString::fromStdString(m_state.numbers.hashOf(reading.numbers[std::size_t(code)])));
        }
    }
    for (PairingPayment &payment : saved) {
        if (payment.file >= 0)
            payment.file = indexes[std::size_t(payment.file)];
    }
}

// A row that saved its payment and moved to another comes twice: as its
// payment, and as the row standing for the other. Only the second holds.
void PairingReader::dropMovedRows(SpanReading &reading)
{
    if (reading.moved.empty())
        return;
    std::vector<PairingPayment> &saved = reading.pairing.input.saved;
    std::unordered_map<QString, std::vector<PairingPayment>, QStringHasher> moved; // by day, few
    for (const std::size_t place : reading.moved)
        moved[saved[place].date].push_back(saved[place]);
    const auto movedAway = [&](const PairingPayment &payment) {
        const auto day = moved.find(payment.date);
        return day != moved.end() && std::any_of(day->second.begin(), day->second.end(), [&](const PairingPayment &m) {
                   return m.file == payment.file && m.occurrence == payment.occurrence && m.amount == payment.amount
                       && m.description == payment.description;
               });
    };
    std::size_t kept = 0;
    for (std::size_t place = 0; place < saved.size(); ++place) {
        if (!reading.standing[place] && movedAway(saved[place]))
            continue;
        if (kept != place)
            saved[kept] = std::move(saved[place]);
        ++kept;
    }
    saved.resize(kept);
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

bool PairingReader::pairedAsLookedUp(const AccountPairing &pairing, const AccountRows &rows) const
{
    const std::vector<PairingRow> &paired = pairing.input.rows;
    if (paired.size() != rows.rows.size())
        return false;
    for (std::size_t r = 0; r < paired.size(); ++r) {
        const int index = rows.rows[r];
        if (paired[r].exact != (m_state.duplicate[index] != 0) || paired[r].keyFile != keyFile(pairing, index))
            return false;
    }
    return true;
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
