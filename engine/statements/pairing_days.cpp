// The pairing's setting up, and its pairing within each day: the file's
// days with their rows and saved payments, the groups of rows that stand
// for one payment, payees looked up once, a file's own repeats and exact
// repeats taken first, then like payees on one day, and once the account
// is decided, any payee of the same amount.

#include "statements/pairing_steps.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace pairing_detail {

// `payments`: the input's saved payments, in the order they are weighed.
Pairing::Pairing(const PairingInput &input, const std::vector<PairingPayment> &payments)
    : m_input(input), m_payments(payments), m_rowDay(input.rows), m_savedDay(payments),
      m_ownDays(fileDaysOf(input.file)), m_saved(input.rows.size(), 0),
      m_partner(input.rows.size(), newPayment), m_group(payments.size(), 0),
      m_pairedOf(input.savedFiles.size() + 1, 0), m_countOf(input.savedFiles.size() + 1, 0),
      m_apart(input.savedFiles.size() + 1, 0), m_partners(input.savedFiles.size())
{
    numberGroups();
    m_fileDays.reserve(input.savedFiles.size());
    for (const PairingFile &file : input.savedFiles)
        m_fileDays.push_back(fileDaysOf(file));
    // The file's days in order, each with its rows. A file's rows come
    // by day, mostly: they are copied to be sorted only where they do not.
    std::vector<qint64> unsorted;
    const bool sorted = m_rowDay.sorted();
    if (!sorted) {
        unsorted = m_rowDay.all();
        std::sort(unsorted.begin(), unsorted.end());
    }
    for (std::size_t r = 0; r < m_rowDay.size(); ++r) {
        const qint64 number = sorted ? m_rowDay[r] : unsorted[r];
        if (m_days.empty() || m_days.back().number != number)
            m_days.push_back({number, {}, {}});
    }
    if (!m_days.empty()) {
        m_rowsFirst = m_days.front().number;
        m_rowsLast = m_days.back().number;
    }
    // Lists by saved file are made at their size: a list of a hundred
    // thousand payments grown a step at a time is copied again and again.
    m_perFile.assign(input.savedFiles.size(), 0);
    for (int s = 0; s < int(payments.size()); ++s) {
        if (payments[std::size_t(s)].file >= 0)
            ++m_perFile[std::size_t(payments[std::size_t(s)].file)];
        m_savedAmounts.first = std::min(m_savedAmounts.first, payments[std::size_t(s)].amount);
        m_savedAmounts.second = std::max(m_savedAmounts.second, payments[std::size_t(s)].amount);
        m_savedDayRange.first = std::min(m_savedDayRange.first, m_savedDay[std::size_t(s)]);
        m_savedDayRange.second = std::max(m_savedDayRange.second, m_savedDay[std::size_t(s)]);
        // The days around the rows are there for pairing across days
        // only: the account is judged by the days the rows span.
        const qint64 day = m_savedDay[std::size_t(s)];
        if (!m_days.empty() && m_rowsFirst <= day && day <= m_rowsLast)
            ++m_countOf[fileSlot(s)];
    }
    placeByDay();
}

PairingResult Pairing::run()
{
    judgeTwoAccounts();
    takeOwnRepeats();
    for (const Day &day : m_days)
        takeExactRepeats(day);
    pairLikePayees();
    decideAccounts();
    if (std::any_of(m_oneAccount.begin(), m_oneAccount.end(), [](char one) { return one != 0; })) {
        // A like payee a few working days apart is stronger evidence
        // than an unlike one on the same day: one account's statement
        // of posting days beside its export of days of use puts another
        // payment of the price on the day. Both are weighed at once;
        // what is left of the day's payments of files that date a
        // payment alike, or whose days are not known, pairs last.
        releaseDatedApart();
        pairAcrossDays();
        for (const Day &day : m_days) {
            if (!day.saved.empty())
                pairLikestFirst(day, sameAmounts(day));
        }
    }
    return {std::move(m_partner), moves()};
}

