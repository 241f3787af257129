#include "http/record_routes.h"

#include "http/engine_context.h"
#include "http/plan_book_cache.h"
#include "records/item_validation.h"
#include "records/record_snapshot.h"
#include "records/save_item.h"
#include "records_json.h"
#include "storage/item_document.h"

#include <QJsonDocument>

namespace {

constexpr int maxUnknownKeys = 64;
constexpr qsizetype maxUnknownBytes = 64 * 1024;
constexpr const char *snapshotCacheKey = "snapshot";

// What the body says beyond the record type: keys a newer application added.
// They are kept with the record and come back unchanged.
QJsonObject keptUnknownKeys(const QJsonObject &body)
{
    QJsonObject kept;
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (itemFieldNames().contains(it.key()) || it.value().isNull() || !isKeepableUnknownKey(it.key()))
            continue;
        kept.insert(it.key(), it.value());
    }
    if (kept.size() > maxUnknownKeys
        || QJsonDocument(kept).toJson(QJsonDocument::Compact).size() > maxUnknownBytes)
        throw RequestError(400, QString::fromUtf8(ReplyText::badRequest));
    return kept;
}

// The save reads the records and plan book the engine has cached.
RecordsCache cacheFor(EngineContext &context, const QDate &today)
{
    return RecordsCache{
        [&context] { return context.records(); },
        [&context, today](const std::shared_ptr<const StoredRecords> &records) {
            return planBookFor(context, records, today);
        }};
}

} // namespace

std::shared_ptr<const QByteArray> cachedSnapshot(EngineContext &context,
                                                 const std::shared_ptr<const StoredRecords> &records,
                                                 const QDate &today)
{
    return context.derivedFor<QByteArray>(records, snapshotCacheKey, today, [&](const StoredRecords &stored) {
        const auto book = planBookFor(context, records, today);
        return std::make_shared<const QByteArray>(buildSnapshot(stored, *book, today));
    });
}

PreparedState prepareState(std::shared_ptr<const StoredRecords> records, const QDate &today)
{
    PreparedState prepared{std::move(records), nullptr, nullptr, today};
    const std::shared_ptr<const StoredRecords> &stored = prepared.records;
    // Shared with the records, as planBookFor builds it.
    prepared.book = std::make_shared<const PlanBook>(std::shared_ptr<const Household>(stored, &stored->household), today);
    prepared.snapshot = std::make_shared<const QByteArray>(buildSnapshot(*stored, *prepared.book, today));
    return prepared;
}

void primeState(EngineContext &context, const PreparedState &prepared)
{
    context.prime<PlanBook>(prepared.records, planBookCacheKey, prepared.today, prepared.book);
    context.prime<QByteArray>(prepared.records, snapshotCacheKey, prepared.today, prepared.snapshot);
}

Reply stateRoute(const Request &request, EngineContext &context)
{
    const std::shared_ptr<const StoredRecords> records = context.records();
    return Reply{200, *cachedSnapshot(context, records, request.today), records->generation};
}

Reply itemRoute(const Request &request, EngineContext &context)
{
    QJsonObject body = request.body;
    const QJsonValue kindValue = body.value(QStringLiteral("kind"));
    if (!kindValue.isString() || !isKnownKind(kindValue.toString()))
        throw RequestError(400, QStringLiteral("This record has an unknown kind."));
    // Clients echo stale copies of what the engine computes: never read them.
    for (const QString &key : engineOwnedFieldNames())
        body.remove(key);
    const QJsonObject unknownKeys = keptUnknownKeys(body);
    Item item;
    try {
        item = itemFromJson(body);
    } catch (const DecodeError &error) {
        throw RequestError(400, QStringLiteral("This record could not be saved: %1 is not valid.").arg(error.key()));
    }
    const SavedItem saved = saveItem(context.storage(), std::move(item), unknownKeys, cacheFor(context, request.today),
                                     request.today, request.now.toString(Qt::ISODate));

    context.prime<PlanBook>(saved.records, planBookCacheKey, request.today, saved.book);
    context.prime<QByteArray>(saved.records, snapshotCacheKey, request.today, saved.snapshot);
    return Reply{200, *saved.snapshot, saved.records->generation};
}
