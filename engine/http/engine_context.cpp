#include "http/engine_context.h"

std::shared_ptr<const StoredRecords> EngineContext::records()
{
    const qint64 committed = m_storage.generation();
    std::promise<std::shared_ptr<const StoredRecords>> promise;
    std::shared_future<std::shared_ptr<const StoredRecords>> shared;
    quint64 serial = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_records && m_records->generation >= committed)
            return m_records;
        // A load begun once this generation was committed reads it or a newer
        // one: the requests that follow a write share that one read of every
        // record instead of each reading them all at once.
        if (m_loading.valid() && m_loadingAtLeast >= committed)
            return m_loading.get();
        shared = promise.get_future().share();
        m_loading = shared;
        m_loadingAtLeast = committed;
        serial = ++m_loadSerial;
    }
    // Loaded outside the lock: a slow read must not hold up cached answers.
    std::shared_ptr<const StoredRecords> loaded;
    try {
        loaded = std::make_shared<const StoredRecords>(m_storage.loadRecords());
    } catch (...) {
        promise.set_exception(std::current_exception());
        std::lock_guard lock(m_mutex);
        if (m_loadSerial == serial)
            m_loading = {};
        throw;
    }
    promise.set_value(loaded);
    std::lock_guard lock(m_mutex);
    if (!m_records || m_records->generation < loaded->generation)
        m_records = loaded;
    if (m_loadSerial == serial)
        m_loading = {};
    return loaded;
}

std::shared_ptr<const StoredRecords> EngineContext::cachedRecords(qint64 generation)
{
    std::lock_guard lock(m_mutex);
    return m_records && m_records->generation == generation ? m_records : nullptr;
}

void EngineContext::primeRecords(std::shared_ptr<const StoredRecords> records)
{
    std::lock_guard lock(m_mutex);
    if (!m_records || m_records->generation < records->generation)
        m_records = std::move(records);
}

EngineContext::Erased EngineContext::derivedErased(const std::shared_ptr<const StoredRecords> &current,
                                                   const std::string &key, const QDate &today,
                                                   const std::function<Erased(const StoredRecords &)> &build)
{
    std::promise<Erased> promise;
    std::shared_future<Erased> value;
    bool mine = false;
    bool older = false;
    {
        std::lock_guard lock(m_mutex);
        Entry &entry = m_derived[key];
        if (entry.value.valid() && entry.generation == current->generation && entry.today == today) {
            value = entry.value;
        } else if (entry.value.valid() && entry.generation > current->generation) {
            older = true;
        } else {
            value = promise.get_future().share();
            entry = Entry{current->generation, today, value};
            mine = true;
        }
    }
    if (older) {
        // A newer generation is cached already: answer from ours without
        // replacing it. Built outside the lock, as a build may ask for other
        // derived data.
        return build(*current);
    }
    if (mine) {
        try {
            promise.set_value(build(*current));
        } catch (...) {
            promise.set_exception(std::current_exception());
            std::lock_guard lock(m_mutex);
            auto found = m_derived.find(key);
            if (found != m_derived.end() && found->second.generation == current->generation
                && found->second.today == today)
                m_derived.erase(found);
        }
    }
    return value.get();
}

void EngineContext::primeErased(std::shared_ptr<const StoredRecords> records, const std::string &key,
                                const QDate &today, Erased value)
{
    primeRecords(records);
    std::lock_guard lock(m_mutex);
    Entry &entry = m_derived[key];
    if (entry.value.valid() && entry.generation > records->generation)
        return;
    std::promise<Erased> promise;
    promise.set_value(std::move(value));
    entry = Entry{records->generation, today, promise.get_future().share()};
}
