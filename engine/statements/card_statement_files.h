#pragma once

// The files the readers took for card statements, by file hash, kept from
// the pdf or csv read to the statement-commit that saves them. A card's
// closing balance is a debt on the card, never the bank account's balance.
//
// The application echoes the kind of account the read gave with its commit,
// which outlives a restart; this mark serves a commit that carries none (an
// older application). Held in memory, so only such a commit after a restart
// of the engine loses it. Bounded: past the limit the oldest read is
// forgotten first, long after any import still waiting for its commit.

#include <QSet>
#include <QString>

#include <deque>
#include <mutex>

class CardStatementFiles {
public:
    static constexpr qsizetype limit = 256;

    void remember(const QString &fileHash)
    {
        const std::lock_guard lock(m_mutex);
        if (m_hashes.contains(fileHash))
            return;
        if (m_order.size() == std::size_t(limit)) {
            m_hashes.remove(m_order.front());
            m_order.pop_front();
        }
        m_hashes.insert(fileHash);
        m_order.push_back(fileHash);
    }

    bool contains(const QString &fileHash) const
    {
        const std::lock_guard lock(m_mutex);
        return m_hashes.contains(fileHash);
    }

private:
    mutable std::mutex m_mutex;
    QSet<QString> m_hashes;
    std::deque<QString> m_order; // oldest first
};
