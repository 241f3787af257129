// The parts of the pairing's packed lists read once a file, not once a
// pair: kept out of the header the pairing's files share.

#include "statements/pairing_lists.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace pairing_detail {

std::vector<qint64> JulianDays::all() const
{
    std::vector<qint64> days;
    days.reserve(size());
    for (std::size_t at = 0; at < size(); ++at)
        days.push_back((*this)[at]);
    return days;
}

bool JulianDays::sorted() const
{
    for (std::size_t at = 1; at < size(); ++at) {
        if ((*this)[at] < (*this)[at - 1])
            return false;
    }
    return true;
}

bool betterFirst(const AcrossDays &a, const AcrossDays &b)
{
    return std::tie(b.printedDay, b.agrees, b.likeness, a.apart, a.daysApart, a.row, a.saved)
        < std::tie(a.printedDay, a.agrees, a.likeness, b.apart, b.daysApart, b.row, b.saved);
}

void AcrossDaysList::sortBestFirst()
{
    switch (m_form) {
    case Form::Narrow:
        std::sort(m_narrow.begin(), m_narrow.end());
        break;
    case Form::Wide:
        std::sort(m_keys.begin(), m_keys.end());
        break;
    case Form::Whole:
        std::sort(m_pairs.begin(), m_pairs.end(), betterFirst);
        break;
    }
}

std::vector<AcrossDays> AcrossDaysList::whole() const
{
    if (m_form == Form::Whole)
        return m_pairs;
    std::vector<AcrossDays> pairs;
    pairs.reserve(size());
    for (std::size_t p = 0; p < size(); ++p)
        pairs.push_back((*this)[p]);
    return pairs;
}

RunningSums::RunningSums(const std::vector<PairingRow> &rows, const JulianDays &days)
{
    std::vector<std::pair<qint64, Pence>> dated;
    dated.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        dated.emplace_back(days[r], rows[r].amount);
    std::sort(dated.begin(), dated.end());
    Pence sum = 0;
    for (const auto &[day, amount] : dated) {
        sum += amount;
        if (!m_days.empty() && m_days.back().first == day)
            m_days.back().second = sum;
        else
            m_days.emplace_back(day, sum);
    }
}

std::optional<Pence> RunningSums::balanceAt(qint64 day, qint64 closingDay, Pence closing) const
{
    if (m_days.empty() || day < m_days.front().first || closingDay < day)
        return std::nullopt;
    return closing - (upTo(closingDay) - upTo(day));
}

Pence RunningSums::upTo(qint64 day) const
{
    const auto after = std::upper_bound(m_days.begin(), m_days.end(), day,
                                        [](qint64 d, const auto &entry) { return d < entry.first; });
    return after == m_days.begin() ? 0 : std::prev(after)->second;
}

} // namespace pairing_detail
