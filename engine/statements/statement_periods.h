#pragma once

// What a statement's read found beyond its rows, kept by file hash for the
// commit that saves it: the period a PDF statement prints ("1 September to
// 18 September 2026", "Statement period …", "From … to …"), and the day
// each file dates its payments by. A statement holds every
// payment posted in its period, also on its first and last days when no row
// falls on them, so the period, not its rows' first and last days, tells
// which payments another file of the account must share with it.
//
// Held in memory like the card marks: a commit after a restart of the
// engine goes without a period and falls back on the rows' days, and
// without a dating on the one the application echoes from the read.

#include "statements/file_dating.h"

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

// What a file's read found that its commit needs, by file hash, kept from
// the read to the statement-commit that saves the file. Bounded: past the
// limit the oldest read is forgotten first.
template <class Fact>
class KeptByFile {
public:
    static constexpr qsizetype limit = 256;

    void remember(const QString &fileHash, const Fact &fact)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_facts.contains(fileHash)) {
            if (m_order.size() == std::size_t(limit)) {
                m_facts.remove(m_order.front());
                m_order.pop_front();
            }
            m_order.push_back(fileHash);
        }
        m_facts.insert(fileHash, fact);
    }

    std::optional<Fact> find(const QString &fileHash) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_facts.constFind(fileHash);
        if (found == m_facts.constEnd())
            return std::nullopt;
        return *found;
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, Fact> m_facts;
    std::deque<QString> m_order; // oldest first
};

using StatementPeriods = KeptByFile<StatementPeriod>;
// The day each file read dates its payments by, as its headings said.
using FileDatings = KeptByFile<FileDating>;
