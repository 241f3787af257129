#pragma once

// The small values and packed lists the pairing of a file works over: its
// days, the Julian days of its rows and saved payments, the pairs across
// days to be weighed best first, the saved payments by amount and day, and
// the file's running sums. Internal to the pairing (statement_pairing.cpp
// and the files of class Pairing); nothing else includes it.

#include "statements/account_evidence.h"
#include "statements/payee_key.h"
#include "statements/statement_pairing.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace pairing_detail {


// One day of the file: its Julian day, its rows and the saved payments of
// that day, each in their order.
struct Day {
    qint64 number = 0;
    std::span<const int> rows;
    std::span<const int> saved;
};

// The Julian day of each row or saved payment. A date a file prints fits
// four bytes, half of QDate's day number, and a large file's pairing reads
// them again and again: each is kept so, a day not known (QDate's invalid
// number) as the lowest of them, unless one does not fit, when all are kept
// whole.
class JulianDays {
public:
    // They come by day: each day is read once.
    template <typename Dated>
    explicit JulianDays(const std::vector<Dated> &dated)
    {
        m_short.reserve(dated.size());
        const QString *last = nullptr;
        qint64 lastDay = 0;
        for (const Dated &entry : dated) {
            if (!last || *last != entry.date) {
                last = &entry.date;
                lastDay = julianDayOf(entry.date);
            }
            push(lastDay);
        }
    }

    std::size_t size() const { return m_whole ? m_days.size() : m_short.size(); }

    qint64 operator[](std::size_t at) const
    {
        if (m_whole)
            return m_days[at];
        return m_short[at] == unknown ? std::numeric_limits<qint64>::min() : qint64(m_short[at]);
    }

    // All of them, in their order.
    std::vector<qint64> all() const;

    bool sorted() const;

private:
    static constexpr qint32 unknown = std::numeric_limits<qint32>::min();

    void push(qint64 day)
    {
        if (!m_whole) {
            if (day == std::numeric_limits<qint64>::min()) {
                m_short.push_back(unknown);
                return;
            }
            if (unknown < day && day <= std::numeric_limits<qint32>::max()) {
                m_short.push_back(qint32(day));
                return;
            }
            m_days = all();
            m_days.reserve(m_short.capacity());
            m_short = {};
            m_whole = true;
        }
        m_days.push_back(day);
    }

    bool m_whole = false;
    std::vector<qint32> m_short;
    std::vector<qint64> m_days; // whole
};

// A saved payment's amount and Julian day, in a list sorted by both to find
// those of a row's amount within a posting's reach.
struct DatedSaved {
    Pence amount;
    qint64 day;
    int saved;

    friend bool operator<(const DatedSaved &a, const DatedSaved &b)
    {
        if (a.amount != b.amount)
            return a.amount < b.amount;
        return a.day != b.day ? a.day < b.day : a.saved < b.saved;
    }
};

// A description's payee marks, numbered in the order descriptions are first
// weighed: the likeness table keys two payees by their numbers.
struct Payee {
    PayeeMarks marks;
    quint32 number = 0;
    PostingTiming timing = PostingTiming::Unknown; // whether its payment waits to be posted
};

// Whether two payments may be dated apart by their timings: only where one
// waits to be posted, or neither is known to post on its day. A credit, a
// direct debit, a standing order or a transfer is posted the day it is
// made, and a wage of one amount every Friday pairs each week with its own
// day, never with the next week's along the run.
inline bool mayBeDatedApart(PostingTiming a, PostingTiming b)
{
    return (a != PostingTiming::OnItsDay && b != PostingTiming::OnItsDay) || a == PostingTiming::Waits
        || b == PostingTiming::Waits;
}

// The first and last Julian days a file covers. A day not known is QDate's
// invalid day number, below every real one, so a file whose last day is not
// known covers no day.
struct FileDays {
    qint64 first = 0;
    qint64 last = 0;

    bool covers(qint64 day) const { return first <= day && day <= last; }
};

struct Pair {
    int likeness;
    int row;   // in the day's rows
    int saved; // in the day's saved payments
};

// A leftover row and a leftover saved payment of one account dated apart.
struct AcrossDays {
    bool printedDay; // a text prints the other's date as its day of use
    bool agrees;     // no text prints a day of use the other's date is not
    int likeness;
    int apart;       // working days
    int daysApart;   // calendar days: of two equally many working days apart, the nearer
    int row;         // in the file's rows
    int saved;       // in the saved payments

    friend bool operator==(const AcrossDays &, const AcrossDays &) = default;
};

