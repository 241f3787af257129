#pragma once

// The rows a statement commit keeps of its files as they printed them
// (statement_rows), and the keeping of a large commit's rows beside the
// pairing of its first file. Internal to the storage folder.

#include "records.h"
#include "statements/commit_rows.h"
#include "statements/pairing_order.h"

#include <QString>

#include <functional>
#include <future>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace SQLite {
class Database;
}

namespace commit_detail {

// Every row a file prints, as sent: all of a new file's, and of a file whose
// rows are kept any it lacks (a row an earlier commit of it left out).
void keepRows(SQLite::Database &db, const std::vector<CommitRow> &rows, const FilesOfCommit &files);

// A commit's kept rows, kept while its first file is paired where nothing
// reads them before. The pairing itself is pure: it runs on a thread of its
// own meanwhile, so a large file's rows are written and paired side by
// side. Work of the same kind (a read whose answer is wanted only after the
// pairing) can wait for it too.
//
// Kept at once unless every file of the commit is new. The rows then kept
// are all of each file's, and nothing reads them before the pairing but
// the opening balance of a file, which follows from the rows in hand
// (pendingUpTo). Anything else that reads kept rows keeps them first
// (keepNow); a savepoint given up undoes the keeping with it (forgetKept).
class RowsKeptBesidePairing {
public:
    RowsKeptBesidePairing(SQLite::Database &db, const std::vector<CommitRow> &rows, const FilesOfCommit &files);

    bool pending() const { return m_pending; }

    // Keeps the rows now, where they wait.
    void keepNow();

    // Keeps the rows and does the work that waits for a pairing.
    void doNow();

    // The rows wait again: the savepoint they were kept in was given up.
    void forgetKept() { m_pending = true; }

    // Work that waits for the next pairing, done after the rows are kept.
    void besideNextPairing(std::function<void()> work) { m_work.push_back(std::move(work)); }

    // pairing(), with what waits done on this thread meanwhile. The thread
    // and the commit's database connection stay this thread's own: the
    // pairing touches neither.
    template <typename Pairing>
    std::invoke_result_t<Pairing> whilePairing(Pairing pairing)
    {
        if (!m_pending && m_work.empty())
            return pairing();
        std::future<std::invoke_result_t<Pairing>> paired = std::async(std::launch::async, std::move(pairing));
        // Should the work fail, the future waits for the pairing as it goes.
        doNow();
        return paired.get();
    }

    // What the rows the file prints for the account up to `day` add up to
    // while they wait to be kept (each key once, as keeping them stores
    // it); none where they are kept, or the file is not the commit's.
    std::optional<Pence> pendingUpTo(const QString &hash, qint64 account, const QString &day) const;

private:
    SQLite::Database &m_db;
    const std::vector<CommitRow> &m_rows;
    const FilesOfCommit &m_files;
    bool m_pending = false;
    std::vector<std::function<void()>> m_work;
};

} // namespace commit_detail
