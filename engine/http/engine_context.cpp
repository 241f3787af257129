#include "http/engine_context.h"

std::shared_ptr<const StoredRecords> EngineContext::records()
{
    const qint64 committed = m_storage.generation();
    {
        std::lock_guard lock(m_mutex);
        if (m_records && m_records->generation >= committed)
            return m_records;
    }
    // Loaded outside the lock: a slow read must not hold up cached answers.
    auto loaded = std::make_shared<const StoredRecords>(m_storage.loadRecords());
    std::lock_guard lock(m_mutex);
    if (!m_records || m_records->generation < loaded->generation)
        m_records = loaded;
    return loaded;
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
    std::lock_guard lock(m_mutex);
    if (!m_records || m_records->generation < records->generation)
        m_records = records;
    Entry &entry = m_derived[key];
    if (entry.value.valid() && entry.generation > records->generation)
        return;
    std::promise<Erased> promise;
    promise.set_value(std::move(value));
    entry = Entry{records->generation, today, promise.get_future().share()};
}
