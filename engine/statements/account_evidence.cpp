#include "statements/account_evidence.h"

#include "bank_days.h"
#include "dates.h"

#include <QDate>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The furthest apart, in working days, one account's two files date one
// payment: the longest posting lag, a day more where a text prints its day
// of use.
constexpr int datedApartReach = 6;
// Payments of one file without a partner in the other, before they show two
// accounts: fewer are too thin to tell from a glitch of one file.
constexpr int minUnprinted = 3;

// The sum of the file's amounts up to the end of each day it has rows on.
class DaySums {
public:
    explicit DaySums(const std::vector<PairingRow> &rows)
    {
        std::map<QString, Pence> byDay;
        for (const PairingRow &row : rows)
            byDay[row.date] += row.amount;
        Pence sum = 0;
        m_days.reserve(byDay.size());
        for (const auto &[date, amount] : byDay) {
            sum += amount;
            m_days.emplace_back(date, sum);
        }
    }

    Pence upTo(const QString &date) const
    {
        const auto after = std::upper_bound(m_days.begin(), m_days.end(), date,
                                            [](const QString &d, const auto &day) { return d < day.first; });
        return after == m_days.begin() ? 0 : std::prev(after)->second;
    }

    const QString &firstDay() const { return m_days.front().first; }
    bool empty() const { return m_days.empty(); }

private:
    std::vector<std::pair<QString, Pence>> m_days;
};