// Whether pair `a` is weighed before `b`: a printed day of use, then pairs no
// printed day denies, then the likest payees, then the fewest working days
// apart; among equals, rows and saved payments in their order.
bool betterFirst(const AcrossDays &a, const AcrossDays &b);

// The order of betterFirst as two numbers, the better pair's smaller, from
// which the pair is read back whole. A likeness is at most a few hundred,
// and two payments a pair holds lie at most a few weeks apart, so each fits
// its bits (a pair read back otherwise is kept whole).
using BestFirstKey = std::pair<quint64, quint64>;
constexpr quint64 keyLikenessBits = 0xFFFF;
constexpr quint64 keyApartBits = 0xFFFFF;

inline BestFirstKey bestFirstKey(const AcrossDays &pair)
{
    const auto bounded = [](int value, quint64 bits) { return std::min(quint64(std::max(value, 0)), bits); };
    // Signed places keep their order as unsigned with the sign bit flipped.
    const auto place = [](int value) { return quint64(quint32(value) ^ 0x80000000U); };
    return {quint64(!pair.printedDay) << 63 | quint64(!pair.agrees) << 62
                | (keyLikenessBits - bounded(pair.likeness, keyLikenessBits)) << 40
                | bounded(pair.apart, keyApartBits) << 20 | bounded(pair.daysApart, keyApartBits),
            place(pair.row) << 32 | place(pair.saved)};
}

inline AcrossDays pairOfKey(const BestFirstKey &key)
{
    const auto place = [](quint64 bits) { return int(quint32(bits) ^ 0x80000000U); };
    return {(key.first >> 63) == 0,
            ((key.first >> 62) & 1) == 0,
            int(keyLikenessBits - ((key.first >> 40) & keyLikenessBits)),
            int((key.first >> 20) & keyApartBits),
            int(key.first & keyApartBits),
            place(key.second >> 32),
            place(key.second)};
}

// Pairs across days, to be weighed best first. A large file's pairs run to
// hundreds of thousands, and every page of a fresh list costs a page fault:
// each is kept as its key and read back from it. Where the file's rows and
// saved payments are few enough to be numbered in the bits left beside a
// likeness and a few days apart, as a statement's are, a key is one number;
// else two (bestFirstKey); once a pair fits neither, all are kept whole.
class AcrossDaysList {
public:
    // `rows` and `payments`: how many rows and saved payments the pairs name.
    AcrossDaysList(std::size_t rows, std::size_t payments)
        : m_rowBits(int(std::bit_width(rows))), m_savedBits(int(std::bit_width(payments)))
    {
        if (narrowFixedBits + m_rowBits + m_savedBits > 64)
            m_form = Form::Wide;
    }

    void reserve(std::size_t count) { m_form == Form::Narrow ? m_narrow.reserve(count) : m_keys.reserve(count); }
    bool empty() const { return size() == 0; }

    std::size_t size() const
    {
        switch (m_form) {
        case Form::Narrow:
            return m_narrow.size();
        case Form::Wide:
            return m_keys.size();
        case Form::Whole:
            break;
        }
        return m_pairs.size();
    }

    AcrossDays operator[](std::size_t p) const
    {
        switch (m_form) {
        case Form::Narrow:
            return pairOfNarrow(m_narrow[p]);
        case Form::Wide:
            return pairOfKey(m_keys[p]);
        case Form::Whole:
            break;
        }
        return m_pairs[p];
    }

    void push_back(const AcrossDays &pair)
    {
        if (m_form == Form::Narrow) {
            if (const std::optional<quint64> key = narrowKey(pair)) {
                m_narrow.push_back(*key);
                return;
            }
            // Every pair a narrow key holds fits two numbers.
            m_keys.reserve(m_narrow.capacity());
            for (const quint64 key : m_narrow)
                m_keys.push_back(bestFirstKey(pairOfNarrow(key)));
            m_narrow = {};
            m_form = Form::Wide;
        }
        if (m_form == Form::Wide) {
            const BestFirstKey key = bestFirstKey(pair);
            if (pairOfKey(key) == pair) {
                m_keys.push_back(key);
                return;
            }
            m_pairs = whole();
            m_keys = {};
            m_form = Form::Whole;
        }
        m_pairs.push_back(pair);
    }

    template <typename Drop>
    void eraseIf(Drop drop)
    {
        switch (m_form) {
        case Form::Narrow:
            std::erase_if(m_narrow, [&](quint64 key) { return drop(pairOfNarrow(key)); });
            break;
        case Form::Wide:
            std::erase_if(m_keys, [&drop](const BestFirstKey &key) { return drop(pairOfKey(key)); });
            break;
        case Form::Whole:
            std::erase_if(m_pairs, drop);
            break;
        }
    }

