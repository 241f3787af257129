#pragma once

// The period a PDF statement prints ("1 September to 18 September 2026",
// "Statement period …", "From … to …"), by file hash, kept from the pdf read
// to the statement-commit that saves the file. A statement holds every
// payment posted in its period, also on its first and last days when no row
// falls on them, so the period, not its rows' first and last days, tells
// which payments another file of the account must share with it.
//
// Held in memory like the card marks: a commit after a restart of the
// engine goes without it and falls back on the rows' days. Bounded: past the
// limit the oldest read is forgotten first.

#include <QHash>
#include <QString>

#include <deque>
#include <mutex>
#include <optional>

// Days as "yyyy-MM-dd", first on or before last.
struct StatementPeriod {
    QString first;
    QString last;
};

class StatementPeriods {
public:
    static constexpr qsizetype limit = 256;

    void remember(const QString &fileHash, const StatementPeriod &period)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_periods.contains(fileHash)) {
            if (m_order.size() == std::size_t(limit)) {
                m_periods.remove(m_order.front());
                m_order.pop_front();
            }
            m_order.push_back(fileHash);
        }
        m_periods.insert(fileHash, period);
    }

    std::optional<StatementPeriod> find(const QString &fileHash) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_periods.constFind(fileHash);
        if (found == m_periods.constEnd())
            return std::nullopt;
        return *found;
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, StatementPeriod> m_periods;
    std::deque<QString> m_order; // oldest first
};
