#include "statements/statement_pairing.h"

#include "bank_days.h"
#include "statements/account_evidence.h"
#include "statements/day_of_use.h"
#include "statements/pairing_lists.h"
#include "statements/payee_key.h"
#include "statements/text_hash.h"

#include <QDate>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>

using namespace pairing_detail;

namespace {

// How far apart, in bank working days, one account's two files may date one
// payment. A card payment or a cash withdrawal posts the next working day,
// some merchants' a few days later, and a refund in one to five working
// days; weekends and bank holidays between them add nothing, so a card used
// on Christmas Eve and posted on the Monday after Boxing Day is one working
// day late.
constexpr int maxWorkingDaysApart = 5;
// Where the text prints the other file's date as its day of use, that is
// evidence enough to reach further: a payment held a day beyond the usual
// five working days.
constexpr int maxWorkingDaysApartWithPrintedDay = 6;
// The files' payments tell one account from two only on days at least this
// far inside both files, where every payment of one account has its partner
// in the other file whichever way each dates it.
constexpr int partnerReach = 7;
// Payments on each side, with a partner or without one, before the files'
// payments show one account or two: fewer is too thin to tell from a glitch
// of one file or a coincidence of two.
constexpr int minEvidence = 3;
// How many payments of each side, on the days well inside both files, and
// how many of them have no partner in the other file.
struct Partners {
    qint64 rows = 0;
    qint64 rowsAlone = 0;
    qint64 payments = 0;
    qint64 paymentsAlone = 0;

    // Most, and enough, on both sides have none: two accounts.
    bool mostlyAlone() const
    {
        return rowsAlone >= minEvidence && paymentsAlone >= minEvidence && 2 * rowsAlone > rows
            && 2 * paymentsAlone > payments;
    }

    // Three in four, and enough, on both sides have one: one account.
    bool mostlyPartnered() const
    {
        return rows - rowsAlone >= minEvidence && payments - paymentsAlone >= minEvidence && 4 * rowsAlone <= rows
            && 4 * paymentsAlone <= payments;
    }
};
// A row of the file paired with a saved payment of its day by a like payee
// (Pairing::m_saved), weighed again once the account is decided.
constexpr char pairedOnItsDay = 2;

// A group that holds no posting of the account's statements, and one whose
// postings are dated apart.
constexpr int noPosting = -1;
constexpr int mixedPostings = -2;

class Pairing {
public:
    // `payments`: the input's saved payments, in the order they are weighed.
    Pairing(const PairingInput &input, const std::vector<PairingPayment> &payments)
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

    PairingResult run()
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

private:
    static FileDays fileDaysOf(const PairingFile &file)
    {
        return {julianDayOf(file.first), julianDayOf(file.last)};
    }

    // The rows that stand for one saved payment share its group, numbered
    // in the order their first rows come.
    void numberGroups()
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
    void placeByDay()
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
    int dayIndex(qint64 day, int &hint) const
    {
        if (hint < int(m_days.size()) && m_days[std::size_t(hint)].number == day)
            return hint;
        const int found = dayIndex(day);
        if (found >= 0)
            hint = found;
        return found;
    }

    // The place among m_days of a day of the rows; -1 for another day.
    int dayIndex(qint64 day) const
    {
        const auto found = std::lower_bound(m_days.begin(), m_days.end(), day,
                                            [](const Day &entry, qint64 d) { return entry.number < d; });
        return found != m_days.end() && found->number == day ? int(found - m_days.begin()) : -1;
    }

    // Saved payments of an unknown file count as one file of their own.
    std::size_t fileSlot(int saved) const
    {
        const int file = m_payments[std::size_t(saved)].file;
        return file < 0 ? m_input.savedFiles.size() : std::size_t(file);
    }

    // Whether the payment a saved row stands for is taken by a row already.
    char &taken(int saved) { return m_taken[std::size_t(m_group[std::size_t(saved)])]; }

    const Payee &payeeOf(const QString &description)
    {
        KnownText &known = knownText(description);
        if (!known.payee) {
            const Payee &payee = m_payees.get(description, [this](const QString &text) {
                return Payee{payeeMarks(text), quint32(m_payeesByNumber.size())};
            });
            if (payee.number == m_payeesByNumber.size())
                m_payeesByNumber.push_back(&payee);
            known.payee = &payee;
        }
        return *known.payee;
    }

    // The days of use a description prints.
    const std::vector<PrintedDay> &printedDaysOf(const QString &description)
    {
        KnownText &known = knownText(description);
        if (!known.printed)
            known.printed = &m_printedDays.get(description, [](const QString &text) { return printedDays(text); });
        return *known.printed;
    }

    // A text looked up lately, by where its characters lie, with what the
    // maps by text gave for it. A large file's hundred thousand rows and
    // payments name a few hundred descriptions, each shared by the rows that
    // print it, and a slot of this small table is found without hashing the
    // text or walking a map's buckets. The maps keep every text it holds.
    struct KnownText {
        const QChar *data = nullptr;
        qsizetype size = -1;
        const Payee *payee = nullptr;
        const std::vector<PrintedDay> *printed = nullptr;
    };
    static constexpr int knownTextBits = 10;

    KnownText &knownText(const QString &text)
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

    // How alike two payees are, worked out once for each two descriptions:
    // a statement's rows name a few hundred payees, weighed again and again.
    int likenessOf(const Payee &a, const Payee &b)
    {
        if (!LikenessTable::keeps(a.number, b.number))
            return payeeLikeness(a.marks, b.marks);
        quint64 &entry = m_likeness.of(a.number, b.number);
        if (const std::optional<int> kept = LikenessTable::likenessIn(entry))
            return *kept;
        const int likeness = payeeLikeness(a.marks, b.marks);
        m_likeness.keep(entry, a.number, b.number, likeness);
        return likeness;
    }

    // Likeness by the two payees' numbers, in one table probed in place: it
    // is looked up for every pair weighed. An entry is one number holding
    // both payees' numbers and their likeness, so that the table of a large
    // file's pairs takes little memory; payees numbered beyond what it holds,
    // and a likeness beyond it, are worked out each time.
    class LikenessTable {
    public:
        static bool keeps(quint32 a, quint32 b) { return a <= numberBits && b <= numberBits; }

        // The entry for the two, empty (0) until kept.
        quint64 &of(quint32 a, quint32 b)
        {
            if (2 * (m_count + 1) > m_slots.size())
                grow();
            const quint64 pair = pairOf(a, b);
            std::size_t slot = place(pair);
            while (m_slots[slot] != 0 && (m_slots[slot] >> likenessWidth) != pair)
                slot = (slot + 1) & (m_slots.size() - 1);
            return m_slots[slot];
        }

        static std::optional<int> likenessIn(quint64 entry)
        {
            if (entry == 0)
                return std::nullopt;
            return int(entry & likenessBits) - 1;
        }

        void keep(quint64 &entry, quint32 a, quint32 b, int likeness)
        {
            if (likeness < 0 || quint64(likeness) >= likenessBits)
                return;
            entry = pairOf(a, b) << likenessWidth | quint64(likeness + 1);
            ++m_count;
        }

    private:
        static constexpr int likenessWidth = 16;
        static constexpr quint64 likenessBits = (quint64(1) << likenessWidth) - 1;
        static constexpr quint32 numberBits = (1U << 24) - 1;

        static quint64 pairOf(quint32 a, quint32 b) { return quint64(a) << 24 | b; }

        std::size_t place(quint64 pair) const
        {
            return std::size_t((pair * 0x9E3779B97F4A7C15ULL) >> 32) & (m_slots.size() - 1);
        }

        void grow()
        {
            std::vector<quint64> old = std::move(m_slots);
            m_slots.assign(old.empty() ? 1024 : 2 * old.size(), 0);
            for (const quint64 kept : old) {
                if (kept == 0)
                    continue;
                std::size_t slot = place(kept >> likenessWidth);
                while (m_slots[slot] != 0)
                    slot = (slot + 1) & (m_slots.size() - 1);
                m_slots[slot] = kept;
            }
        }

        std::vector<quint64> m_slots; // a power of two of them, at most half taken
        std::size_t m_count = 0;
    };

    // A row's or a saved payment's payee, looked up once: a payment is
    // weighed against every other of its amount within reach. Each is kept
    // as its payee's number, half the memory of a pointer to it.
    const Payee &rowPayee(int r) { return payeeAt(m_rowPayees, m_input.rows, r); }
    const Payee &savedPayee(int s) { return payeeAt(m_savedPayees, m_payments, s); }

    template <typename Described>
    const Payee &payeeAt(std::vector<quint32> &known, const std::vector<Described> &described, int index)
    {
        if (known.empty())
            known.resize(described.size(), 0);
        quint32 &number = known[std::size_t(index)]; // 0 until looked up, else the number + 1
        if (number != 0)
            return *m_payeesByNumber[number - 1];
        const Payee &payee = payeeOf(described[std::size_t(index)].description);
        number = payee.number + 1;
        return payee;
    }