QString dayBefore(const QString &date)
{
    return QDate::fromString(date, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
}

// The file's balance at the end of `date`, from a closing balance it gave:
// known from the end of the day before the first day it covers to the
// closing's day, as it holds every payment posted between.
std::optional<Pence> balanceAt(const DaySums &sums, const QString &first, const QString &date,
                               const DayBalance &closing)
{
    if (date < dayBefore(first) || closing.date < date)
        return std::nullopt;
    return closing.balance - (sums.upTo(closing.date) - sums.upTo(date));
}

// The saved file's balance at the end of `date`, a day it covers (or the
// day before its first): from a balance it gave and its payments between
// the two, where the input holds all of them (the saved payments near the
// rows, from maxPairingDaysApart days before the first row's day to as
// many after the last's). None otherwise.
std::optional<Pence> savedBalanceAt(const PairingInput &input, std::size_t savedFile, const QString &date)
{
    const PairingFile &saved = input.savedFiles[savedFile];
    if (saved.first.isEmpty() || saved.last.isEmpty() || date < dayBefore(saved.first) || saved.last < date
        || input.rows.empty())
        return std::nullopt;
    const auto [firstRow, lastRow] = std::minmax_element(
        input.rows.begin(), input.rows.end(), [](const PairingRow &a, const PairingRow &b) { return a.date < b.date; });
    const qint64 knownFirst = julianDayOf(firstRow->date) - maxPairingDaysApart;
    const qint64 knownLast = julianDayOf(lastRow->date) + maxPairingDaysApart;
    for (const DayBalance &given : saved.balances) {
        const QString &from = std::min(given.date, date);
        const QString &to = std::max(given.date, date);
        if (julianDayOf(from) + 1 < knownFirst || knownLast < julianDayOf(to))
            continue;
        Pence between = 0;
        for (const PairingPayment &payment : input.saved) {
            if (payment.file == int(savedFile) && from < payment.date && payment.date <= to)
                between += payment.amount;
        }
        return given.date <= date ? given.balance + between : given.balance - between;
    }
    return std::nullopt;
}

bool balancesDiffer(const PairingInput &input, std::size_t savedFile)
{
    const PairingFile &file = input.file;
    const PairingFile &saved = input.savedFiles[savedFile];
    if (file.balances.empty() || saved.balances.empty())
        return false;
    const DaySums sums(input.rows);
    if (sums.empty())
        return false;
    const QString first = file.first.isEmpty() ? sums.firstDay() : std::min(file.first, sums.firstDay());
    for (const DayBalance &savedBalance : saved.balances) {
        for (const DayBalance &closing : file.balances) {
            const std::optional<Pence> balance = balanceAt(sums, first, savedBalance.date, closing);
            if (balance && *balance != savedBalance.balance)
                return true;
        }
    }
    // And the saved file's balance at the end of a day the file closed
    // on, from its own: a few days' export closing inside the month's
    // statement saved before it is held to the statement's running
    // balance that day.
    for (const DayBalance &closing : file.balances) {
        const std::optional<Pence> balance = savedBalanceAt(input, savedFile, closing.date);
        if (balance && *balance != closing.balance)
            return true;
    }
    return false;
}

// The first and last days two files both cover, where both are known and
// they meet.
std::optional<std::pair<QString, QString>> daysBothCover(const PairingFile &a, const PairingFile &b)
{
    if (a.first.isEmpty() || a.last.isEmpty() || b.first.isEmpty() || b.last.isEmpty())
        return std::nullopt;
    std::pair<QString, QString> both{std::max(a.first, b.first), std::min(a.last, b.last)};
    if (both.second < both.first)
        return std::nullopt;
    return both;
}

// Every payment the saved file saved on a day both files cover is one of
// the file's rows of that day. The saved file's rows another file of its
// account saved first are not kept under it, so only what it kept is held
// to the file, never the other way round.
bool paymentMissing(const PairingInput &input, std::size_t savedFile)
{
    const std::optional<std::pair<QString, QString>> both = daysBothCover(input.file, input.savedFiles[savedFile]);
    if (!both)
        return false;
    const QString &from = both->first;
    const QString &to = both->second;
    std::map<std::pair<QString, Pence>, qint64> open;
    for (const PairingRow &row : input.rows) {
        if (from <= row.date && row.date <= to)
            ++open[{row.date, row.amount}];
    }
    for (const PairingPayment &payment : input.saved) {
        if (payment.file != int(savedFile) || payment.date < from || to < payment.date)
            continue;
        const auto found = open.find({payment.date, payment.amount});
        if (found == open.end() || found->second == 0)
            return true;
        --found->second;
    }
    return false;
}

// Working days between two Julian days, in either order, counted only where
// the calendar alone does not tell whether they lie within reach.
class Reach {
public:
    bool within(qint64 a, qint64 b)
    {
        const qint64 apart = std::abs(a - b);
        if (apart <= datedApartReach)
            return true;
        if (apart > maxPairingDaysApart)
            return false;
        return workingDays(std::min(a, b), std::max(a, b)) <= datedApartReach;
    }

    qint64 workingDays(qint64 from, qint64 to)
    {
        const auto key = std::make_pair(from, to);
        const auto found = m_known.find(key);
        if (found != m_known.end())
            return found->second;
        const qint64 apart = bankWorkingDaysApart(QDate::fromJulianDay(from), QDate::fromJulianDay(to));
        m_known.emplace(key, apart);
        return apart;
    }

private:
    std::map<std::pair<qint64, qint64>, qint64> m_known;
};

// The payments of one side on the days both files cover: how many, and how
// many of those have no partner in the other file though far enough inside
// it that its partner could not lie across its edge.
struct Unprinted {
    qint64 weighed = 0;
    qint64 alone = 0;
};

// The days a file covers, and whether it dates its payments by posting day.
struct Covered {
    qint64 first = 0;
    qint64 last = 0;
    bool postingDays = false;
};

class PrintedBoth {
public:
    PrintedBoth(qint64 from, qint64 to, const Covered &file, const Covered &saved)
        : m_from(from), m_to(to), m_covered{file, saved}
    {
    }

    // Pairs `own` and `other` (each sorted by amount, then day) one to one
    // where a payment of one amount lies within reach: taking the earliest
    // in reach pairs as many as any choice could.
    void weigh(const std::vector<DatedAmount> &own, const std::vector<DatedAmount> &other)
    {
        std::size_t o = 0;
        std::size_t s = 0;
        while (o < own.size() && s < other.size()) {
            const DatedAmount &a = own[o];
            const DatedAmount &b = other[s];
            if (a.amount == b.amount && m_reach.within(a.day, b.day)) {
                paired(a, fileSide);
                paired(b, savedSide);
                ++o;
                ++s;
            } else if (b < a) {
                alone(other[s++], savedSide);
            } else {
                alone(own[o++], fileSide);
            }
        }
        for (; o < own.size(); ++o)
            alone(own[o], fileSide);
        for (; s < other.size(); ++s)
            alone(other[s], savedSide);
    }

    // Each side prints enough payments the other must hold and lacks, and
    // most of all the payments the two print on those days are such. A
    // partner's statement beside the joint account's export may share as
    // many payments as it prints of its own on the days both cover (her
    // gym, her phone, the grocer's the same day), while the export prints
    // many the statement lacks: all together, most have no partner. One
    // account's two files lack a partner only for a glitch or two.
    bool showsTwoAccounts() const
    {
        const Unprinted &file = m_sides[fileSide];
        const Unprinted &saved = m_sides[savedSide];
        return file.alone >= minUnprinted && saved.alone >= minUnprinted
            && 2 * (file.alone + saved.alone) > file.weighed + saved.weighed;
    }

private:
    static constexpr std::size_t fileSide = 0;
    static constexpr std::size_t savedSide = 1;

    bool inside(const DatedAmount &paid) const { return m_from <= paid.day && paid.day <= m_to; }

    void paired(const DatedAmount &paid, std::size_t side)
    {
        if (inside(paid))
            ++m_sides[side].weighed;
    }

    // A payment without a partner tells only where the other file covers
    // every day its partner could be dated on. A statement of posting days
    // dates a payment on its day of use or after, never before the day a
    // file of another format gives it; two files of one format may date it
    // either way.
    void alone(const DatedAmount &paid, std::size_t side)
    {
        if (!inside(paid))
            return;
        const Covered &own = m_covered[side];
        const Covered &other = m_covered[1 - side];
        const bool mayLieBefore = !other.postingDays || own.postingDays;
        const bool mayLieAfter = !own.postingDays || other.postingDays;
        if ((mayLieBefore && m_reach.workingDays(other.first, paid.day) <= datedApartReach)
            || (mayLieAfter && m_reach.workingDays(paid.day, other.last) <= datedApartReach))
            return;
        ++m_sides[side].weighed;
        ++m_sides[side].alone;
    }

    qint64 m_from;
    qint64 m_to;
    Covered m_covered[2];
    Reach m_reach;
    Unprinted m_sides[2];
};

} // namespace

qint64 julianDayOf(const QString &date)
{
    if (const std::optional<QDate> day = dateFromIso(date))
        return day->toJulianDay();
    return QDate::fromString(date, Qt::ISODate).toJulianDay();
}

bool alikeDatedFilesShowTwoAccounts(const PairingInput &input, std::size_t savedFile)
{
    const PairingFile &saved = input.savedFiles[savedFile];
    if (!input.file.postingDays || !saved.postingDays)
        return false;
    return balancesDiffer(input, savedFile) || paymentMissing(input, savedFile);
}

bool filesPrintOtherPayments(const PairingInput &input, std::size_t savedFile, const std::vector<DatedAmount> &rows,
                             const std::vector<DatedAmount> &saved)
{
    const PairingFile &file = input.file;
    const PairingFile &other = input.savedFiles[savedFile];
    const std::optional<std::pair<QString, QString>> covered = daysBothCover(file, other);
    if (!covered)
        return false;
    PrintedBoth both(julianDayOf(covered->first), julianDayOf(covered->second),
                     {julianDayOf(file.first), julianDayOf(file.last), file.postingDays},
                     {julianDayOf(other.first), julianDayOf(other.last), other.postingDays});
    both.weigh(rows, saved);
    return both.showsTwoAccounts();
}
