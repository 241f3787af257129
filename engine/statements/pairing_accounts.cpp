// What the files tell of the account: which saved files are another
// account's before any pairing (what they print, their balances, their
// payments' partners), spread between the saved files, and which are this
// account's once the day's pairs are counted.

#include "statements/pairing_steps.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace pairing_detail {

void Pairing::decideAccounts()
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
// `earlier` printed for that day or a day before: the two are one
// account's statements. Only where every payment of `later` between the
// two days is among the saved payments. A statement's opening is the
// closing of the day before its first, so the month after a statement
// that ends on the day the export does chains on to it with no day
// between (an export ending on 28 April beside April's statement reaches
// May's, which posts its last days' payments).
bool Pairing::balancesChain(std::size_t later, std::size_t earlier)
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
            if (before.balance == 0 || closingDay < beforeDay || beforeDay < reachFirst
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

bool Pairing::oneAccount(const PairingFile &saved, std::size_t slot)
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
// current account shares almost none. Fewer than minEvidence tell nothing,
// but in a file that holds no more.
// Payments outside the rows' days count where they pair: an export
// ending on the 13th beside the statement posted from the 15th shares
// no day, only the payments used before the one's end and posted after.
bool Pairing::payeesAgreeWithinReach(const PairingFile &saved, std::size_t slot)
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
    qint64 usedElsewhen = 0; // of the rows' days, but printing a day of use outside them
    bool apartButNoWait = false; // a pair dated apart of payments posted on their day
    for (int s = 0; s < int(m_payments.size()); ++s) {
        const PairingPayment &payment = m_payments[std::size_t(s)];
        if (fileSlot(s) != slot)
            continue;
        // A payment posted on the rows' days whose text prints a day of use
        // before or after them (bought on Christmas Eve, posted on 5
        // January) is no payment of a file of days of use that covers
        // only those days, and says nothing of its account.
        if (!m_input.file.postingDays && !taken(s)) {
            const qint64 day = m_savedDay[std::size_t(s)];
            const std::optional<QDate> use = savedUse(s);
            if (use && m_rowsFirst <= day && day <= m_rowsLast
                && (use->toJulianDay() < m_rowsFirst || m_rowsLast < use->toJulianDay())) {
                ++usedElsewhen;
                continue;
            }
        }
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
            if (rowDay != day && !mayBeDatedApart(rowPayee(r).timing, savedPayee(s).timing))
                apartButNoWait = true;
            break;
        }
    }
    const qint64 expected = m_countOf[slot] - usedElsewhen;
    if (near >= minEvidence)
        return 2 * near >= expected + nearOutside;
    // A file of a few payments (a card's export of two purchases beside its
    // statement) is one account's where every one of them pairs so, no row
    // of this file's on their days is left without one, and none of them
    // is a payment posted on its day (a direct debit, a standing order, a
    // credit), which one account's two files never date apart.
    return near > 0 && near >= expected + nearOutside && !apartButNoWait && everyRowNearAPayment(saved, used);
}

// Whether each of this file's rows on the days `saved` covers is among
// `used`, the rows that found a saved payment within reach.
bool Pairing::everyRowNearAPayment(const PairingFile &saved, const std::vector<char> &used) const
{
    const qint64 first = dayNumber(saved.first);
    const qint64 last = dayNumber(saved.last);
    for (std::size_t r = 0; r < m_input.rows.size(); ++r) {
        if (!m_saved[r] && !used[r] && first <= m_rowDay[r] && m_rowDay[r] <= last)
            return false;
    }
    return true;
}

bool Pairing::balancesAgree(const PairingFile &saved)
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
void Pairing::judgeTwoAccounts()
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
                || filesPrintOtherPayments(m_input, f, rowsByAmount(), savedByAmount(f)) || paysTheOther(saved, f)
                || lacksWhatTheOtherMustHold(saved, f);
    }
    spreadTwoAccounts();
}