    void take(int row, int saved)
    {
        m_saved[std::size_t(row)] = m_keepSameDay ? pairedOnItsDay : 1;
        m_partner[std::size_t(row)] = saved;
        taken(saved) = 1;
        if (!m_deciding)
            return;
        ++m_pairedOf[fileSlot(saved)];
    }

    // A row whose key another account's payment holds was saved by an
    // earlier import of this file under another repeat number: a row of its
    // day, description and amount is that payment again, one for one.
    void takeOwnRepeats()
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

    static QString ownKey(const QString &date, const QString &description, Pence amount)
    {
        return date + QLatin1Char('|') + QString::number(amount) + QLatin1Char('|') + description;
    }

    // An exact repeat of another account's payment is this account's own.
    bool keyOfAnotherAccount(const PairingRow &row) const
    {
        return row.exact && row.keyFile >= 0 && m_apart[std::size_t(row.keyFile)];
    }

    // A row found by its exact key stands for the saved payment it repeats,
    // which no other row of the file may then stand for.
    void takeExactRepeats(const Day &day)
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

    void pairLikePayees()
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
    bool datedApart(int s) const
    {
        const PairingFile &file = m_input.file;
        return !file.first.isEmpty() && !file.last.isEmpty() && spanned(s)
            && file.postingDays != fileOf(s).postingDays;
    }

    // A like payee on one day is evidence of one account, not of one
    // payment, unless both files are statements of posting days: a
    // statement's day is the day a payment was posted, an export's may be
    // the day it was used, and another payment of the price a day away may
    // be its partner (a coffee a day, each posted the next). Once the
    // account is decided, such pairs are weighed again with those across
    // days, where one day still chooses before another.
    void releaseDatedApart()
    {
        const PairingFile &file = m_input.file;
        for (std::size_t row = 0; row < m_saved.size(); ++row) {
            if (m_saved[row] != pairedOnItsDay)
                continue;
            m_saved[row] = 1;
            const int saved = m_partner[row];
            if (file.first.isEmpty() || file.last.isEmpty() || !spanned(saved)
                || (file.postingDays && fileOf(saved).postingDays))
                continue;
            m_saved[row] = 0;
            m_partner[row] = newPayment;
            taken(saved) = 0;
        }
    }

    // The best pairs first (betterFirst); each row and payment pairs once.
    static void sortBestFirst(std::vector<AcrossDays> &pairs)
    {
        AcrossDaysList list(0, 0); // its rows (moving postings) number below 0
        list.reserve(pairs.size());
        for (const AcrossDays &pair : pairs)
            list.push_back(pair);
        list.sortBestFirst();
        pairs = list.whole();
    }