// The rows that stand for one saved payment share its group, numbered
// in the order their first rows come.
void Pairing::numberGroups()
{
    // Payments are the records' row ids, mostly one close run of them:
    // a table by id then numbers them without hashing each.
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = std::numeric_limits<qint64>::min();
    for (const PairingPayment &payment : m_payments) {
        if (payment.payment != 0) {
            low = std::min(low, payment.payment);
            high = std::max(high, payment.payment);
        }
    }
    const bool close = low <= high && quint64(high - low) < 4 * quint64(m_payments.size()) + 1024;
    std::vector<int> byId(close ? std::size_t(high - low + 1) : 0, -1);
    std::unordered_map<qint64, int> byPayment;
    int count = 0;
    for (std::size_t s = 0; s < m_payments.size(); ++s) {
        const qint64 payment = m_payments[s].payment;
        if (payment == 0) {
            m_group[s] = count++;
            continue;
        }
        int &group = close ? byId[std::size_t(payment - low)] : byPayment.try_emplace(payment, -1).first->second;
        if (group < 0)
            group = count++;
        m_group[s] = group;
    }
    m_taken.assign(std::size_t(count), 0);
}

// Each day's rows and saved payments, each in one list of all days' in
// the days' order, counted first and then placed: a hundred thousand
// rows in a list of their own for each day grow them a step at a time.
void Pairing::placeByDay()
{
    std::vector<std::size_t> rowsFrom(m_days.size() + 1, 0);
    std::vector<std::size_t> savedFrom(m_days.size() + 1, 0);
    int hint = 0;
    for (std::size_t r = 0; r < m_rowDay.size(); ++r)
        ++rowsFrom[std::size_t(dayIndex(m_rowDay[r], hint)) + 1];
    for (std::size_t s = 0; s < m_savedDay.size(); ++s) {
        if (const int d = dayIndex(m_savedDay[s], hint); d >= 0)
            ++savedFrom[std::size_t(d) + 1];
    }
    std::partial_sum(rowsFrom.begin(), rowsFrom.end(), rowsFrom.begin());
    std::partial_sum(savedFrom.begin(), savedFrom.end(), savedFrom.begin());
    m_dayRows.resize(rowsFrom.back());
    m_daySaved.resize(savedFrom.back());
    std::vector<std::size_t> rowAt(rowsFrom.begin(), rowsFrom.end() - 1);
    std::vector<std::size_t> savedAt(savedFrom.begin(), savedFrom.end() - 1);
    for (int r = 0; r < int(m_rowDay.size()); ++r)
        m_dayRows[rowAt[std::size_t(dayIndex(m_rowDay[std::size_t(r)], hint))]++] = r;
    for (int s = 0; s < int(m_savedDay.size()); ++s) {
        if (const int d = dayIndex(m_savedDay[std::size_t(s)], hint); d >= 0)
            m_daySaved[savedAt[std::size_t(d)]++] = s;
    }
    for (std::size_t d = 0; d < m_days.size(); ++d) {
        m_days[d].rows = std::span<const int>(m_dayRows).subspan(rowsFrom[d], rowsFrom[d + 1] - rowsFrom[d]);
        m_days[d].saved = std::span<const int>(m_daySaved).subspan(savedFrom[d], savedFrom[d + 1] - savedFrom[d]);
    }
}

// dayIndex, trying first the day found last (`hint`): rows and saved
// payments come by day.
int Pairing::dayIndex(qint64 day, int &hint) const
{
    if (hint < int(m_days.size()) && m_days[std::size_t(hint)].number == day)
        return hint;
    const int found = dayIndex(day);
    if (found >= 0)
        hint = found;
    return found;
}

// The place among m_days of a day of the rows; -1 for another day.
int Pairing::dayIndex(qint64 day) const
{
    const auto found = std::lower_bound(m_days.begin(), m_days.end(), day,
                                        [](const Day &entry, qint64 d) { return entry.number < d; });
    return found != m_days.end() && found->number == day ? int(found - m_days.begin()) : -1;
}

const Payee &Pairing::payeeOf(const QString &description)
{
    KnownText &known = knownText(description);
    if (!known.payee) {
        const Payee &payee = m_payees.get(description, [this](const QString &text) {
            return Payee{payeeMarks(text), quint32(m_payeesByNumber.size()), postingTiming(text)};
        });
        if (payee.number == m_payeesByNumber.size())
            m_payeesByNumber.push_back(&payee);
        known.payee = &payee;
    }
    return *known.payee;
}

// The days of use a description prints.
const std::vector<PrintedDay> &Pairing::printedDaysOf(const QString &description)
{
    KnownText &known = knownText(description);
    if (!known.printed)
        known.printed = &m_printedDays.get(description, [](const QString &text) { return printedDays(text); });
    return *known.printed;
}