    void sortBestFirst();

    // The pairs whole, in their order.
    std::vector<AcrossDays> whole() const;

private:
    enum class Form { Narrow, Wide, Whole };

    // One number in betterFirst's order, from the top: no printed day of
    // use, no agreement, the likeness short of its most, the working days
    // and the days apart, the row and the saved payment.
    static constexpr int likenessWidth = 16;
    static constexpr int apartWidth = 4;
    static constexpr int daysApartWidth = 5;
    static constexpr int narrowFixedBits = 2 + likenessWidth + apartWidth + daysApartWidth;

    static bool fits(int value, int width) { return 0 <= value && quint64(value) < (quint64(1) << width); }
    static quint64 field(quint64 key, int shift, int width) { return (key >> shift) & ((quint64(1) << width) - 1); }

    std::optional<quint64> narrowKey(const AcrossDays &pair) const
    {
        if (!fits(pair.likeness, likenessWidth) || !fits(pair.apart, apartWidth)
            || !fits(pair.daysApart, daysApartWidth) || !fits(pair.row, m_rowBits) || !fits(pair.saved, m_savedBits))
            return std::nullopt;
        quint64 key = quint64(!pair.printedDay);
        key = key << 1 | quint64(!pair.agrees);
        key = key << likenessWidth | ((quint64(1) << likenessWidth) - 1 - quint64(pair.likeness));
        key = key << apartWidth | quint64(pair.apart);
        key = key << daysApartWidth | quint64(pair.daysApart);
        key = key << m_rowBits | quint64(pair.row);
        return key << m_savedBits | quint64(pair.saved);
    }

    AcrossDays pairOfNarrow(quint64 key) const
    {
        int shift = m_savedBits;
        const int saved = int(field(key, 0, m_savedBits));
        const int row = int(field(key, shift, m_rowBits));
        shift += m_rowBits;
        const int daysApart = int(field(key, shift, daysApartWidth));
        shift += daysApartWidth;
        const int apart = int(field(key, shift, apartWidth));
        shift += apartWidth;
        const int likeness = int((quint64(1) << likenessWidth) - 1 - field(key, shift, likenessWidth));
        shift += likenessWidth;
        const bool agrees = field(key, shift, 1) == 0;
        const bool printedDay = field(key, shift + 1, 1) == 0;
        return {printedDay, agrees, likeness, apart, daysApart, row, saved};
    }

    int m_rowBits;
    int m_savedBits;
    Form m_form = Form::Narrow;
    std::vector<quint64> m_narrow;
    std::vector<BestFirstKey> m_keys;
    std::vector<AcrossDays> m_pairs;
};

// Saved payments (those still open, or all of the account's files) by
// amount, then day, then place, to find those of a row's or a posting's
// amount within a posting's reach. Where the amounts, days
// and places the payments span fit one number together, as a statement's
// do, each payment is that number: a list a third the size, read in fewer
// places by each search.
class OpenByAmount {
public:
    // The payments `open` tells, of amounts and days within those given.
    template <typename Open>
    OpenByAmount(const std::vector<PairingPayment> &payments, const JulianDays &days, Open open,
                 std::pair<Pence, Pence> amounts, std::pair<qint64, qint64> dayRange)
        : m_amountLow(amounts.first), m_dayLow(dayRange.first), m_dayHigh(dayRange.second)
    {
        const auto bits = [](quint64 span) { return int(std::bit_width(span)); };
        const int amountBits = bits(quint64(amounts.second) - quint64(amounts.first));
        m_dayBits = bits(quint64(dayRange.second) - quint64(dayRange.first));
        m_placeBits = bits(quint64(payments.size()));
        // Days well inside qint64's range keep every reach below from
        // overflowing.
        m_packed = amountBits + m_dayBits + m_placeBits <= 63 && amounts.first <= amounts.second
            && std::numeric_limits<qint64>::min() / 2 < dayRange.first
            && dayRange.second < std::numeric_limits<qint64>::max() / 2;
        if (m_packed) {
            m_amountHigh = amounts.second;
            m_keys.reserve(payments.size());
            for (int s = 0; s < int(payments.size()); ++s) {
                if (open(s))
                    m_keys.push_back(key(quint64(payments[std::size_t(s)].amount) - quint64(m_amountLow),
                                         quint64(days[std::size_t(s)] - m_dayLow))
                                     + quint64(s));
            }
            std::sort(m_keys.begin(), m_keys.end());
            m_sample.reserve(m_keys.size() / sampleStep + 1);
            for (std::size_t at = 0; at < m_keys.size(); at += sampleStep)
                m_sample.push_back(m_keys[at]);
            return;
        }
        m_whole.reserve(payments.size());
        for (int s = 0; s < int(payments.size()); ++s) {
            if (open(s))
                m_whole.push_back({payments[std::size_t(s)].amount, days[std::size_t(s)], s});
        }
        std::sort(m_whole.begin(), m_whole.end());
    }

