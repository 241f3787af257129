#include "statements/statement_pairing.h"

#include "statements/day_of_use.h"
#include "statements/payee_key.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace {

// How far apart one account's two files may date one payment. A card
// payment or a cash withdrawal posts the next working day, some merchants'
// a day or two later, and a refund in one to three working days; over a
// weekend that is Friday to Monday (3 days), before a bank-holiday Monday
// Friday to Tuesday (4 days).
constexpr int maxDaysApart = 4;
// Where the text prints the other file's date as its day of use, that is
// evidence enough to reach further: a payment held over Easter (the
// Thursday before Good Friday to the Tuesday after Easter Monday, 5 days),
// or a refund taking its five working days.
constexpr int maxDaysApartWithPrintedDay = 7;
// A run of one amount's payments paired day by day (a coffee every working
// day) carries a leftover along it, one posting gap at a time; a month
// bounds the search.
constexpr int maxRunDays = 31;

struct QStringHasher {
    std::size_t operator()(const QString &text) const { return qHash(text); }
};

// One day of the file: its rows and the saved payments of that day.
struct Day {
    std::vector<int> rows;
    std::vector<int> saved;
};

struct Pair {
    int likeness;
    int row;   // in the day's rows
    int saved; // in the day's saved payments
};

// A leftover row and a leftover saved payment of one account dated apart.
struct AcrossDays {
    bool printedDay; // a text prints the other's date as its day of use
    int likeness;
    int apart;       // days, the longest step along a run of paired days
    int row;         // in the file's rows
    int saved;       // in the saved payments
};

// The days on which the file's rows already paired with one saved file's
// payments of one amount, by (saved file, amount), each day once, in order.
using PairedDays = std::map<std::pair<int, Pence>, std::vector<qint64>>;

// The sum of the file's amounts up to the end of each of its days, to tell
// its balance at the end of any day from a closing balance it printed.
class RunningSums {
public:
    explicit RunningSums(const std::vector<PairingRow> &rows)
    {
        std::vector<std::pair<QString, Pence>> dated;
        dated.reserve(rows.size());
        for (const PairingRow &row : rows)
            dated.emplace_back(row.date, row.amount);
        std::sort(dated.begin(), dated.end());
        Pence sum = 0;
        for (const auto &[date, amount] : dated) {
            sum += amount;
            if (!m_days.empty() && m_days.back().first == date)
                m_days.back().second = sum;
            else
                m_days.emplace_back(date, sum);
        }
    }

    // The balance at the end of `date`, from `closing` printed for the end
    // of a later (or the same) day; none for a day before the file's first
    // row or after its closing.
    std::optional<Pence> balanceAt(const QString &date, const DayBalance &closing) const
    {
        if (m_days.empty() || date < m_days.front().first || closing.date < date)
            return std::nullopt;
        return closing.balance - (upTo(closing.date) - upTo(date));
    }

private:
    Pence upTo(const QString &date) const
    {
        const auto after = std::upper_bound(m_days.begin(), m_days.end(), date,
                                            [](const QString &d, const auto &day) { return d < day.first; });
        return after == m_days.begin() ? 0 : std::prev(after)->second;
    }

    std::vector<std::pair<QString, Pence>> m_days;
};

class Pairing {
public:
    explicit Pairing(const PairingInput &input)
        : m_input(input), m_saved(input.rows.size(), 0), m_taken(input.saved.size(), 0),
          m_pairedOf(input.savedFiles.size() + 1, 0), m_countOf(input.savedFiles.size() + 1, 0),
          m_apart(input.savedFiles.size() + 1, 0)
    {
        // Payments without a known file tell nothing of their account.
        for (std::size_t f = 0; f < input.savedFiles.size(); ++f)
            m_apart[f] = filesOfTwoAccounts(input.file, input.savedFiles[f]);
        for (int r = 0; r < int(input.rows.size()); ++r)
            m_days[input.rows[r].date].rows.push_back(r);
        for (int s = 0; s < int(input.saved.size()); ++s) {
            ++m_countOf[fileSlot(s)];
            const auto day = m_days.find(input.saved[s].date);
            if (day != m_days.end())
                day->second.saved.push_back(s);
        }
    }

    std::vector<char> run()
    {
        takeOwnRepeats();
        for (const auto &entry : m_days) {
            takeExactRepeats(entry.second);
            if (!entry.second.saved.empty())
                pairLikestFirst(entry.second, likePayees(entry.second));
        }
        decideAccounts();
        if (std::any_of(m_oneAccount.begin(), m_oneAccount.end(), [](char one) { return one != 0; })) {
            for (const auto &entry : m_days) {
                if (!entry.second.saved.empty())
                    pairLikestFirst(entry.second, sameAmounts(entry.second));
            }
            pairAcrossDays();
        }
        return std::move(m_saved);
    }

private:
    // Saved payments of an unknown file count as one file of their own.
    std::size_t fileSlot(int saved) const
    {
        const int file = m_input.saved[std::size_t(saved)].file;
        return file < 0 ? m_input.savedFiles.size() : std::size_t(file);
    }