Pairing::KnownText &Pairing::knownText(const QString &text)
{
    if (m_knownTexts.empty())
        m_knownTexts.resize(std::size_t(1) << knownTextBits);
    const auto slot =
        std::size_t((quint64(quintptr(text.constData())) * 0x9E3779B97F4A7C15ULL) >> (64 - knownTextBits));
    KnownText &known = m_knownTexts[slot];
    if (known.data != text.constData() || known.size != text.size())
        known = {text.constData(), text.size(), nullptr, nullptr};
    return known;
}

// A row whose key another account's payment holds was saved by an
// earlier import of this file under another repeat number: a row of its
// day, description and amount is that payment again, one for one.
void Pairing::takeOwnRepeats()
{
    if (m_input.ownSaved.empty())
        return;
    std::unordered_map<QString, std::vector<int>, QStringHasher> open;
    for (int s = 0; s < int(m_input.ownSaved.size()); ++s) {
        const PairingPayment &payment = m_input.ownSaved[std::size_t(s)];
        open[ownKey(payment.date, payment.description, payment.amount)].push_back(s);
    }
    for (std::size_t r = 0; r < m_input.rows.size(); ++r) {
        const PairingRow &row = m_input.rows[r];
        if (row.exact && !keyOfAnotherAccount(row))
            continue;
        const auto found = open.find(ownKey(row.date, row.description, row.amount));
        if (found == open.end() || found->second.empty())
            continue;
        found->second.pop_back();
        m_saved[r] = 1;
        m_partner[r] = savedWithoutPartner;
    }
}

QString Pairing::ownKey(const QString &date, const QString &description, Pence amount)
{
    return date + QLatin1Char('|') + QString::number(amount) + QLatin1Char('|') + description;
}

// An exact repeat of another account's payment is this account's own.
bool Pairing::keyOfAnotherAccount(const PairingRow &row) const
{
    return row.exact && row.keyFile >= 0 && m_apart[std::size_t(row.keyFile)];
}

// A row found by its exact key stands for the saved payment it repeats,
// which no other row of the file may then stand for.
void Pairing::takeExactRepeats(const Day &day)
{
    for (int r : day.rows) {
        const PairingRow &row = m_input.rows[std::size_t(r)];
        if (!row.exact || keyOfAnotherAccount(row))
            continue;
        m_saved[std::size_t(r)] = 1;
        m_partner[std::size_t(r)] = savedWithoutPartner;
        for (int s : day.saved) {
            const PairingPayment &payment = m_payments[std::size_t(s)];
            if (!taken(s) && !m_apart[fileSlot(s)] && payment.amount == row.amount
                && payment.description == row.description) {
                take(r, s);
                break;
            }
        }
    }
}

void Pairing::pairLikePayees()
{
    m_keepSameDay = true;
    for (const Day &day : m_days) {
        if (!day.saved.empty())
            pairLikestFirst(day, likePayees(day));
    }
    m_keepSameDay = false;
}

// Whether the file and a saved payment's file date a payment apart: one
// is a statement of posting days, the other not, and the days of both
// are known.
bool Pairing::datedApart(int s) const
{
    const PairingFile &file = m_input.file;
    return !file.first.isEmpty() && !file.last.isEmpty() && spanned(s)
        && file.postingDays != fileOf(s).postingDays;
}

// A like payee on one day is evidence of one account, not of one
// payment, unless both files date their payments alike (both by the day
// of posting, or both by the day of use): a statement's day is the day a
// payment was posted, an export's may be the day it was used, and another
// payment of the price a day away may be its partner (a coffee a day,
// each posted the next). Once the account is decided, such pairs are
// weighed again with those across days, where one day still chooses
// before another. Between files dating alike a payment has one day in
// both: its pair on that day stands, and no chain of one price moves it
// to another day to pair one row more (two exports by day of use, each
// with a bakery's 3.40 every few days, pair each day with its own),
// unless a text prints a day of use other than that day.
void Pairing::releaseDatedApart()
{
    const PairingFile &file = m_input.file;
    for (std::size_t row = 0; row < m_saved.size(); ++row) {
        if (m_saved[row] != pairedOnItsDay)
            continue;
        m_saved[row] = 1;
        const int saved = m_partner[row];
        if (file.first.isEmpty() || file.last.isEmpty() || !spanned(saved)
            || (file.postingDays == fileOf(saved).postingDays && !printsAnotherDay(int(row), saved)))
            continue;
        m_saved[row] = 0;
        m_partner[row] = newPayment;
        taken(saved) = 0;
    }
}

