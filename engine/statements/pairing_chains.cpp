// The chains of the matching across days: a row left over takes a payment
// another row holds where that row can move on, and where this file is a
// statement of posting days, an earlier statement's posting may move along
// the chain too.

#include "statements/pairing_steps.h"

#include <optional>
#include <vector>

namespace pairing_detail {

// The day a row of the file, or a moving posting, is dated.
qint64 Pairing::rowDay(int row)
{
    return row >= 0 ? m_rowDay[std::size_t(row)] : m_savedDay[std::size_t(m_postingRow[std::size_t(-1 - row)])];
}

// Whether the group holds a posting of another day, which a posting of
// `day` may join only by moving it.
bool Pairing::postedOtherwise(std::size_t group, qint64 day)
{
    if (m_postingOf.empty() || m_postingOf[group] == noPosting)
        return false;
    if (m_postingOf[group] == mixedPostings || !m_riders[std::size_t(m_postingOf[group])].empty())
        return true;
    return m_savedDay[std::size_t(m_postingRow[std::size_t(m_postingOf[group])])] != day;
}

void Pairing::augment(int start, int round, Chains &chains, bool moving)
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
void Pairing::moveAlong(const std::vector<Step> &path, Chains &chains)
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
const std::vector<int> &Pairing::postingPairs(int row, Chains &chains)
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
void Pairing::postings()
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
void Pairing::retakeRidden()
{
    for (std::size_t posting = 0; posting < m_riders.size(); ++posting) {
        if (m_riders[posting].empty())
            continue;
        const int moved = m_postingMovedTo[posting];
        m_taken[moved >= 0 ? std::size_t(m_group[std::size_t(moved)]) : posting] = 1;
    }
}

// Which saved payments moved to another payment, and where.
std::vector<PairingMove> Pairing::moves() const
{
    std::vector<PairingMove> moved;
    for (std::size_t group = 0; group < m_postingMovedTo.size(); ++group) {
        const int to = m_postingMovedTo[group];
        if (to >= 0 && std::size_t(m_group[std::size_t(to)]) != group)
            moved.push_back({m_postingMembers[group], to});
    }
    return moved;
}

} // namespace pairing_detail