// Whether one file names the number the other prints as its own as a
// transfer's other side ("TO B TREHARNE 30588120" beside the statement
// of account 30588120): an account never pays itself. Only where one
// prints a number and the other none; numbers both print tell already.
bool Pairing::paysTheOther(const PairingFile &saved, std::size_t f)
{
    const PairingFile &file = m_input.file;
    if (file.accountEnding.has_value() == saved.accountEnding.has_value())
        return false;
    const QString &ending = file.accountEnding ? *file.accountEnding : *saved.accountEnding;
    const auto names = [&ending](const QString &description) {
        // Most texts hold no such digits: the transfer's words are read
        // only where they do.
        if (!description.contains(ending))
            return false;
        const std::vector<QString> named = endingsNamedAsTransfer(description);
        return std::find(named.begin(), named.end(), ending) != named.end();
    };
    bool rowsName = std::any_of(m_input.rows.begin(), m_input.rows.end(),
                                [&names](const PairingRow &row) { return names(row.description); });
    bool savedNames = false;
    for (std::size_t s = 0; s < m_payments.size() && !savedNames; ++s)
        savedNames = fileSlot(int(s)) == f && names(m_payments[s].description);
    // A statement's number is read from its first page, where a transfer's
    // line may print the other side's number after its sort code: a file
    // naming the number in its own rows does not print it as its own for
    // certain, and tells nothing.
    return file.accountEnding ? savedNames && !rowsName : rowsName && !savedNames;
}