    const PayeeMarks &payeeOf(const QString &description)
    {
        auto found = m_payees.find(description);
        if (found == m_payees.end())
            found = m_payees.emplace(description, payeeMarks(description)).first;
        return found->second;
    }

    void take(int row, int saved)
    {
        m_saved[std::size_t(row)] = 1;
        m_taken[std::size_t(saved)] = 1;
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
            if (row.exact)
                continue;
            const auto found = open.find(ownKey(row.date, row.description, row.amount));
            if (found == open.end() || found->second.empty())
                continue;
            found->second.pop_back();
            m_saved[r] = 1;
        }
    }

    static QString ownKey(const QString &date, const QString &description, Pence amount)
    {
        return date + QLatin1Char('|') + QString::number(amount) + QLatin1Char('|') + description;
    }

    // A row found by its exact key stands for the saved payment it repeats,
    // which no other row of the file may then stand for.
    void takeExactRepeats(const Day &day)
    {
        for (int r : day.rows) {
            const PairingRow &row = m_input.rows[std::size_t(r)];
            if (!row.exact)
                continue;
            m_saved[std::size_t(r)] = 1;
            for (int s : day.saved) {
                const PairingPayment &payment = m_input.saved[std::size_t(s)];
                if (!m_taken[std::size_t(s)] && !m_apart[fileSlot(s)] && payment.amount == row.amount
                    && payment.description == row.description) {
                    take(r, s);
                    break;
                }
            }
        }
    }

    // Every open row of the day with every untaken saved payment of its
    // amount to a like payee.
    std::vector<Pair> likePayees(const Day &day)
    {
        std::vector<Pair> pairs;
        for (int r = 0; r < int(day.rows.size()); ++r) {
            const PairingRow &row = m_input.rows[std::size_t(day.rows[std::size_t(r)])];
            if (m_saved[std::size_t(day.rows[std::size_t(r)])])
                continue;
            const PayeeMarks *payee = nullptr;
            for (int s = 0; s < int(day.saved.size()); ++s) {
                const PairingPayment &payment = m_input.saved[std::size_t(day.saved[std::size_t(s)])];
                if (m_taken[std::size_t(day.saved[std::size_t(s)])] || payment.amount != row.amount
                    || m_apart[fileSlot(day.saved[std::size_t(s)])])
                    continue;
                if (!payee)
                    payee = &payeeOf(row.description);
                const int likeness = payeeLikeness(*payee, payeeOf(payment.description));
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
        for (int r = 0; r < int(day.rows.size()); ++r) {
            const PairingRow &row = m_input.rows[std::size_t(day.rows[std::size_t(r)])];
            if (m_saved[std::size_t(day.rows[std::size_t(r)])])
                continue;
            for (int s = 0; s < int(day.saved.size()); ++s) {
                const int index = day.saved[std::size_t(s)];
                const PairingPayment &payment = m_input.saved[std::size_t(index)];
                if (m_taken[std::size_t(index)] || payment.amount != row.amount || !m_oneAccount[fileSlot(index)])
                    continue;
                const PayeeMarks &a = payeeOf(row.description);
                const PayeeMarks &b = payeeOf(payment.description);
                if (a.isCheque && b.isCheque && !a.cheque.isEmpty() && !b.cheque.isEmpty() && a.cheque != b.cheque)
                    continue;
                pairs.push_back({payeeLikeness(a, b), r, s});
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
            if (m_saved[std::size_t(row)] || m_taken[std::size_t(saved)])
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
    }

    bool oneAccount(const PairingFile &saved, std::size_t slot)
    {
        const PairingFile &file = m_input.file;
        if (file.accountEnding && saved.accountEnding)
            return *file.accountEnding == *saved.accountEnding;
        for (const DayBalance &savedBalance : saved.balances) {
            if (savedBalance.balance == 0)
                continue; // an empty account's balance tells no account from another
            for (const DayBalance &closing : file.balances) {
                if (sums().balanceAt(savedBalance.date, closing) == savedBalance.balance)
                    return true;
            }
        }
        return payeesAgree(slot);
    }

    const RunningSums &sums()
    {
        if (!m_sums)
            m_sums.emplace(m_input.rows);
        return *m_sums;
    }

    // At least half of the saved file's payments on the days both files
    // cover are already paired by their payee.
    bool payeesAgree(std::size_t slot) const
    {
        return m_pairedOf[slot] > 0 && 2 * m_pairedOf[slot] >= m_countOf[slot];
    }

    // Between files of one account, what is still open after the day's
    // pairing: a row on a day the saved file covers with a payment of its
    // amount on a day this file covers. The text's day of use chooses first,
    // then payee likeness, then the nearest day.
    void pairAcrossDays()
    {
        const PairingFile &file = m_input.file;
        if (file.first.isEmpty() || file.last.isEmpty())
            return;
        const auto spanned = [this](const PairingPayment &payment) {
            if (payment.file < 0 || !m_oneAccount[std::size_t(payment.file)])
                return false;
            const PairingFile &savedFile = m_input.savedFiles[std::size_t(payment.file)];
            return !savedFile.first.isEmpty() && !savedFile.last.isEmpty();
        };
        std::unordered_map<Pence, std::vector<int>> open; // by amount
        for (int s = 0; s < int(m_input.saved.size()); ++s) {
            const PairingPayment &payment = m_input.saved[std::size_t(s)];
            if (!m_taken[std::size_t(s)] && file.first <= payment.date && payment.date <= file.last && spanned(payment))
                open[payment.amount].push_back(s);
        }
        if (open.empty())
            return;
        PairedDays paired;
        for (int s = 0; s < int(m_input.saved.size()); ++s) {
            const PairingPayment &payment = m_input.saved[std::size_t(s)];
            if (m_taken[std::size_t(s)] && open.count(payment.amount) && spanned(payment))
                paired[{payment.file, payment.amount}].push_back(dayNumber(payment.date));
        }
        for (auto &entry : paired) {
            std::vector<qint64> &days = entry.second;
            std::sort(days.begin(), days.end());
            days.erase(std::unique(days.begin(), days.end()), days.end());
        }
        const auto byDate = [this](int a, int b) {
            return m_input.saved[std::size_t(a)].date < m_input.saved[std::size_t(b)].date;
        };
        for (auto &entry : open)
            std::stable_sort(entry.second.begin(), entry.second.end(), byDate);
        m_rowUse.assign(m_input.rows.size(), std::nullopt);
        m_savedUse.assign(m_input.saved.size(), std::nullopt);
        std::vector<AcrossDays> pairs;
        for (int r = 0; r < int(m_input.rows.size()); ++r) {
            if (m_saved[std::size_t(r)])
                continue;
            const PairingRow &row = m_input.rows[std::size_t(r)];
            const auto candidates = open.find(row.amount);
            if (candidates == open.end())
                continue;
            // Only the payments within reach of the row's day.
            const QDate day = QDate::fromJulianDay(dayNumber(row.date));
            const QString from = day.addDays(-maxRunDays).toString(Qt::ISODate);
            const QString to = day.addDays(maxRunDays).toString(Qt::ISODate);
            const std::vector<int> &near = candidates->second;
            auto s = std::lower_bound(near.begin(), near.end(), from, [this](int saved, const QString &date) {
                return m_input.saved[std::size_t(saved)].date < date;
            });
            for (; s != near.end() && m_input.saved[std::size_t(*s)].date <= to; ++s) {
                if (const std::optional<AcrossDays> pair = acrossDays(r, *s, paired))
                    pairs.push_back(*pair);
            }
        }
        std::sort(pairs.begin(), pairs.end(), [](const AcrossDays &a, const AcrossDays &b) {
            return std::tie(b.printedDay, b.likeness, a.apart, a.row, a.saved)
                < std::tie(a.printedDay, a.likeness, b.apart, b.row, b.saved);
        });
        for (const AcrossDays &pair : pairs) {
            if (!m_saved[std::size_t(pair.row)] && !m_taken[std::size_t(pair.saved)])
                take(pair.row, pair.saved);
        }
    }

    // Whether an open row and an open saved payment of its amount, from a
    // file of this account, may be one payment dated apart. Between their
    // days, days on which the files' payments of the amount paired already
    // are steps of one run: a payment posted a day late in a run of daily
    // coffees leaves the run's first and last apart, but each only a day
    // from the next.
    std::optional<AcrossDays> acrossDays(int r, int s, const PairedDays &paired)
    {
        const PairingRow &row = m_input.rows[std::size_t(r)];
        const PairingPayment &payment = m_input.saved[std::size_t(s)];
        const PairingFile &savedFile = m_input.savedFiles[std::size_t(payment.file)];
        // On one day they are two payments the day's pairing kept apart.
        if (row.date == payment.date || row.date < savedFile.first || savedFile.last < row.date)
            return std::nullopt;
        const qint64 rowDay = dayNumber(row.date);
        const qint64 savedDay = dayNumber(payment.date);
        const qint64 low = std::min(rowDay, savedDay);
        const qint64 high = std::max(rowDay, savedDay);
        if (high - low > maxRunDays)
            return std::nullopt;
        qint64 apart = 0;
        qint64 afterLow = high; // the day after `low` along the run
        qint64 beforeHigh = low;
        qint64 previous = low;
        const auto run = paired.find({payment.file, payment.amount});
        if (run != paired.end()) {
            const std::vector<qint64> &days = run->second;
            for (auto day = std::upper_bound(days.begin(), days.end(), low); day != days.end() && *day < high; ++day) {
                if (previous == low)
                    afterLow = *day;
                apart = std::max(apart, *day - previous);
                previous = *day;
            }
            beforeHigh = previous;
        }
        apart = std::max(apart, high - previous);
        // The day each pairs with along the run.
        const qint64 rowsPartner = rowDay == low ? afterLow : beforeHigh;
        const qint64 savedPartner = savedDay == low ? afterLow : beforeHigh;

        const PayeeMarks &a = payeeOf(row.description);
        const PayeeMarks &b = payeeOf(payment.description);
        if (a.isCheque && b.isCheque && !a.cheque.isEmpty() && !b.cheque.isEmpty() && a.cheque != b.cheque)
            return std::nullopt;
        // A payment posts on its day of use or after it, never before.
        const std::optional<QDate> &rowUse = dayOfUse(m_rowUse[std::size_t(r)], row.description, rowDay);
        const std::optional<QDate> &savedUse = dayOfUse(m_savedUse[std::size_t(s)], payment.description, savedDay);
        if ((rowUse && rowsPartner < rowUse->toJulianDay()) || (savedUse && savedPartner < savedUse->toJulianDay()))
            return std::nullopt;
        const bool printedDay = (rowUse && rowUse->toJulianDay() == rowsPartner)
            || (savedUse && savedUse->toJulianDay() == savedPartner);
        if (apart > (printedDay ? maxDaysApartWithPrintedDay : maxDaysApart))
            return std::nullopt;
        return AcrossDays{printedDay, payeeLikeness(a, b), int(apart), r, s};
    }

    // The day of use a text prints, read once.
    static const std::optional<QDate> &dayOfUse(std::optional<std::optional<QDate>> &read, const QString &description,
                                                qint64 dated)
    {
        if (!read)
            read = printedDayOfUse(description, QDate::fromJulianDay(dated), maxDaysApartWithPrintedDay);
        return *read;
    }

    qint64 dayNumber(const QString &date)
    {
        auto found = m_dayNumbers.find(date);
        if (found == m_dayNumbers.end())
            found = m_dayNumbers.emplace(date, QDate::fromString(date, Qt::ISODate).toJulianDay()).first;
        return found->second;
    }

    const PairingInput &m_input;
    std::unordered_map<QString, qint64, QStringHasher> m_dayNumbers;
    std::vector<std::optional<std::optional<QDate>>> m_rowUse;   // by row, once read
    std::vector<std::optional<std::optional<QDate>>> m_savedUse; // by saved payment, once read
    std::unordered_map<QString, Day, QStringHasher> m_days;
    std::unordered_map<QString, PayeeMarks, QStringHasher> m_payees;
    std::vector<char> m_saved;         // by row
    std::vector<char> m_taken;         // by saved payment
    std::vector<qint64> m_pairedOf;    // by file slot: payments paired by their payee or exactly
    std::vector<qint64> m_countOf;     // by file slot: payments in the span of the file's rows
    std::vector<char> m_apart;         // by file slot: shown to be another account
    std::vector<char> m_oneAccount;    // by file slot
    bool m_deciding = true;            // pairs still count as evidence
    std::optional<RunningSums> m_sums; // worked out only when balances are compared
};

} // namespace

bool filesOfTwoAccounts(const PairingFile &a, const PairingFile &b)
{
    if (a.accountEnding && b.accountEnding && *a.accountEnding != *b.accountEnding)
        return true;
    return kindsTellAccountsApart(a.kind, a.accountEnding.has_value(), b.kind, b.accountEnding.has_value());
}

std::vector<char> alreadySavedRows(const PairingInput &input)
{
    if (input.saved.empty() && input.ownSaved.empty()) {
        std::vector<char> saved(input.rows.size(), 0);
        for (std::size_t r = 0; r < input.rows.size(); ++r)
            saved[r] = input.rows[r].exact;
        return saved;
    }
    return Pairing(input).run();
}