// Whether the row's or the saved payment's text prints a day of use other
// than the day it is dated.
bool Pairing::printsAnotherDay(int row, int saved)
{
    const std::optional<QDate> rowUsed = rowUse(row);
    const std::optional<QDate> savedUsed = savedUse(saved);
    return (rowUsed && rowUsed->toJulianDay() != m_rowDay[std::size_t(row)])
        || (savedUsed && savedUsed->toJulianDay() != m_savedDay[std::size_t(saved)]);
}

// The day's saved payments (their places in the day's list) by amount,
// each amount's in their order: a busy day holds hundreds of payments,
// of which a row's amount picks a few.
std::vector<std::pair<Pence, int>> Pairing::byAmount(const Day &day) const
{
    std::vector<std::pair<Pence, int>> amounts;
    amounts.reserve(day.saved.size());
    for (int s = 0; s < int(day.saved.size()); ++s)
        amounts.emplace_back(m_payments[std::size_t(day.saved[std::size_t(s)])].amount, s);
    std::sort(amounts.begin(), amounts.end());
    return amounts;
}

// The places among `amounts` (byAmount) of the day's saved payments of
// `amount`.
std::span<const std::pair<Pence, int>> Pairing::ofAmount(const std::vector<std::pair<Pence, int>> &amounts,
                                                         Pence amount)
{
    const auto first = std::lower_bound(amounts.begin(), amounts.end(), amount,
                                        [](const std::pair<Pence, int> &entry, Pence a) { return entry.first < a; });
    const auto last = std::upper_bound(first, amounts.end(), amount,
                                       [](Pence a, const std::pair<Pence, int> &entry) { return a < entry.first; });
    return {first, last};
}

// Every open row of the day with every untaken saved payment of its
// amount to a like payee.
std::vector<Pair> Pairing::likePayees(const Day &day)
{
    std::vector<Pair> pairs;
    std::optional<std::vector<std::pair<Pence, int>>> amounts;
    for (int r = 0; r < int(day.rows.size()); ++r) {
        const PairingRow &row = m_input.rows[std::size_t(day.rows[std::size_t(r)])];
        if (m_saved[std::size_t(day.rows[std::size_t(r)])])
            continue;
        if (!amounts)
            amounts = byAmount(day);
        const Payee *payee = nullptr;
        for (const auto &[amount, s] : ofAmount(*amounts, row.amount)) {
            const int index = day.saved[std::size_t(s)];
            if (taken(index) || m_apart[fileSlot(index)])
                continue;
            if (!payee)
                payee = &rowPayee(day.rows[std::size_t(r)]);
            const int likeness = likenessOf(*payee, savedPayee(index));
            if (likeness > 0)
                pairs.push_back({likeness, r, s});
        }
    }
    return pairs;
}

// Every open row of the day with every untaken saved payment of its
// amount from a file of this account, whatever the payee: only a cheque
// of another number is another payment.
std::vector<Pair> Pairing::sameAmounts(const Day &day)
{
    std::vector<Pair> pairs;
    std::optional<std::vector<std::pair<Pence, int>>> amounts;
    for (int r = 0; r < int(day.rows.size()); ++r) {
        const PairingRow &row = m_input.rows[std::size_t(day.rows[std::size_t(r)])];
        if (m_saved[std::size_t(day.rows[std::size_t(r)])])
            continue;
        if (!amounts)
            amounts = byAmount(day);
        for (const auto &[amount, s] : ofAmount(*amounts, row.amount)) {
            const int index = day.saved[std::size_t(s)];
            if (taken(index) || !m_oneAccount[fileSlot(index)] || datedApart(index))
                continue;
            const Payee &a = rowPayee(day.rows[std::size_t(r)]);
            const Payee &b = savedPayee(index);
            if (a.marks.isCheque && b.marks.isCheque && !a.marks.cheque.isEmpty() && !b.marks.cheque.isEmpty()
                && a.marks.cheque != b.marks.cheque)
                continue;
            pairs.push_back({likenessOf(a, b), r, s});
        }
    }
    return pairs;
}

// The likest pairs first; among equals, rows and saved payments in their
// order. Each row and each saved payment pairs once.
void Pairing::pairLikestFirst(const Day &day, std::vector<Pair> pairs)
{
    std::sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) {
        return std::tie(b.likeness, a.row, a.saved) < std::tie(a.likeness, b.row, b.saved);
    });
    for (const Pair &pair : pairs) {
        const int row = day.rows[std::size_t(pair.row)];
        const int saved = day.saved[std::size_t(pair.saved)];
        if (m_saved[std::size_t(row)] || taken(saved))
            continue;
        take(row, saved);
    }
}

} // namespace pairing_detail