    // The places in the list of the payments of `amount` within a posting's
    // reach of `day`: [first, last).
    struct Reach {
        std::size_t first = 0;
        std::size_t last = 0;
    };

    Reach withinReach(Pence amount, qint64 day) const
    {
        if (!m_packed) {
            const auto first =
                std::lower_bound(m_whole.begin(), m_whole.end(), DatedSaved{amount, day - maxPairingDaysApart, -1});
            return {std::size_t(first - m_whole.begin()), reachEnd(std::size_t(first - m_whole.begin()), amount, day)};
        }
        if (!reaches(amount, day))
            return {};
        const quint64 low = key(quint64(amount) - quint64(m_amountLow),
                                quint64(std::max(day - maxPairingDaysApart, m_dayLow) - m_dayLow));
        // The sample narrows the search to one run of keys between two of
        // it: only those few are read of the whole list.
        const auto sampled = std::size_t(std::lower_bound(m_sample.begin(), m_sample.end(), low) - m_sample.begin());
        const std::size_t from = sampled == 0 ? 0 : (sampled - 1) * sampleStep + 1;
        const std::size_t to = std::min(sampled * sampleStep, m_keys.size());
        const auto first = std::size_t(
            std::lower_bound(m_keys.begin() + std::ptrdiff_t(from), m_keys.begin() + std::ptrdiff_t(to), low)
            - m_keys.begin());
        return {first, reachEnd(first, amount, day)};
    }

    // The end of the reach withinReach found starting at `first`.
    std::size_t reachEnd(std::size_t first, Pence amount, qint64 day) const
    {
        if (!m_packed) {
            return std::size_t(std::lower_bound(m_whole.begin() + std::ptrdiff_t(first), m_whole.end(),
                                                DatedSaved{amount, day + maxPairingDaysApart + 1, -1})
                               - m_whole.begin());
        }
        if (!reaches(amount, day))
            return first;
        // A reach holds a few payments: they are passed one by one.
        const quint64 end = key(quint64(amount) - quint64(m_amountLow),
                                quint64(std::min(day + maxPairingDaysApart, m_dayHigh) - m_dayLow + 1));
        std::size_t last = first;
        while (last < m_keys.size() && m_keys[last] < end)
            ++last;
        return last;
    }

    // The saved payment at a place in the list.
    int saved(std::size_t at) const
    {
        return m_packed ? int(m_keys[at] & ((quint64(1) << m_placeBits) - 1)) : m_whole[at].saved;
    }

private:
    // An amount's and a day's offsets from the lowest, at place 0. The
    // offsets fit their bits; a day one past the last may carry into the
    // amount's, the first key of the next amount.
    quint64 key(quint64 amount, quint64 day) const
    {
        return (amount << (m_dayBits + m_placeBits)) + (day << m_placeBits);
    }

    // Whether any payment of the list may lie within reach: its amount and
    // days are among the payments'.
    bool reaches(Pence amount, qint64 day) const
    {
        return m_amountLow <= amount && amount <= m_amountHigh && m_dayLow - maxPairingDaysApart <= day
            && day <= m_dayHigh + maxPairingDaysApart;
    }

    bool m_packed = false;
    Pence m_amountLow = 0;
    Pence m_amountHigh = 0;
    qint64 m_dayLow = 0;
    qint64 m_dayHigh = 0;
    int m_dayBits = 0;
    int m_placeBits = 0;
    std::vector<quint64> m_keys;     // packed
    // Every sampleStep-th key, small enough to stay in the cache while the
    // list is searched row by row.
    static constexpr std::size_t sampleStep = 64;
    std::vector<quint64> m_sample;
    std::vector<DatedSaved> m_whole; // otherwise
};

// The sum of the file's amounts up to the end of each of its days, to tell
// its balance at the end of any day from a closing balance it printed.
class RunningSums {
public:
    // `days`: each row's Julian day.
    RunningSums(const std::vector<PairingRow> &rows, const JulianDays &days);

    // The balance at the end of `day`, from `closing` printed for the end
    // of `closingDay`, a later (or the same) day; none for a day before the
    // file's first row or after its closing.
    std::optional<Pence> balanceAt(qint64 day, qint64 closingDay, Pence closing) const;

private:
    Pence upTo(qint64 day) const;

    std::vector<std::pair<qint64, Pence>> m_days;
};

} // namespace pairing_detail
