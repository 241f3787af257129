// Pairing across days between one account's files: every open row with
// every open payment of its amount within a posting's reach, weighed best
// first, then the matching that gives as many pairs as any choice, and
// keeps what either file must hold.

#include "statements/pairing_steps.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pairing_detail {

// The best pairs first (betterFirst); each row and payment pairs once.
void Pairing::sortBestFirst(std::vector<AcrossDays> &pairs)
{
    AcrossDaysList list(0, 0); // its rows (moving postings) number below 0
    list.reserve(pairs.size());
    for (const AcrossDays &pair : pairs)
        list.push_back(pair);
    list.sortBestFirst();
    pairs = list.whole();
}

// Between files of one account, what is still open after the day's
// pairing, as one matching: every open row with every open saved
// payment of its amount that may be the same payment dated apart. Like
// payees first, as many pairs as any choice gives; then, of what is
// left, a row and a payment each of which the other's file must hold,
// whatever their payees. Among equally many, the text's day of use
// chooses first, then payee likeness, then the fewest working days and
// the fewest days apart.
void Pairing::pairAcrossDays()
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
void Pairing::matchBestFirst(AcrossDaysList &list)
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
void Pairing::keepWhatFilesMustHold(Holding &holding)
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

// Whether a group no row of the file holds may take one here.
bool Pairing::open(std::size_t group) const
{
    return !m_taken[group] && (m_postingOf.empty() || m_postingOf[group] == noPosting);
}

// Whether a saved payment's file must hold the row's payment.
bool Pairing::rowHeld(int row, Holding &holding)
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
bool Pairing::groupHeld(int group, Holding &holding)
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

bool Pairing::met(int key, Holding &holding)
{
    int &round = holding.seen.try_emplace(key, -1).first->second;
    if (round == holding.round)
        return true;
    round = holding.round;
    return false;
}

// The pair a row of the file holds in this matching, if it may give it up
// for one of `instead`: never a printed day of use for a guess.
int Pairing::heldPair(int row, const AcrossDays &instead, const Chains &chains) const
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

void Pairing::pairHere(int p, Chains &chains)
{
    const AcrossDays &pair = chains.pairs[std::size_t(p)];
    const std::size_t group = std::size_t(m_group[std::size_t(pair.saved)]);
    m_saved[std::size_t(pair.row)] = 1;
    m_partner[std::size_t(pair.row)] = pair.saved;
    m_taken[group] = 1;
    chains.chosen[group] = p;
}

void Pairing::release(int held, Chains &chains)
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
bool Pairing::settleRow(int row, Holding &holding, int depth)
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
bool Pairing::settleGroup(int group, Holding &holding, int depth)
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

std::optional<AcrossDays> Pairing::acrossDays(int r, int s)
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
std::optional<AcrossDays> Pairing::pairable(const Side &a, const Side &b)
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
    // Only a payment that waits to be posted (a card payment, cash, a
    // refund) is dated apart.
    if (!mayBeDatedApart(a.payee.timing, b.payee.timing))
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
bool Pairing::oneMustHoldTheOther(int r, int s)
{
    return mustHold(fileOf(s), fileDaysOf(s), m_input.file, m_rowDay[std::size_t(r)], rowUse(r))
        || mustHold(m_input.file, m_ownDays, fileOf(s), m_savedDay[std::size_t(s)], savedUse(s));
}

// Whether `holder` (covering `holderDays`) holds a payment `dating`
// dates on `day`.
bool Pairing::mustHold(const PairingFile &holder, const FileDays &holderDays, const PairingFile &dating, qint64 day,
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

} // namespace pairing_detail
