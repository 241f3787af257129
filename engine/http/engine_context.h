#pragma once

// What a handler gets besides its request: the storage and the derived data
// cached per generation. Derived data is keyed by (name, generation of the
// records it was built from, today); concurrent callers share one build, and
// a write (a new generation) makes every entry stale.

#include "process/engine_clock.h"
#include "statements/card_statement_files.h"
#include "statements/statement_periods.h"
#include "storage/storage.h"

#include <QByteArray>
#include <QDate>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class EngineContext {
public:
    explicit EngineContext(Storage &storage, EngineClock clock = {}) : m_storage(storage), m_clock(clock) {}

    Storage &storage() { return m_storage; }
    // The clock the shell reads once per request.
    const EngineClock &clock() const { return m_clock; }

    // The files read as card statements, whose closing balances a commit
    // leaves off the account.
    CardStatementFiles &cardStatementFiles() { return m_cardFiles; }

    // The periods the statements read print, which a commit widens their
    // files' days by.
    StatementPeriods &statementPeriods() { return m_periods; }

    // The day each file read dates its payments by, which a commit keeps
    // with its statement and pairs its rows by.
    FileDatings &fileDatings() { return m_datings; }

    // The stored records of the latest committed generation, loaded once per
    // generation in one read transaction; concurrent callers share one load.
    std::shared_ptr<const StoredRecords> records();

    // The cached records when they are exactly `generation`, else null; never
    // loads.
    std::shared_ptr<const StoredRecords> cachedRecords(qint64 generation);

    // Stores records a write made from the cached ones and its own changes,
    // so the reads after it need not load every record again.
    void primeRecords(std::shared_ptr<const StoredRecords> records);

    // Derived data named `key` for today, built by `build` from the records
    // of the current generation when not cached yet.
    template <class T>
    std::shared_ptr<const T> derived(const std::string &key, const QDate &today,
                                     const std::function<std::shared_ptr<const T>(const StoredRecords &)> &build)
    {
        return derivedFor<T>(records(), key, today, build);
    }

    // The same for given records: a build that needs other derived data of
    // the same generation asks for it with the records it was handed, so a
    // write in between cannot mix two generations in one reply.
    template <class T>
    std::shared_ptr<const T> derivedFor(const std::shared_ptr<const StoredRecords> &records, const std::string &key,
                                        const QDate &today,
                                        const std::function<std::shared_ptr<const T>(const StoredRecords &)> &build)
    {
        return std::static_pointer_cast<const T>(derivedErased(
            records, key, today, [&build](const StoredRecords &stored) -> std::shared_ptr<const void> {
                return build(stored);
            }));
    }

    // Stores derived data already built for a known generation (the reply of
    // a write, built inside its transaction), together with its records.
    template <class T>
    void prime(std::shared_ptr<const StoredRecords> records, const std::string &key, const QDate &today,
               std::shared_ptr<const T> value)
    {
        primeErased(std::move(records), key, today, std::move(value));
    }

private:
    using Erased = std::shared_ptr<const void>;
    struct Entry {
        qint64 generation = -1;
        QDate today;
        std::shared_future<Erased> value;
    };

    Erased derivedErased(const std::shared_ptr<const StoredRecords> &records, const std::string &key,
                         const QDate &today,
                         const std::function<Erased(const StoredRecords &)> &build);
    void primeErased(std::shared_ptr<const StoredRecords> records, const std::string &key, const QDate &today,
                     Erased value);

    Storage &m_storage;
    const EngineClock m_clock;
    std::mutex m_mutex;
    std::shared_ptr<const StoredRecords> m_records;
    // The records load under way, if any, and the generation committed when
    // it began (it reads that one or a newer one).
    std::shared_future<std::shared_ptr<const StoredRecords>> m_loading;
    qint64 m_loadingAtLeast = -1;
    quint64 m_loadSerial = 0;
    std::map<std::string, Entry> m_derived;
    CardStatementFiles m_cardFiles;
    StatementPeriods m_periods;
    FileDatings m_datings;
};