    // The day's saved payments (their places in the day's list) by amount,
    // each amount's in their order: a busy day holds hundreds of payments,
    // of which a row's amount picks a few.
    std::vector<std::pair<Pence, int>> byAmount(const Day &day) const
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
    static std::span<const std::pair<Pence, int>> ofAmount(const std::vector<std::pair<Pence, int>> &amounts,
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
    std::vector<Pair> likePayees(const Day &day)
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
    std::vector<Pair> sameAmounts(const Day &day)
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
    void pairLikestFirst(const Day &day, std::vector<Pair> pairs)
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

    void decideAccounts()
    {
        m_deciding = false;
        const std::size_t files = m_input.savedFiles.size();
        m_oneAccount.assign(files + 1, 0);
        for (std::size_t f = 0; f <= files; ++f)
            m_oneAccount[f] = !m_apart[f] && (f < files ? oneAccount(m_input.savedFiles[f], f) : payeesAgree(f));
        // A saved file whose balance chains on to one of this account's is
        // of this account too: last month's statement beside this month's,
        // where the export shares only a day or two with last month's.
        for (bool more = true; more;) {
            more = false;
            for (std::size_t f = 0; f < files; ++f) {
                if (m_oneAccount[f] || m_apart[f])
                    continue;
                for (std::size_t g = 0; g < files && !m_oneAccount[f]; ++g) {
                    if (g != f && m_oneAccount[g] && (balancesChain(g, f) || balancesChain(f, g)))
                        m_oneAccount[f] = more = 1;
                }
            }
        }
    }

    // Whether saved file `later`, worked back from a closing balance it
    // printed over its own payments, reaches a closing balance saved file
    // `earlier` printed for a day before: the two are one account's
    // statements. Only where every payment of `later` between the two days
    // is among the saved payments.
    bool balancesChain(std::size_t later, std::size_t earlier)
    {
        const PairingFile &a = m_input.savedFiles[later];
        const PairingFile &b = m_input.savedFiles[earlier];
        if (a.first.isEmpty() || m_days.empty() || !a.postingDays || !b.postingDays)
            return false;
        const qint64 reachFirst = m_rowsFirst - maxPairingDaysApart;
        const qint64 reachLast = m_rowsLast + maxPairingDaysApart;
        for (const DayBalance &closing : a.balances) {
            const qint64 closingDay = dayNumber(closing.date);
            if (closing.balance == 0 || reachLast < closingDay)
                continue;
            for (const DayBalance &before : b.balances) {
                const qint64 beforeDay = dayNumber(before.date);
                if (before.balance == 0 || !(beforeDay < closingDay) || beforeDay < reachFirst
                    || beforeDay + 1 < dayNumber(a.first))
                    continue;
                Pence moved = 0;
                for (int s = 0; s < int(m_payments.size()); ++s) {
                    const qint64 day = m_savedDay[std::size_t(s)];
                    if (fileSlot(s) == later && beforeDay < day && day <= closingDay)
                        moved += m_payments[std::size_t(s)].amount;
                }
                if (closing.balance - moved == before.balance)
                    return true;
            }
        }
        return false;
    }

    bool oneAccount(const PairingFile &saved, std::size_t slot)
    {
        const PairingFile &file = m_input.file;
        if (file.accountEnding && saved.accountEnding)
            return *file.accountEnding == *saved.accountEnding;
        return balancesAgree(saved) || payeesAgree(slot) || m_partners[slot].mostlyPartnered()
            || payeesAgreeWithinReach(saved, slot);
    }

    // At least half of the saved file's payments on the days the rows span
    // pair by their payee on their day (a payment another saved file prints
    // too may have paired through that file's row), or with a row of their
    // amount to a like payee within a posting's reach, each row once: one
    // account's statement of posting days beside its export of days of use
    // dates most card payments apart, where a card statement beside the
    // current account shares almost none. Fewer than minEvidence tell nothing.
    // Payments outside the rows' days count where they pair: an export
    // ending on the 13th beside the statement posted from the 15th shares
    // no day, only the payments used before the one's end and posted after.
    bool payeesAgreeWithinReach(const PairingFile &saved, std::size_t slot)
    {
        if (saved.first.isEmpty() || saved.last.isEmpty() || m_days.empty())
            return false;
        std::unordered_map<Pence, std::vector<int>> open; // rows by amount, by day
        for (const Day &day : m_days) {
            for (int r : day.rows) {
                if (!m_saved[std::size_t(r)])
                    open[m_input.rows[std::size_t(r)].amount].push_back(r);
            }
        }
        std::vector<char> used(m_input.rows.size(), 0);
        qint64 near = 0;
        qint64 nearOutside = 0;
        for (int s = 0; s < int(m_payments.size()); ++s) {
            const PairingPayment &payment = m_payments[std::size_t(s)];
            if (fileSlot(s) != slot)
                continue;
            if (taken(s)) {
                ++near;
                continue;
            }
            const auto rows = open.find(payment.amount);
            if (rows == open.end())
                continue;
            const qint64 day = m_savedDay[std::size_t(s)];
            for (int r : rows->second) {
                if (used[std::size_t(r)])
                    continue;
                const qint64 rowDay = m_rowDay[std::size_t(r)];
                if (rowDay < day - maxPairingDaysApart)
                    continue;
                if (rowDay > day + maxPairingDaysApart)
                    break;
                if (postedBeforeUse(m_input.file, rowDay, saved, day)
                    || workingDaysApart(std::min(day, rowDay), std::max(day, rowDay)) > maxWorkingDaysApart
                    || likenessOf(rowPayee(r), savedPayee(s)) == 0)
                    continue;
                used[std::size_t(r)] = 1;
                ++near;
                if (day < m_rowsFirst || m_rowsLast < day)
                    ++nearOutside;
                break;
            }
        }
        return near >= minEvidence && 2 * near >= m_countOf[slot] + nearOutside;
    }

    // Whether payments of two files dated so (Julian days) would be posted
    // before the day of use: a statement of posting days dates a payment on
    // its day of use or after it, never before the day a file of days of
    // use gives it.
    static bool postedBeforeUse(const PairingFile &a, qint64 aDate, const PairingFile &b, qint64 bDate)
    {
        return (a.postingDays && !b.postingDays && aDate < bDate) || (b.postingDays && !a.postingDays && bDate < aDate);
    }

    bool balancesAgree(const PairingFile &saved)
    {
        for (const DayBalance &savedBalance : saved.balances) {
            if (savedBalance.balance == 0)
                continue; // an empty account's balance tells no account from another
            const qint64 day = dayNumber(savedBalance.date);
            for (const DayBalance &closing : m_input.file.balances) {
                if (sums().balanceAt(day, dayNumber(closing.date), closing.balance) == savedBalance.balance)
                    return true;
            }
        }
        return false;
    }

    // Before any pairing, which saved files are another account's: by what
    // they print (endings, kinds), else by their balances and payments.
    // Payments without a known file tell nothing of their account.
    void judgeTwoAccounts()
    {
        const PairingFile &file = m_input.file;
        for (std::size_t f = 0; f < m_input.savedFiles.size(); ++f) {
            const PairingFile &saved = m_input.savedFiles[f];
            if (filesOfTwoAccounts(file, saved)) {
                m_apart[f] = 1;
                continue;
            }
            // Endings that agree are one account, whatever else differs.
            if (file.accountEnding && saved.accountEnding)
                continue;
            if (alikeDatedFilesShowTwoAccounts(m_input, f)) {
                m_apart[f] = 1;
                continue;
            }
            m_partners[f] = partnersOf(saved, f);
            if (!balancesAgree(saved))
                m_apart[f] = balancesDisagree(saved, f) || m_partners[f].mostlyAlone()
                    || filesPrintOtherPayments(m_input, f, rowsByAmount(), savedByAmount(f));
        }
        spreadTwoAccounts();
    }

    // Two accounts shown between some files are two between the files of
    // each: a saved file whose payments are mostly those of a saved file
    // shown another account's is another account's too, and a saved file
    // shown another account than a saved file this file is shown one
    // account with is another account's. A card's statement shows itself
    // apart from the current account's statement of its month (each lacks
    // what the other posts on days both cover), while beside the current
    // account's export of a few of those days it may print only the gym,
    // the phone and a coffee both paid: whichever of the two files came
    // first, the export is the statement's account.
    void spreadTwoAccounts()
    {
        const std::size_t files = m_input.savedFiles.size();
        if (files < 2)
            return;
        // Each made the first time two files are weighed by it: most
        // commits weigh neither.
        std::optional<std::vector<std::vector<qint64>>> payments;
        std::optional<std::vector<DaysAndAmounts>> printed;
        const auto shared = [this, &payments](std::size_t x, std::size_t y) {
            if (!payments)
                payments = paymentsByFile();
            return mostlyShared((*payments)[x], (*payments)[y]);
        };
        const PairingFile &file = m_input.file;
        std::vector<char> withFile(files, 0); // shown one account with this file
        for (std::size_t f = 0; f < files; ++f) {
            const std::optional<QString> &ending = m_input.savedFiles[f].accountEnding;
            const bool endingsAgree = file.accountEnding && ending && *file.accountEnding == *ending;
            withFile[f] = !m_apart[f] && (endingsAgree || m_partners[f].mostlyPartnered());
        }
        for (bool more = true; more;) {
            more = false;
            for (std::size_t x = 0; x < files; ++x) {
                for (std::size_t y = 0; y < files && !m_apart[x]; ++y) {
                    if (y != x
                        && ((m_apart[y] && shared(x, y)) || (withFile[y] && savedFilesApart(x, y, printed))))
                        m_apart[x] = more = 1;
                }
            }
        }
    }

    // The payments each saved file's rows stand for, sorted, where another
    // row stands for one too (the commit paired them).
    std::vector<std::vector<qint64>> paymentsByFile() const
    {
        std::vector<std::vector<qint64>> payments(m_input.savedFiles.size());
        for (std::size_t f = 0; f < payments.size(); ++f)
            payments[f].reserve(m_perFile[f]);
        for (const PairingPayment &payment : m_payments) {
            if (payment.file >= 0 && payment.payment != 0)
                payments[std::size_t(payment.file)].push_back(payment.payment);
        }
        for (std::vector<qint64> &file : payments) {
            std::sort(file.begin(), file.end());
            file.erase(std::unique(file.begin(), file.end()), file.end());
        }
        return payments;
    }

    // A file's rows as their Julian days and amounts, sorted.
    using DaysAndAmounts = std::vector<std::pair<qint64, Pence>>;

    // Each saved statement of posting days' rows; none for other files.
    std::vector<DaysAndAmounts> printedByFile() const
    {
        std::vector<DaysAndAmounts> printed(m_input.savedFiles.size());
        for (std::size_t f = 0; f < printed.size(); ++f) {
            if (m_input.savedFiles[f].postingDays)
                printed[f].reserve(m_perFile[f]);
        }
        for (std::size_t s = 0; s < m_payments.size(); ++s) {
            const int f = m_payments[s].file;
            if (f >= 0 && m_input.savedFiles[std::size_t(f)].postingDays)
                printed[std::size_t(f)].emplace_back(m_savedDay[s], m_payments[s].amount);
        }
        for (DaysAndAmounts &rows : printed)
            std::sort(rows.begin(), rows.end());
        return printed;
    }

    // Most of the payments the smaller of two files' rows stand for, at
    // least minEvidence, the other's rows stand for too: one account's
    // statement and export, whichever saved them.
    static bool mostlyShared(const std::vector<qint64> &a, const std::vector<qint64> &b)
    {
        std::vector<qint64> both;
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
        const auto smaller = qint64(std::min(a.size(), b.size()));
        return qint64(both.size()) >= minEvidence && 2 * qint64(both.size()) > smaller;
    }

    // Two saved statements of posting days shown two accounts as this file
    // is held to one (alikeDatedFilesShowTwoAccounts): on a day both cover,
    // near this file's rows, one prints a payment the other does not.
    bool savedFilesApart(std::size_t x, std::size_t y, std::optional<std::vector<DaysAndAmounts>> &printed) const
    {
        const PairingFile &a = m_input.savedFiles[x];
        const PairingFile &b = m_input.savedFiles[y];
        if (!a.postingDays || !b.postingDays || a.first.isEmpty() || a.last.isEmpty() || b.first.isEmpty()
            || b.last.isEmpty() || m_days.empty())
            return false;
        const qint64 from = std::max({dayNumber(a.first), dayNumber(b.first), m_rowsFirst - maxPairingDaysApart});
        const qint64 to = std::min({dayNumber(a.last), dayNumber(b.last), m_rowsLast + maxPairingDaysApart});
        if (to < from)
            return false;
        if (!printed)
            printed = printedByFile();
        const auto days = [from, to](const DaysAndAmounts &rows) {
            const auto byDay = [](const std::pair<qint64, Pence> &row, qint64 day) { return row.first < day; };
            const auto first = std::lower_bound(rows.begin(), rows.end(), from, byDay);
            return std::span<const std::pair<qint64, Pence>>(first, std::lower_bound(first, rows.end(), to + 1, byDay));
        };
        const auto xDays = days((*printed)[x]);
        const auto yDays = days((*printed)[y]);
        return !std::equal(xDays.begin(), xDays.end(), yDays.begin(), yDays.end());
    }

    // A balance the saved file printed for the end of a day that this
    // file's balance that day, worked back from its closing, misses by more
    // than the payments either file dates within reach of the day: those
    // are all one account's two files could date on either side of it.
    bool balancesDisagree(const PairingFile &saved, std::size_t f)
    {
        const PairingFile &file = m_input.file;
        if (file.first.isEmpty() || saved.first.isEmpty())
            return false;
        const qint64 earliest = std::max(dayNumber(file.first), dayNumber(saved.first)) + partnerReach;
        for (const DayBalance &savedBalance : saved.balances) {
            if (savedBalance.balance == 0)
                continue;
            const qint64 day = dayNumber(savedBalance.date);
            if (day < earliest)
                continue; // a payment dated before either file could explain it
            for (const DayBalance &closing : file.balances) {
                const std::optional<Pence> balance = sums().balanceAt(day, dayNumber(closing.date), closing.balance);
                if (balance && std::abs(*balance - savedBalance.balance) > movableAround(day, f))
                    return true;
            }
        }
        // And the other way: the saved file's balance at the end of a day
        // this file closed on. An export closing mid-month beside the
        // month's statement gives its balance for a day inside the
        // statement, which the statement's opening and payments tell.
        for (const DayBalance &closing : file.balances) {
            const qint64 day = dayNumber(closing.date);
            if (closing.balance == 0 || day < earliest)
                continue;
            const std::optional<Pence> balance = savedBalanceAt(f, day);
            if (balance && *balance != 0 && std::abs(*balance - closing.balance) > movableAround(day, f))
                return true;
        }
        return false;
    }

    // What every payment either file dates within reach of a day could
    // move between the two files' balances that day.
    Pence movableAround(qint64 day, std::size_t f)
    {
        Pence movable = 0;
        for (const std::vector<DatedAmount> *days : {&rowDays(), &savedDays(f)}) {
            for (const DatedAmount &paid : within(*days, day - partnerReach, day + partnerReach))
                movable += std::abs(paid.amount);
        }
        return movable;
    }

    // A saved file's balance at the end of `day`, a day it covers (or the
    // day before its first): from a balance it gave (its closing, or its
    // opening) and its payments between the two, where every one of those
    // is among the saved payments (near this file's rows); none otherwise.
    std::optional<Pence> savedBalanceAt(std::size_t f, qint64 day)
    {
        const PairingFile &saved = m_input.savedFiles[f];
        if (m_days.empty() || saved.first.isEmpty() || saved.last.isEmpty() || day + 1 < dayNumber(saved.first)
            || dayNumber(saved.last) < day)
            return std::nullopt;
        const qint64 knownFirst = m_rowsFirst - maxPairingDaysApart;
        const qint64 knownLast = m_rowsLast + maxPairingDaysApart;
        for (const DayBalance &given : saved.balances) {
            const qint64 at = dayNumber(given.date);
            const qint64 from = std::min(at, day);
            const qint64 to = std::max(at, day);
            if (from + 1 < knownFirst || knownLast < to)
                continue;
            Pence between = 0;
            for (const DatedAmount &paid : within(savedDays(f), from + 1, to))
                between += paid.amount;
            return at <= day ? given.balance + between : given.balance - between;
        }
        return std::nullopt;
    }

    // On the days at least `partnerReach` inside both files, the saved
    // file's payments and this file's rows, and which of them have no
    // partner: a payment of their amount in the other file within
    // `partnerReach` days, each partner taken once. Only payments within
    // reach of those days are weighed.
    Partners partnersOf(const PairingFile &saved, std::size_t f)
    {
        const PairingFile &file = m_input.file;
        Partners partners;
        if (file.first.isEmpty() || file.last.isEmpty() || saved.first.isEmpty() || saved.last.isEmpty())
            return partners;
        const qint64 from = std::max(dayNumber(file.first), dayNumber(saved.first)) + partnerReach;
        const qint64 to = std::min(dayNumber(file.last), dayNumber(saved.last)) - partnerReach;
        if (from > to)
            return partners;
        // Each list is walked in place, passing over what lies out of reach:
        // a copy of a hundred thousand payments costs more than the walk.
        const auto near = [from, to](const DatedAmount &paid) {
            return from - partnerReach <= paid.day && paid.day <= to + partnerReach;
        };
        const auto nextNear = [&near](const std::vector<DatedAmount> &byAmount, std::size_t at) {
            while (at < byAmount.size() && !near(byAmount[at]))
                ++at;
            return at;
        };
        const std::vector<DatedAmount> &own = rowsByAmount();
        const std::vector<DatedAmount> &other = savedByAmount(f);
        const auto alone = [from, to](const DatedAmount &paid, qint64 &count, qint64 &without) {
            if (from <= paid.day && paid.day <= to) {
                ++count;
                ++without;
            }
        };
        const auto inside = [from, to](const DatedAmount &paid) { return from <= paid.day && paid.day <= to; };
        // Both sorted by amount, then day: pairing each with the earliest of
        // its amount in reach pairs as many as any choice could.
        std::size_t o = nextNear(own, 0);
        std::size_t s = nextNear(other, 0);
        while (o < own.size() && s < other.size()) {
            const DatedAmount &a = own[o];
            const DatedAmount &b = other[s];
            if (std::tie(b.amount, b.day) < std::make_tuple(a.amount, a.day - partnerReach)) {
                alone(b, partners.payments, partners.paymentsAlone);
                s = nextNear(other, s + 1);
            } else if (std::tie(a.amount, a.day) < std::make_tuple(b.amount, b.day - partnerReach)) {
                alone(a, partners.rows, partners.rowsAlone);
                o = nextNear(own, o + 1);
            } else {
                partners.rows += inside(a);
                partners.payments += inside(b);
                o = nextNear(own, o + 1);
                s = nextNear(other, s + 1);
            }
        }
        for (; o < own.size(); o = nextNear(own, o + 1))
            alone(own[o], partners.rows, partners.rowsAlone);
        for (; s < other.size(); s = nextNear(other, s + 1))
            alone(other[s], partners.payments, partners.paymentsAlone);
        return partners;
    }

    // The days and amounts of this file's rows, and of each saved file's
    // payments, by day: made once, when a file's payments are first weighed.
    const std::vector<DatedAmount> &rowDays()
    {
        if (!m_rowDays) {
            m_rowDays.emplace();
            m_rowDays->reserve(m_input.rows.size());
            for (const Day &day : m_days) {
                for (int r : day.rows)
                    m_rowDays->push_back({m_input.rows[std::size_t(r)].amount, day.number});
            }
        }
        return *m_rowDays;
    }

    const std::vector<DatedAmount> &savedDays(std::size_t f)
    {
        if (!m_savedDays) {
            m_savedDays.emplace(m_input.savedFiles.size());
            for (std::size_t f = 0; f < m_perFile.size(); ++f)
                (*m_savedDays)[f].reserve(m_perFile[f]);
            for (std::size_t s = 0; s < m_payments.size(); ++s) {
                const PairingPayment &payment = m_payments[s];
                if (payment.file >= 0)
                    (*m_savedDays)[std::size_t(payment.file)].push_back({payment.amount, m_savedDay[s]});
            }
            const auto byDay = [](const DatedAmount &a, const DatedAmount &b) { return a.day < b.day; };
            for (std::vector<DatedAmount> &days : *m_savedDays) {
                if (!std::is_sorted(days.begin(), days.end(), byDay))
                    std::sort(days.begin(), days.end(), byDay);
            }
        }
        return (*m_savedDays)[f];
    }

    // This file's rows, and each saved file's payments, by amount, then
    // day: made once, when a file's payments are first weighed.
    const std::vector<DatedAmount> &rowsByAmount()
    {
        if (!m_rowsByAmount) {
            m_rowsByAmount.emplace();
            m_rowsByAmount->reserve(m_input.rows.size());
            for (std::size_t r = 0; r < m_input.rows.size(); ++r)
                m_rowsByAmount->push_back({m_input.rows[r].amount, m_rowDay[r]});
            std::sort(m_rowsByAmount->begin(), m_rowsByAmount->end());
        }
        return *m_rowsByAmount;
    }

    const std::vector<DatedAmount> &savedByAmount(std::size_t f)
    {
        if (!m_savedByAmount) {
            m_savedByAmount.emplace(m_input.savedFiles.size());
            for (std::size_t f = 0; f < m_perFile.size(); ++f)
                (*m_savedByAmount)[f].reserve(m_perFile[f]);
            for (std::size_t s = 0; s < m_payments.size(); ++s) {
                const PairingPayment &payment = m_payments[s];
                if (payment.file >= 0)
                    (*m_savedByAmount)[std::size_t(payment.file)].push_back({payment.amount, m_savedDay[s]});
            }
            for (std::vector<DatedAmount> &payments : *m_savedByAmount)
                std::sort(payments.begin(), payments.end());
        }
        return (*m_savedByAmount)[f];
    }

    // The payments of `days` (by day) from `from` to `to`.
    static std::span<const DatedAmount> within(const std::vector<DatedAmount> &days, qint64 from, qint64 to)
    {
        const auto first = std::lower_bound(days.begin(), days.end(), from,
                                            [](const DatedAmount &paid, qint64 day) { return paid.day < day; });
        const auto last = std::upper_bound(first, days.end(), to,
                                           [](qint64 day, const DatedAmount &paid) { return day < paid.day; });
        return {first, last};
    }

    const RunningSums &sums()
    {
        if (!m_sums)
            m_sums.emplace(m_input.rows, m_rowDay);
        return *m_sums;
    }

    // At least half of the saved file's payments on the days both files
    // cover are already paired by their payee.
    bool payeesAgree(std::size_t slot) const
    {
        return m_pairedOf[slot] > 0 && 2 * m_pairedOf[slot] >= m_countOf[slot];
    }

    // Between files of one account, what is still open after the day's
    // pairing, as one matching: every open row with every open saved
    // payment of its amount that may be the same payment dated apart. Like
    // payees first, as many pairs as any choice gives; then, of what is
    // left, a row and a payment each of which the other's file must hold,
    // whatever their payees. Among equally many, the text's day of use
    // chooses first, then payee likeness, then the fewest working days and
    // the fewest days apart.
    void pairAcrossDays()
    {
        const PairingFile &file = m_input.file;
        if (file.first.isEmpty() || file.last.isEmpty())
            return;
        postings();
        // The lists below are made at the most they can hold: one grown a
        // step at a time is copied again and again, and only what is
        // written of them takes memory.
        if (!m_postingOf.empty())
            m_spannedByAmount.emplace(m_payments, m_savedDay, [this](int s) { return spanned(s); }, m_savedAmounts,
                                      m_savedDayRange);
        const OpenByAmount open(
            m_payments, m_savedDay, [this](int s) { return spanned(s) && !taken(s); }, m_savedAmounts, m_savedDayRange);
        // Each open row's first payment within reach, found once.
        std::vector<quint32> firstWithin(m_input.rows.size(), 0);
        std::size_t within = 0;
        for (int r = 0; r < int(m_input.rows.size()); ++r) {
            if (m_saved[std::size_t(r)])
                continue;
            const OpenByAmount::Reach reach =
                open.withinReach(m_input.rows[std::size_t(r)].amount, m_rowDay[std::size_t(r)]);
            firstWithin[std::size_t(r)] = quint32(reach.first);
            within += reach.last - reach.first;
        }
        AcrossDaysList like(m_input.rows.size(), m_payments.size());
        AcrossDaysList unlike(m_input.rows.size(), m_payments.size());
        like.reserve(within);
        unlike.reserve(within);
        for (int r = 0; r < int(m_input.rows.size()); ++r) {
            if (m_saved[std::size_t(r)])
                continue;
            const std::size_t first = firstWithin[std::size_t(r)];
            const std::size_t last =
                open.reachEnd(first, m_input.rows[std::size_t(r)].amount, m_rowDay[std::size_t(r)]);
            for (std::size_t at = first; at < last; ++at) {
                if (const std::optional<AcrossDays> pair = acrossDays(r, open.saved(at)))
                    (pair->likeness > 0 ? like : unlike).push_back(*pair);
            }
        }
        matchBestFirst(like);
        unlike.eraseIf([this](const AcrossDays &pair) {
            return m_saved[std::size_t(pair.row)] || taken(pair.saved)
                || !oneMustHoldTheOther(pair.row, pair.saved);
        });
        matchBestFirst(unlike);
        retakeRidden();
    }

    // The file a saved payment of a known file came from.
    const PairingFile &fileOf(int s) const
    {
        return m_input.savedFiles[std::size_t(m_payments[std::size_t(s)].file)];
    }

    // Whether the days of a saved payment's known file are known. A posting
    // another statement joined with an export's row moves among the
    // export's rows: that statement need not be judged with this file.
    bool daysKnown(int s) const
    {
        return !fileOf(s).first.isEmpty() && !fileOf(s).last.isEmpty();
    }

    // Whether a saved payment's file is of this account with its days known.
    bool spanned(int s) const
    {
        const int f = m_payments[std::size_t(s)].file;
        return f >= 0 && m_oneAccount[std::size_t(f)] && daysKnown(s);
    }

    struct Chains {
        std::vector<AcrossDays> &pairs;
        // By row: its pairs, best first. An earlier statement's posting,
        // moving, is row -1 - its group.
        std::unordered_map<int, std::vector<int>> pairsOf;
        std::vector<int> &chosen; // by group
        std::vector<int> seen;    // by group: the last round that met it
    };

    struct Holding {
        Chains &chains;
        std::unordered_map<int, std::vector<int>> pairsOfGroup; // this file's pairs, by group
        std::unordered_map<int, char> rowHeld;   // by row, once weighed
        std::unordered_map<int, char> groupHeld; // by group, once weighed
        std::unordered_map<int, int> seen;       // by row, or -1 - group: the last round that met it
        int round;
    };

    // The best pairs first, then a row left over takes a payment another
    // row holds when that row can move to a payment still open, and so on
    // along the chain (augmenting paths): as many pairs as any choice gives.
    // Taking the best pair first alone can leave two payments without a
    // partner where another choice pairs both: one used on Friday 28 August
    // and posted on Tuesday 1 September, and one used on Friday 4 September
    // and posted on Monday 7 September, are each three days from the 1st's
    // posting.
    //
    // A statement of posting days weighs the account's earlier statements'
    // rows along the chain too: a payment another statement's row joined
    // with an export's row of a day before may move to another of the
    // export's rows, so that this statement's row takes the one its printed
    // day of use names. Which payments are saved then depends on the files,
    // not on the order they came in. Postings move so only for a row the
    // export must hold: one posted after the export's last day may have
    // been used after it too, and stands alone rather than shift the
    // postings before it.
    void matchBestFirst(AcrossDaysList &list)
    {
        if (list.empty())
            return;
        list.sortBestFirst();
        std::vector<int> chosen(m_taken.size(), -1); // by group: the pair that took it here
        for (std::size_t p = 0; p < list.size(); ++p) {
            const AcrossDays pair = list[p];
            const std::size_t group = std::size_t(m_group[std::size_t(pair.saved)]);
            if (!m_saved[std::size_t(pair.row)] && !m_taken[group] && !postedOtherwise(group, rowDay(pair.row))) {
                take(pair.row, pair.saved);
                chosen[group] = int(p);
            }
        }
        // Where every row and every payment found its pair there is no
        // chain to look for.
        bool allPaired = true;
        for (std::size_t p = 0; p < list.size() && allPaired; ++p) {
            const AcrossDays pair = list[p];
            allPaired =
                m_saved[std::size_t(pair.row)] != 0 && m_taken[std::size_t(m_group[std::size_t(pair.saved)])] != 0;
        }
        if (allPaired)
            return;
        std::vector<AcrossDays> pairs = list.whole();
        Chains chains{pairs, {}, chosen, std::vector<int>(m_taken.size(), -1)};
        for (std::size_t p = 0; p < pairs.size(); ++p)
            chains.pairsOf[pairs[p].row].push_back(int(p));
        std::vector<int> leftover;
        for (const auto &entry : chains.pairsOf) {
            if (!m_saved[std::size_t(entry.first)])
                leftover.push_back(entry.first);
        }
        std::sort(leftover.begin(), leftover.end());
        Holding holding{chains, {}, {}, {}, {}, 0};
        for (std::size_t round = 0; round < leftover.size(); ++round)
            augment(leftover[round], int(round), chains, rowHeld(leftover[round], holding));
        keepWhatFilesMustHold(holding);
    }

    // Of equally many pairs, those that leave over no row or payment the
    // other file must hold. The file's row posted on 25 March whose use
    // lies, whatever its lag, within an export's days has its partner
    // there: the export's 18 March row is it, not the row posted on the
    // 19th, which may have been used before the export's first day.
    void keepWhatFilesMustHold(Holding &holding)
    {
        Chains &chains = holding.chains;
        std::unordered_map<int, std::vector<int>> &pairsOfGroup = holding.pairsOfGroup;
        for (std::size_t p = 0; p < chains.pairs.size(); ++p) {
            if (chains.pairs[p].row >= 0)
                pairsOfGroup[m_group[std::size_t(chains.pairs[p].saved)]].push_back(int(p));
        }
        std::vector<int> rows;
        for (const auto &entry : chains.pairsOf) {
            if (entry.first >= 0)
                rows.push_back(entry.first);
        }
        std::sort(rows.begin(), rows.end());
        for (const int row : rows) {
            if (!m_saved[std::size_t(row)] && rowHeld(row, holding)) {
                ++holding.round;
                settleRow(row, holding, 0);
            }
        }
        std::vector<int> groups;
        for (const auto &entry : pairsOfGroup)
            groups.push_back(entry.first);
        std::sort(groups.begin(), groups.end());
        for (const int group : groups) {
            if (open(std::size_t(group)) && groupHeld(group, holding)) {
                ++holding.round;
                settleGroup(group, holding, 0);
            }
        }
    }


    static constexpr int maxSettling = 64;

    // Whether a group no row of the file holds may take one here.
    bool open(std::size_t group) const
    {
        return !m_taken[group] && (m_postingOf.empty() || m_postingOf[group] == noPosting);
    }

    // Whether a saved payment's file must hold the row's payment.
    bool rowHeld(int row, Holding &holding)
    {
        auto [found, fresh] = holding.rowHeld.try_emplace(row, 0);
        if (fresh) {
            for (const int p : holding.chains.pairsOf.at(row)) {
                const int s = holding.chains.pairs[std::size_t(p)].saved;
                if (mustHold(fileOf(s), fileDaysOf(s), m_input.file, m_rowDay[std::size_t(row)], rowUse(row))) {
                    found->second = 1;
                    break;
                }
            }
        }
        return found->second;
    }

    // Whether the file must hold a saved payment.
    bool groupHeld(int group, Holding &holding)
    {
        auto [found, fresh] = holding.groupHeld.try_emplace(group, 0);
        if (fresh) {
            for (const int p : holding.pairsOfGroup.at(group)) {
                const int s = holding.chains.pairs[std::size_t(p)].saved;
                if (mustHold(m_input.file, m_ownDays, fileOf(s), m_savedDay[std::size_t(s)], savedUse(s))) {
                    found->second = 1;
                    break;
                }
            }
        }
        return found->second;
    }

    bool met(int key, Holding &holding)
    {
        int &round = holding.seen.try_emplace(key, -1).first->second;
        if (round == holding.round)
            return true;
        round = holding.round;
        return false;
    }

    // The pair a row of the file holds in this matching, if it may give it up
    // for one of `instead`: never a printed day of use for a guess.
    int heldPair(int row, const AcrossDays &instead, const Chains &chains) const
    {
        const int saved = m_partner[std::size_t(row)];
        if (saved < 0)
            return -1;
        const int held = chains.chosen[std::size_t(m_group[std::size_t(saved)])];
        if (held < 0 || chains.pairs[std::size_t(held)].row != row)
            return -1;
        if (chains.pairs[std::size_t(held)].printedDay && !instead.printedDay)
            return -1;
        return held;
    }

    void pairHere(int p, Chains &chains)
    {
        const AcrossDays &pair = chains.pairs[std::size_t(p)];
        const std::size_t group = std::size_t(m_group[std::size_t(pair.saved)]);
        m_saved[std::size_t(pair.row)] = 1;
        m_partner[std::size_t(pair.row)] = pair.saved;
        m_taken[group] = 1;
        chains.chosen[group] = p;
    }

    void release(int held, Chains &chains)
    {
        const AcrossDays &pair = chains.pairs[std::size_t(held)];
        const std::size_t group = std::size_t(m_group[std::size_t(pair.saved)]);
        m_saved[std::size_t(pair.row)] = 0;
        m_partner[std::size_t(pair.row)] = newPayment;
        m_taken[group] = 0;
        chains.chosen[group] = -1;
    }

    // A row another file must hold takes a payment, from a row that may be
    // left over, or from one that takes another in turn.
    bool settleRow(int row, Holding &holding, int depth)
    {
        if (depth > maxSettling)
            return false;
        met(row, holding);
        Chains &chains = holding.chains;
        for (const int p : chains.pairsOf.at(row)) {
            const AcrossDays &pair = chains.pairs[std::size_t(p)];
            const std::size_t group = std::size_t(m_group[std::size_t(pair.saved)]);
            if (met(-1 - int(group), holding))
                continue;
            if (open(group)) {
                pairHere(p, chains);
                return true;
            }
            const int held = chains.chosen[group];
            if (held < 0 || chains.pairs[std::size_t(held)].row < 0)
                continue;
            const int other = chains.pairs[std::size_t(held)].row;
            if (heldPair(other, pair, chains) != held)
                continue;
            if (!rowHeld(other, holding)) {
                release(held, chains);
                pairHere(p, chains);
                return true;
            }
            m_taken[group] = 0; // while the other looks elsewhere
            chains.chosen[group] = -1;
            m_saved[std::size_t(other)] = 0;
            if (settleRow(other, holding, depth + 1)) {
                pairHere(p, chains);
                return true;
            }
            m_saved[std::size_t(other)] = 1;
            m_taken[group] = 1;
            chains.chosen[group] = held;
        }
        return false;
    }

    // A payment the file must hold takes a row, one left over, or one whose
    // payment may be left over, or takes another row in turn.
    bool settleGroup(int group, Holding &holding, int depth)
    {
        if (depth > maxSettling)
            return false;
        met(-1 - group, holding);
        Chains &chains = holding.chains;
        const auto found = holding.pairsOfGroup.find(group);
        if (found == holding.pairsOfGroup.end())
            return false;
        for (const int p : found->second) {
            const AcrossDays &pair = chains.pairs[std::size_t(p)];
            if (met(pair.row, holding))
                continue;
            if (!m_saved[std::size_t(pair.row)]) {
                pairHere(p, chains);
                return true;
            }
            const int held = heldPair(pair.row, pair, chains);
            if (held < 0)
                continue;
            const int heldGroup = m_group[std::size_t(chains.pairs[std::size_t(held)].saved)];
            if (!groupHeld(heldGroup, holding)) {
                release(held, chains);
                pairHere(p, chains);
                return true;
            }
            release(held, chains);
            m_saved[std::size_t(pair.row)] = 1; // while its payment looks elsewhere
            if (settleGroup(heldGroup, holding, depth + 1)) {
                pairHere(p, chains);
                return true;
            }
            pairHere(held, chains);
        }
        return false;
    }


    // The day a row of the file, or a moving posting, is dated.
    qint64 rowDay(int row)
    {
        return row >= 0 ? m_rowDay[std::size_t(row)] : m_savedDay[std::size_t(m_postingRow[std::size_t(-1 - row)])];
    }

    // Whether the group holds a posting of another day, which a posting of
    // `day` may join only by moving it.
    bool postedOtherwise(std::size_t group, qint64 day)
    {
        if (m_postingOf.empty() || m_postingOf[group] == noPosting)
            return false;
        if (m_postingOf[group] == mixedPostings || !m_riders[std::size_t(m_postingOf[group])].empty())
            return true;
        return m_savedDay[std::size_t(m_postingRow[std::size_t(m_postingOf[group])])] != day;
    }

    // One search for a chain from `start` ending at an open payment, kept on
    // a stack of its own: a run of one price can be long.
    struct Step {
        int row;
        const std::vector<int> *candidates;
        std::size_t next = 0;
        int via = -1; // the pair this row is trying
    };

    void augment(int start, int round, Chains &chains, bool moving)
    {
        std::vector<Step> path{{start, &chains.pairsOf.at(start)}};
        while (!path.empty()) {
            Step &step = path.back();
            if (step.next == step.candidates->size()) {
                path.pop_back();
                continue;
            }
            const int p = (*step.candidates)[step.next++];
            const std::size_t group = std::size_t(m_group[std::size_t(chains.pairs[std::size_t(p)].saved)]);
            if (chains.seen[group] == round)
                continue;
            chains.seen[group] = round;
            step.via = p;
            int holder = 0;
            if (m_taken[group]) {
                const int held = chains.chosen[group];
                if (held < 0)
                    continue; // taken before this matching: it stays
                holder = chains.pairs[std::size_t(held)].row;
            } else if (postedOtherwise(group, rowDay(step.row))) {
                if (!moving || m_postingOf[group] == mixedPostings)
                    continue;
                holder = -1 - m_postingOf[group];
            } else {
                moveAlong(path, chains);
                return;
            }
            const std::vector<int> *next = holder >= 0 ? &chains.pairsOf.at(holder) : &postingPairs(holder, chains);
            if (!next->empty())
                path.push_back({holder, next});
        }
    }

    // Every row along the path moves to the pair it was trying; the row
    // after each held the group it moves into.
    void moveAlong(const std::vector<Step> &path, Chains &chains)
    {
        for (const Step &step : path) {
            const int p = step.via;
            const AcrossDays &pair = chains.pairs[std::size_t(p)];
            const std::size_t group = std::size_t(m_group[std::size_t(pair.saved)]);
            if (pair.row >= 0) {
                pairHere(p, chains);
                if (!m_postingOf.empty())
                    m_postingOf[group] = noPosting; // a posting it held moves on
            } else {
                const int moving = -1 - pair.row;
                m_taken[group] = 0; // a row of this file it held moves on
                chains.chosen[group] = -1;
                m_postingOf[group] = moving;
                m_postingMovedTo[std::size_t(moving)] = pair.saved;
                for (int rider : m_riders[std::size_t(moving)])
                    m_partner[std::size_t(rider)] = pair.saved;
            }
        }
    }

    // The pairs an earlier statement's posting may move to: the payments
    // of files not of posting days its row may be, like payees only.
    const std::vector<int> &postingPairs(int row, Chains &chains)
    {
        auto [found, fresh] = chains.pairsOf.try_emplace(row);
        if (!fresh)
            return found->second;
        const int posting = m_postingRow[std::size_t(-1 - row)];
        const Side side = savedSide(posting);
        std::vector<AcrossDays> pairs;
        const OpenByAmount::Reach reach =
            m_spannedByAmount->withinReach(m_payments[std::size_t(posting)].amount, m_savedDay[std::size_t(posting)]);
        for (std::size_t at = reach.first; at < reach.last; ++at) {
            const int s = m_spannedByAmount->saved(at);
            if (fileOf(s).postingDays)
                continue;
            std::optional<AcrossDays> pair = pairable(side, savedSide(s));
            if (!pair || pair->likeness == 0)
                continue;
            pair->row = row;
            pair->saved = s;
            pairs.push_back(*pair);
        }
        sortBestFirst(pairs);
        std::vector<int> &list = chains.pairsOf[row]; // found may have moved with the insertion above
        for (const AcrossDays &pair : pairs) {
            list.push_back(int(chains.pairs.size()));
            chains.pairs.push_back(pair);
        }
        return list;
    }

    // Where the file is a statement of posting days, each saved payment's
    // posting by the account's other statements: one payment is posted on
    // one day, so a row of the file joins a payment posted on another day
    // only by moving that posting to another payment it may be.
    void postings()
    {
        if (!m_input.file.postingDays)
            return;
        m_postingOf.assign(m_taken.size(), noPosting);
        m_postingRow.assign(m_taken.size(), -1);
        m_postingMovedTo.assign(m_taken.size(), -1);
        m_postingMembers.assign(m_taken.size(), {});
        for (int s = 0; s < int(m_payments.size()); ++s) {
            const int f = m_payments[std::size_t(s)].file;
            if (f < 0 || !m_input.savedFiles[std::size_t(f)].postingDays)
                continue;
            const std::size_t group = std::size_t(m_group[std::size_t(s)]);
            m_postingMembers[group].push_back(s);
            int &posting = m_postingOf[group];
            if (posting == noPosting && m_postingMembers[group].size() == 1 && daysKnown(s)) {
                posting = int(group);
                m_postingRow[group] = s;
            } else if (posting == noPosting
                       || (posting >= 0
                           && m_savedDay[std::size_t(m_postingRow[group])] != m_savedDay[std::size_t(s)])) {
                posting = mixedPostings; // nothing is known of its day: it neither moves nor takes another
            }
        }
        // This file's rows that are one of those postings again (the same
        // statement line in two statements whose periods overlap) go where
        // the posting goes.
        m_riders.assign(m_taken.size(), {});
        for (int r = 0; r < int(m_input.rows.size()); ++r) {
            const int s = m_partner[std::size_t(r)];
            if (s < 0)
                continue;
            const std::size_t group = std::size_t(m_group[std::size_t(s)]);
            const int f = m_payments[std::size_t(s)].file;
            if (f < 0 || !m_input.savedFiles[std::size_t(f)].postingDays || m_postingOf[group] != int(group))
                continue;
            m_riders[group].push_back(r);
            m_taken[group] = 0;
        }
    }

    // The groups of postings this file's rows ride with are taken again,
    // wherever the postings went.
    void retakeRidden()
    {
        for (std::size_t posting = 0; posting < m_riders.size(); ++posting) {
            if (m_riders[posting].empty())
                continue;
            const int moved = m_postingMovedTo[posting];
            m_taken[moved >= 0 ? std::size_t(m_group[std::size_t(moved)]) : posting] = 1;
        }
    }

    // Which saved payments moved to another payment, and where.
    std::vector<PairingMove> moves() const
    {
        std::vector<PairingMove> moved;
        for (std::size_t group = 0; group < m_postingMovedTo.size(); ++group) {
            const int to = m_postingMovedTo[group];
            if (to >= 0 && std::size_t(m_group[std::size_t(to)]) != group)
                moved.push_back({m_postingMembers[group], to});
        }
        return moved;
    }

    // One side of a possible pair: a row of the file, or a saved payment.
    struct Side {
        const Payee &payee; // of its description
        qint64 day;              // its date's Julian day
        const PairingFile &file;
        const FileDays &days;            // its file's
        std::optional<QDate> use;        // the day of use its text prints
    };

    Side rowSide(int r)
    {
        return {rowPayee(r), m_rowDay[std::size_t(r)], m_input.file, m_ownDays, rowUse(r)};
    }

    Side savedSide(int s)
    {
        return {savedPayee(s), m_savedDay[std::size_t(s)], fileOf(s), fileDaysOf(s), savedUse(s)};
    }

    std::optional<AcrossDays> acrossDays(int r, int s)
    {
        std::optional<AcrossDays> pair = pairable(rowSide(r), savedSide(s));
        if (pair) {
            pair->row = r;
            pair->saved = s;
        }
        return pair;
    }

    // Whether two rows of files of this account may be one payment: on one
    // day, or dated apart within a posting's reach, never posted before it
    // was used.
    std::optional<AcrossDays> pairable(const Side &a, const Side &b)
    {
        const PayeeMarks &aPayee = a.payee.marks;
        const PayeeMarks &bPayee = b.payee.marks;
        // A cheque of another number is another payment.
        if (aPayee.isCheque && bPayee.isCheque && !aPayee.cheque.isEmpty() && !bPayee.cheque.isEmpty()
            && aPayee.cheque != bPayee.cheque)
            return std::nullopt;
        const int likeness = likenessOf(a.payee, b.payee);
        const qint64 aDay = a.day;
        const qint64 bDay = b.day;
        // On one day, the day of use a text prints may be that day (one
        // payment), or another: a file that dates by posting day pairs so,
        // a file of days of use does not, and any other pair comes first.
        if (aDay == bDay) {
            const bool otherDay = (a.use && a.use->toJulianDay() != aDay) || (b.use && b.use->toJulianDay() != bDay);
            return AcrossDays{!otherDay && (a.use || b.use), !otherDay, likeness, 0, 0, -1, -1};
        }
        // Two statements of posting days date one payment on one day.
        if (a.file.postingDays && b.file.postingDays)
            return std::nullopt;
        // Two files neither of which dates by posting day: a payment is in
        // both only where one of its dates, or the day of use its text
        // prints, lies in the other's days. Where one file is a statement
        // of posting days and the other is not, each date lies in its own
        // file, and a payment used by the one's last day and posted from the
        // other's first is in both.
        const auto coversUse = [](const Side &side, const std::optional<QDate> &use) {
            return use && !side.file.postingDays && side.days.covers(use->toJulianDay());
        };
        if (a.file.postingDays == b.file.postingDays && !b.days.covers(aDay) && !a.days.covers(bDay)
            && !coversUse(b, a.use) && !coversUse(a, b.use))
            return std::nullopt;
        if (postedBeforeUse(a.file, aDay, b.file, bDay))
            return std::nullopt;
        // A text dated after the day of use it prints pairs across days only
        // with a row of that day; one dated on it, only with a later row.
        const auto printedFits = [](const std::optional<QDate> &use, qint64 dated, qint64 other) {
            return !use || (use->toJulianDay() == dated ? dated < other : use->toJulianDay() == other);
        };
        if (!printedFits(a.use, aDay, bDay) || !printedFits(b.use, bDay, aDay))
            return std::nullopt;
        const bool printedDay = (a.use && a.use->toJulianDay() == bDay) || (b.use && b.use->toJulianDay() == aDay);
        const qint64 low = std::min(aDay, bDay);
        const qint64 high = std::max(aDay, bDay);
        const qint64 apart = workingDaysApart(low, high);
        if (apart > (printedDay ? maxWorkingDaysApartWithPrintedDay : maxWorkingDaysApart))
            return std::nullopt;
        return AcrossDays{printedDay, true, likeness, int(apart), int(high - low), -1, -1};
    }

    // Whether the saved payment's file must hold the row's payment, or this
    // file the saved one's: every day the one could date it on lies in the
    // other's days, so it has a partner there, whatever its payee. Only then
    // may two payees that read unlike be one payment: a statement's payment
    // used before the export's first day, and the export's posted after the
    // statement's last, are two.
    bool oneMustHoldTheOther(int r, int s)
    {
        return mustHold(fileOf(s), fileDaysOf(s), m_input.file, m_rowDay[std::size_t(r)], rowUse(r))
            || mustHold(m_input.file, m_ownDays, fileOf(s), m_savedDay[std::size_t(s)], savedUse(s));
    }

    // Whether `holder` (covering `holderDays`) holds a payment `dating`
    // dates on `day`.
    static bool mustHold(const PairingFile &holder, const FileDays &holderDays, const PairingFile &dating, qint64 day,
                         const std::optional<QDate> &use)
    {
        qint64 first = day;
        qint64 last = day;
        if (holder.postingDays != dating.postingDays) {
            if (dating.postingDays) {
                // Used on the printed day, else up to a posting's reach before.
                if (use) {
                    first = use->toJulianDay();
                    last = first;
                } else {
                    while (day - first < maxPairingDaysApart && workingDaysApart(first - 1, day) <= maxWorkingDaysApart)
                        --first;
                }
            } else {
                last = addBankWorkingDays(QDate::fromJulianDay(day), maxWorkingDaysApart).toJulianDay();
            }
        }
        return holderDays.first <= first && last <= holderDays.last;
    }

    static qint64 workingDaysApart(qint64 from, qint64 to)
    {
        return bankWorkingDaysApart(QDate::fromJulianDay(from), QDate::fromJulianDay(to));
    }

    // The day of use a row's or a saved payment's text prints, read once
    // and kept as the days it lies before the payment's own date (a day of
    // use lies at most maxPairingDaysApart before it): a byte for each, where
    // the day itself would take pages of memory for a large file.
    static constexpr qint8 useUnread = -1;
    static constexpr qint8 noUse = -2;
    static constexpr qint8 useNotKept = -3; // read again each time

    std::optional<QDate> rowUse(int r)
    {
        return dayOfUse(m_rowUse, m_input.rows, r, m_rowDay[std::size_t(r)]);
    }

    std::optional<QDate> savedUse(int s)
    {
        return dayOfUse(m_savedUse, m_payments, s, m_savedDay[std::size_t(s)]);
    }

    template <typename Described>
    std::optional<QDate> dayOfUse(std::vector<qint8> &kept, const std::vector<Described> &described, int index,
                                  qint64 dated)
    {
        if (kept.empty())
            kept.assign(described.size(), useUnread);
        qint8 &before = kept[std::size_t(index)];
        if (before >= 0)
            return QDate::fromJulianDay(dated - before);
        if (before == noUse)
            return std::nullopt;
        const std::vector<PrintedDay> &printed = printedDaysOf(described[std::size_t(index)].description);
        const std::optional<QDate> use = printedDayOfUse(printed, QDate::fromJulianDay(dated), maxPairingDaysApart);
        if (before == useUnread) {
            const qint64 days = use ? dated - use->toJulianDay() : 0;
            before = !use ? noUse : 0 <= days && days <= std::numeric_limits<qint8>::max() ? qint8(days) : useNotKept;
        }
        return use;
    }

    static qint64 dayNumber(const QString &date) { return julianDayOf(date); }

    // The days a saved payment's known file covers.
    const FileDays &fileDaysOf(int s) const
    {
        return m_fileDays[std::size_t(m_payments[std::size_t(s)].file)];
    }

    const PairingInput &m_input;
    const std::vector<PairingPayment> &m_payments; // the saved payments weighed, by their places here
    JulianDays m_rowDay;   // by row: its Julian day
    JulianDays m_savedDay; // by saved payment: its Julian day
    FileDays m_ownDays;             // the file's
    std::vector<FileDays> m_fileDays; // by saved file
    std::vector<std::size_t> m_perFile; // by saved file: its saved payments
    // The lowest and highest of the saved payments' amounts and days.
    std::pair<Pence, Pence> m_savedAmounts{std::numeric_limits<Pence>::max(), std::numeric_limits<Pence>::min()};
    std::pair<qint64, qint64> m_savedDayRange{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    std::vector<qint8> m_rowUse;   // by row, once read (dayOfUse)
    std::vector<qint8> m_savedUse; // by saved payment, once read
    std::vector<Day> m_days; // the rows' days, in order
    std::vector<int> m_dayRows;  // the rows of each day in turn (Day::rows)
    std::vector<int> m_daySaved; // the saved payments of each day in turn (Day::saved)
    qint64 m_rowsFirst = 0;  // the days the rows span, where there are rows
    qint64 m_rowsLast = 0;
    std::vector<quint32> m_rowPayees;   // by row, once looked up (payeeAt)
    std::vector<quint32> m_savedPayees; // by saved payment, once looked up
    std::vector<const Payee *> m_payeesByNumber;
    TextMap<Payee> m_payees;                  // by description
    LikenessTable m_likeness;
    TextMap<std::vector<PrintedDay>> m_printedDays; // by description
    std::vector<KnownText> m_knownTexts;
    // By row: whether it stands for a payment already saved, and
    // pairedOnItsDay for one a like payee paired on its day, until released.
    std::vector<char> m_saved;
    std::vector<int> m_partner;        // by row: what it stands for (pairedPayments)
    std::vector<int> m_group;          // by saved payment: the payment its rows share
    std::vector<char> m_taken;         // by group
    // Where the file is a statement of posting days, by group: the group
    // whose posting it holds (noPosting, mixedPostings), and by that group:
    // its posting's row, the payment it moved to, its postings' rows.
    std::vector<int> m_postingOf;
    std::vector<int> m_postingRow;
    std::vector<int> m_postingMovedTo;
    std::vector<std::vector<int>> m_postingMembers;
    std::vector<std::vector<int>> m_riders; // this file's rows that are the group's posting again
    std::optional<OpenByAmount> m_spannedByAmount; // saved payments of spanned files
    bool m_keepSameDay = false; // rows are paired by a like payee on their day
    std::vector<qint64> m_pairedOf;    // by file slot: payments paired by their payee or exactly
    std::vector<qint64> m_countOf;     // by file slot: payments in the span of the file's rows
    std::vector<char> m_apart;         // by file slot: shown to be another account
    std::vector<char> m_oneAccount;    // by file slot
    std::vector<Partners> m_partners;  // by saved file, where its payments were weighed
    std::optional<std::vector<DatedAmount>> m_rowDays;
    std::optional<std::vector<std::vector<DatedAmount>>> m_savedDays; // by saved file
    std::optional<std::vector<DatedAmount>> m_rowsByAmount;
    std::optional<std::vector<std::vector<DatedAmount>>> m_savedByAmount; // by saved file
    bool m_deciding = true;            // pairs still count as evidence
    std::optional<RunningSums> m_sums; // worked out only when balances are compared
};

// The places of the saved payments in the order they are weighed: as they
// come, but where one file prints several alike (a day's two coffees of
// one price), those take their places in their repeat numbers' order.
// Where every other choice is equal, the pairing takes the payments in the
// order they come, and their order in the list is that of their records,
// which pairing the account's files again gives otherwise than saving them
// one by one did: in their repeat numbers' order the one rule holds both
// ways, the first of a file's rows alike (as its rows come) standing beside
// the same payment of the other file as the first of its payments alike.
// Empty where they come so already. The payments come by day, and alike
// ones lie among those of one day.
std::vector<int> inRepeatOrder(const std::vector<PairingPayment> &saved)
{
    std::vector<int> order;
    // A day's payments by amount and file first, in a small list of their
    // own: a day holds few of one amount, and their texts are compared
    // only there.
    struct Place {
        Pence amount;
        int file;
        int saved;
    };
    std::vector<Place> day;
    std::vector<int> alike;
    const auto byRepeat = [&](int a, int b) {
        return saved[std::size_t(a)].occurrence < saved[std::size_t(b)].occurrence;
    };
    for (std::size_t first = 0; first < saved.size();) {
        std::size_t last = first + 1;
        while (last < saved.size() && saved[last].date == saved[first].date)
            ++last;
        // Payments alike come out of order only where one of a later
        // repeat number comes first: most days hold none.
        if (std::none_of(saved.begin() + std::ptrdiff_t(first), saved.begin() + std::ptrdiff_t(last),
                         [](const PairingPayment &p) { return p.occurrence > 1; })) {
            first = last;
            continue;
        }
        day.clear();
        for (std::size_t s = first; s < last; ++s)
            day.push_back({saved[s].amount, saved[s].file, int(s)});
        std::sort(day.begin(), day.end(), [](const Place &a, const Place &b) {
            return std::tie(a.amount, a.file, a.saved) < std::tie(b.amount, b.file, b.saved);
        });
        for (auto from = day.begin(); from != day.end();) {
            auto to = std::next(from);
            while (to != day.end() && to->amount == from->amount && to->file == from->file)
                ++to;
            // Of one amount and file: those of one text too, each such
            // group's places (ascending) taking its payments by repeat
            // number.
            for (auto text = from; std::distance(from, to) > 1 && text != to; ++text) {
                const QString &description = saved[std::size_t(text->saved)].description;
                const auto sameText = [&](const Place &p) {
                    return saved[std::size_t(p.saved)].description == description;
                };
                if (std::any_of(from, text, sameText))
                    continue; // its group is done
                alike.clear();
                for (auto other = text; other != to; ++other) {
                    if (sameText(*other))
                        alike.push_back(other->saved);
                }
                if (alike.size() < 2 || std::is_sorted(alike.begin(), alike.end(), byRepeat))
                    continue;
                if (order.empty()) {
                    order.resize(saved.size());
                    std::iota(order.begin(), order.end(), 0);
                }
                std::vector<int> payments = alike;
                std::stable_sort(payments.begin(), payments.end(), byRepeat);
                for (std::size_t k = 0; k < alike.size(); ++k)
                    order[std::size_t(alike[k])] = payments[k];
            }
            from = to;
        }
        first = last;
    }
    return order;
}

} // namespace

bool filesOfTwoAccounts(const PairingFile &a, const PairingFile &b)
{
    if (a.accountEnding && b.accountEnding && *a.accountEnding != *b.accountEnding)
        return true;
    return kindsTellAccountsApart(a.kind, a.accountEnding.has_value(), b.kind, b.accountEnding.has_value());
}

PairingResult pairFile(const PairingInput &input)
{
    if (input.saved.empty() && input.ownSaved.empty()) {
        std::vector<int> partners(input.rows.size(), newPayment);
        for (std::size_t r = 0; r < input.rows.size(); ++r) {
            if (input.rows[r].exact)
                partners[r] = savedWithoutPartner;
        }
        return {std::move(partners), {}};
    }
    const std::vector<int> order = inRepeatOrder(input.saved);
    if (order.empty())
        return Pairing(input, input.saved).run();
    std::vector<PairingPayment> payments;
    payments.reserve(input.saved.size());
    for (const int s : order)
        payments.push_back(input.saved[std::size_t(s)]);
    PairingResult result = Pairing(input, payments).run();
    for (int &partner : result.partners) {
        if (partner >= 0)
            partner = order[std::size_t(partner)];
    }
    for (PairingMove &move : result.moves) {
        for (int &s : move.saved)
            s = order[std::size_t(s)];
        move.to = order[std::size_t(move.to)];
    }
    return result;
}

std::vector<int> pairedPayments(const PairingInput &input)
{
    return pairFile(input).partners;
}

std::vector<char> alreadySavedRows(const PairingInput &input)
{
    const std::vector<int> partners = pairedPayments(input);
    std::vector<char> saved(partners.size(), 0);
    for (std::size_t r = 0; r < partners.size(); ++r)
        saved[r] = partners[r] != newPayment;
    return saved;
}
