#include "records/save_item.h"

#include "records/item_validation.h"
#include "records/record_snapshot.h"
#include "storage/item_document.h"
#include "storage/item_store.h"
#include "storage/request_error.h"

#include <algorithm>

namespace {

constexpr qint64 maxItems = 10'000;

const QString settingsKind = QStringLiteral("settings");
const QString accountKind = QStringLiteral("account");

// An id-less settings save merges into the one settings record: sent keys
// replace, others stay, the checklist merges mark by mark. A client sends
// id-less settings only when its snapshot had none, so two racing first saves
// (a checklist mark, the buffer) must not erase each other.
QJsonObject mergedSettings(QJsonObject stored, const QJsonObject &sent)
{
    const QString checklist = QStringLiteral("home_checklist");
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        if (it.key() == checklist) {
            QJsonObject marks = stored.value(checklist).toObject();
            const QJsonObject sentMarks = it.value().toObject();
            for (auto mark = sentMarks.begin(); mark != sentMarks.end(); ++mark)
                marks.insert(mark.key(), mark.value());
            stored.insert(checklist, marks);
        } else {
            stored.insert(it.key(), it.value());
        }
    }
    return stored;
}

void copyKey(QJsonObject &to, const QJsonObject &from, const QString &key)
{
    if (from.contains(key))
        to.insert(key, from.value(key));
    else
        to.remove(key);
}

const Item *findItem(const std::vector<Item> &items, qint64 id)
{
    for (const Item &item : items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

bool isCurrentBankAccountMarkedPrimary(const Item &item)
{
    return item.kind == accountKind && item.current() && !item.funding_bill && item.is_primary.value_or(false);
}

} // namespace

SavedItem saveItem(Storage &storage, Item item, const QJsonObject &unknownKeys, const RecordsCache &cache,
                   const QDate &today, const QString &updatedAt)
{
    const QString kind = item.kind;
    // Settings are always current.
    if (kind == settingsKind)
        item.active.reset();

    return storage.write([&](SQLite::Database &db) {
        std::optional<StoredItem> existing;
        bool merging = false;
        if (item.id) {
            existing = readStoredItem(db, *item.id);
            if (!existing)
                throw RequestError(404, QStringLiteral("That record no longer exists. Reload and try again."));
            if (existing->item.kind != kind)
                throw RequestError(400, QStringLiteral("A saved record cannot change its kind."));
        } else if (kind == settingsKind) {
            existing = firstStoredSettings(db);
            merging = existing.has_value();
        }
        if (!existing && storedItemCount(db) >= maxItems)
            throw RequestError(400, QStringLiteral("There are too many records to add another."));
        if (const std::optional<QString> problem = itemFieldProblem(item))
            throw RequestError(400, *problem);

        // The records as committed before this write: the cached ones when
        // they are exactly that generation, else read here.
        const qint64 generation = Storage::readGeneration(db);
        std::shared_ptr<const StoredRecords> before = cache.records();
        if (before->generation != generation - 1) {
            auto fresh = std::make_shared<StoredRecords>(Storage::readRecords(db));
            fresh->generation = generation - 1;
            before = fresh;
        }

        QJsonObject document = itemDocument(item, unknownKeys);
        if (merging)
            document = mergedSettings(existing->document, document);
        if (kind == settingsKind)
            document.remove(QStringLiteral("active"));

        if (kind == accountKind && existing) {
            // A balance pair equal to the one shown is an echo (of a statement
            // balance, or from an editor opened before an import): it must not
            // turn into a manual balance that hides newer statements.
            const auto book = cache.planBook(before);
            const Item *shown = findItem(book->items(), *existing->item.id);
            if (shown && shown->balance == item.balance && shown->balance_date == item.balance_date) {
                copyKey(document, existing->document, QStringLiteral("balance"));
                copyKey(document, existing->document, QStringLiteral("balance_date"));
            }
        }

        const bool active = kind == settingsKind ? true : item.current();
        qint64 id;
        if (existing) {
            id = *existing->item.id;
            updateItem(db, id, active, document, updatedAt);
        } else {
            id = insertItem(db, kind, active, document, updatedAt);
        }
        std::vector<qint64> changed{id};

        const std::optional<StoredItem> written = readStoredItem(db, id);
        if (written && isCurrentBankAccountMarkedPrimary(written->item)) {
            for (const qint64 other : primaryMarkedAccounts(db)) {
                if (other == id)
                    continue;
                std::optional<StoredItem> otherItem = readStoredItem(db, other);
                QJsonObject otherDocument = otherItem->document;
                otherDocument.insert(QStringLiteral("is_primary"), false);
                updateItem(db, other, otherItem->item.current(), otherDocument, updatedAt);
                changed.push_back(other);
            }
        }

        auto after = std::make_shared<StoredRecords>(*before);
        after->generation = generation;
        for (const qint64 changedId : changed) {
            StoredItem stored = *readStoredItem(db, changedId);
            auto &items = after->household.items;
            auto place = std::find_if(items.begin(), items.end(),
                                      [changedId](const Item &candidate) { return candidate.id == changedId; });
            if (place != items.end())
                *place = stored.item;
            else
                items.push_back(stored.item);
            if (stored.unknownKeys.isEmpty())
                after->extraKeys.remove(changedId);
            else
                after->extraKeys.insert(changedId, stored.unknownKeys);
        }
        // The book shares the records it is built from instead of copying them.
        auto book = std::make_shared<const PlanBook>(std::shared_ptr<const Household>(after, &after->household), today);
        auto snapshot = std::make_shared<const QByteArray>(buildSnapshot(*after, *book, today));
        return SavedItem{after, book, snapshot};
    });
}