// Whether the two files, on the days both cover, print payments the other
// would have to print were it the same account's, and does not: no payment
// of its amount in the other within the working days one account's two
// files may date one payment apart (and not before its day of use, where
// one file dates by posting day and the other not). A payment posted the
// day it is made (a direct debit, a standing order, a transfer, a credit)
// must be in the other where the other covers the days on both sides of
// it; any other, where the other covers every day it could be dated on
// (filesPrintOtherPayments). A small file of the joint account's export
// beside the partner's statement may share most of its payments (the gym,
// the phone and the grocer's the same day), yet print the energy debit and
// a shop of its own on days the statement covers. One payment alone may be
// a glitch of one file (a card's authorisation released, never posted):
// two are needed, and a payment whose payee the other prints near it alone
// at another price (a bill held at one price, posted with the tip) is one
// payment priced twice, not another account's.
bool Pairing::lacksWhatTheOtherMustHold(const PairingFile &saved, std::size_t f)
{
    const PairingFile &file = m_input.file;
    if (file.first.isEmpty() || file.last.isEmpty() || saved.first.isEmpty() || saved.last.isEmpty()
        || m_days.empty())
        return false;
    const FileDays own = fileDaysOf(file);
    const FileDays other = m_fileDays[f];
    const qint64 from = std::max(own.first, other.first);
    const qint64 to = std::min(own.last, other.last);
    if (to < from)
        return false;
    // Each side's payments near the days both cover, by amount and day:
    // rows as r >= 0, the saved file's as -1 - s.
    struct Paid {
        Pence amount;
        qint64 day;
        int place;

        bool operator<(const Paid &other) const { return std::tie(amount, day) < std::tie(other.amount, other.day); }
    };
    std::vector<Paid> sides[2];
    for (int r = 0; r < int(m_input.rows.size()); ++r) {
        const qint64 day = m_rowDay[std::size_t(r)];
        if (from - maxPairingDaysApart <= day && day <= to + maxPairingDaysApart)
            sides[0].push_back({m_input.rows[std::size_t(r)].amount, day, r});
    }
    for (int s = 0; s < int(m_payments.size()); ++s) {
        const qint64 day = m_savedDay[std::size_t(s)];
        if (fileSlot(s) == f && from - maxPairingDaysApart <= day && day <= to + maxPairingDaysApart)
            sides[1].push_back({m_payments[std::size_t(s)].amount, day, -1 - s});
    }
    for (std::vector<Paid> &side : sides)
        std::sort(side.begin(), side.end());
    const PairingFile *files[2] = {&file, &saved};
    const FileDays *days[2] = {&own, &other};
    const auto payeeOfPlace = [this](int place) -> const Payee & {
        return place >= 0 ? rowPayee(place) : savedPayee(-1 - place);
    };
    const auto within = [](qint64 a, qint64 b) {
        return workingDaysApart(std::min(a, b), std::max(a, b)) <= maxWorkingDaysApartWithPrintedDay;
    };
    // Whether `paid`, of side `side`, has a payment of its amount in the
    // other side that may be it.
    const auto partnered = [&](const Paid &paid, std::size_t side) {
        const std::vector<Paid> &others = sides[1 - side];
        for (auto at = std::lower_bound(others.begin(), others.end(),
                                        Paid{paid.amount, paid.day - maxPairingDaysApart, 0});
             at != others.end() && at->amount == paid.amount && at->day <= paid.day + maxPairingDaysApart; ++at) {
            if (within(paid.day, at->day) && !postedBeforeUse(*files[side], paid.day, *files[1 - side], at->day))
                return true;
        }
        return false;
    };
    // Whether the other side's file must hold `paid`: it lies on a day
    // both cover, and the other covers every day it could be dated on.
    const auto mustHold = [&](const Paid &paid, std::size_t side) {
        if (paid.day < from || to < paid.day)
            return false;
        const FileDays &holder = *days[1 - side];
        const PairingFile &holderFile = *files[1 - side];
        const PairingFile &dating = *files[side];
        if (payeeOfPlace(paid.place).timing == PostingTiming::OnItsDay)
            return holder.first < paid.day && paid.day < holder.last;
        const bool mayLieBefore = !holderFile.postingDays || dating.postingDays;
        const bool mayLieAfter = !dating.postingDays || holderFile.postingDays;
        return !(mayLieBefore && workingDaysApart(holder.first, paid.day) <= maxWorkingDaysApartWithPrintedDay)
            && !(mayLieAfter && workingDaysApart(paid.day, holder.last) <= maxWorkingDaysApartWithPrintedDay);
    };
    // Each side's payments without one, by day.
    std::vector<Paid> lone[2];
    for (std::size_t side = 0; side < 2; ++side) {
        for (const Paid &paid : sides[side]) {
            if (!partnered(paid, side))
                lone[side].push_back(paid);
        }
        std::sort(lone[side].begin(), lone[side].end(),
                  [](const Paid &a, const Paid &b) { return a.day < b.day; });
    }
    const auto repriced = [&](const Paid &paid, std::size_t side) {
        const std::vector<Paid> &others = lone[1 - side];
        for (auto at = std::lower_bound(others.begin(), others.end(), paid.day - maxPairingDaysApart,
                                        [](const Paid &q, qint64 day) { return q.day < day; });
             at != others.end() && at->day <= paid.day + maxPairingDaysApart; ++at) {
            if (within(paid.day, at->day) && likenessOf(payeeOfPlace(paid.place), payeeOfPlace(at->place)) > 0)
                return true;
        }
        return false;
    };
    int lacking = 0;
    for (std::size_t side = 0; side < 2; ++side) {
        for (const Paid &paid : lone[side]) {
            if (mustHold(paid, side) && !repriced(paid, side) && ++lacking >= minLacking)
                return true;
        }
    }
    return false;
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
void Pairing::spreadTwoAccounts()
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
std::vector<std::vector<qint64>> Pairing::paymentsByFile() const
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

// Each saved statement of posting days' rows; none for other files.
std::vector<Pairing::DaysAndAmounts> Pairing::printedByFile() const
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
bool Pairing::mostlyShared(const std::vector<qint64> &a, const std::vector<qint64> &b)
{
    std::vector<qint64> both;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    const auto smaller = qint64(std::min(a.size(), b.size()));
    return qint64(both.size()) >= minEvidence && 2 * qint64(both.size()) > smaller;
}

// Two saved statements of posting days shown two accounts as this file
// is held to one (alikeDatedFilesShowTwoAccounts): on a day both cover,
// near this file's rows, one prints a payment the other does not.
bool Pairing::savedFilesApart(std::size_t x, std::size_t y, std::optional<std::vector<DaysAndAmounts>> &printed) const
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
bool Pairing::balancesDisagree(const PairingFile &saved, std::size_t f)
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
Pence Pairing::movableAround(qint64 day, std::size_t f)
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
std::optional<Pence> Pairing::savedBalanceAt(std::size_t f, qint64 day)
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
Partners Pairing::partnersOf(const PairingFile &saved, std::size_t f)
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
const std::vector<DatedAmount> &Pairing::rowDays()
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

const std::vector<DatedAmount> &Pairing::savedDays(std::size_t f)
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
const std::vector<DatedAmount> &Pairing::rowsByAmount()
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

const std::vector<DatedAmount> &Pairing::savedByAmount(std::size_t f)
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
std::span<const DatedAmount> Pairing::within(const std::vector<DatedAmount> &days, qint64 from, qint64 to)
{
    const auto first = std::lower_bound(days.begin(), days.end(), from,
                                        [](const DatedAmount &paid, qint64 day) { return paid.day < day; });
    const auto last = std::upper_bound(first, days.end(), to,
                                       [](qint64 day, const DatedAmount &paid) { return day < paid.day; });
    return {first, last};
}

const RunningSums &Pairing::sums()
{
    if (!m_sums)
        m_sums.emplace(m_input.rows, m_rowDay);
    return *m_sums;
}

// At least half of the saved file's payments on the days both files
// cover are already paired by their payee.
bool Pairing::payeesAgree(std::size_t slot) const
{
    return m_pairedOf[slot] > 0 && 2 * m_pairedOf[slot] >= m_countOf[slot];
}

} // namespace pairing_detail
