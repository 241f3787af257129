#include "http/record_routes.h"

#include "http/engine_context.h"
#include "http/item_validation.h"
#include "http/plan_book_cache.h"
#include "records_json.h"
#include "storage/item_document.h"
#include "storage/item_store.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <future>

namespace {

constexpr qint64 apiVersion = 8;
constexpr qint64 maxItems = 10'000;
constexpr int maxUnknownKeys = 64;
constexpr qsizetype maxUnknownBytes = 64 * 1024;
constexpr const char *snapshotCacheKey = "snapshot";

const QString settingsKind = QStringLiteral("settings");
const QString accountKind = QStringLiteral("account");

// Below this many transactions a snapshot is written on one thread.
constexpr std::size_t splitTransactionsFrom = 10'000;

// Transactions [from, to) as JSON objects joined by commas.
void appendTransactions(QByteArray &out, const std::vector<Transaction> &transactions, std::size_t from,
                        std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        if (i > from)
            out += ',';
        appendJsonText(out, transactions[i]);
    }
}

// A snapshot of tens of thousands of transactions is written straight to
// text, record by record, never through a QJsonObject tree.
QByteArray buildSnapshot(const StoredRecords &records, const PlanBook &book, const QDate &today)
{
    const std::vector<Transaction> &transactions = book.transactions();
    QByteArray out;
    out.reserve(qsizetype(transactions.size()) * 200 + 64 * 1024);
    out += "{\"api_version\":";
    out += QByteArray::number(apiVersion);
    out += ",\"product\":\"tallowmere\",\"today\":\"";
    out += today.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    out += "\",\"items\":[";
    bool first = true;
    for (const Item &item : book.items()) {
        if (!first)
            out += ',';
        first = false;
        appendJsonText(out, item);
        const auto extra = item.id ? records.extraKeys.constFind(*item.id) : records.extraKeys.constEnd();
        if (extra != records.extraKeys.constEnd() && !extra->isEmpty()) {
            // Kept unknown keys never share a name with a field: they join
            // the item's own object.
            const QByteArray kept = QJsonDocument(*extra).toJson(QJsonDocument::Compact);
            out.chop(1);
            out += ',';
            out.append(kept.constData() + 1, kept.size() - 1);
        }
    }
    out += "],\"statements\":[";
    first = true;
    for (const SavedStatement &statement : records.statements) {
        if (!first)
            out += ',';
        first = false;
        appendJsonText(out, statement);
    }
    out += "],\"transactions\":[";
    // The transactions are nearly all of a large snapshot, and it is awaited
    // (the first reply after a start, the refresh after a write): the second
    // half is written on a thread of its own meanwhile.
    const std::size_t half = transactions.size() >= splitTransactionsFrom ? transactions.size() / 2 : transactions.size();
    std::future<QByteArray> secondHalf;
    if (half < transactions.size()) {
        secondHalf = std::async(std::launch::async, [&transactions, half] {
            QByteArray part;
            part.reserve(qsizetype(transactions.size() - half) * 200);
            appendTransactions(part, transactions, half, transactions.size());
            return part;
        });
    }
    appendTransactions(out, transactions, 0, half);
    if (secondHalf.valid()) {
        out += ',';
        out += secondHalf.get();
    }
    out += "]}";
    return out;
}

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

struct SavedReply {
    std::shared_ptr<const StoredRecords> records;
    std::shared_ptr<const PlanBook> book;
    std::shared_ptr<const QByteArray> snapshot;
};

} // namespace

QByteArray snapshotJson(const StoredRecords &records, const QDate &today)
{
    const PlanBook book(records.household, today);
    return buildSnapshot(records, book, today);
}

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
    const QString kind = item.kind;
    // Settings are always current.
    if (kind == settingsKind)
        item.active.reset();
    const QDate today = request.today;
    const QString updatedAt = request.now.toString(Qt::ISODate);

    const SavedReply saved = context.storage().write([&](SQLite::Database &db) {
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
        std::shared_ptr<const StoredRecords> before = context.records();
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
            const auto book = planBookFor(context, before, today);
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
        return SavedReply{after, book, snapshot};
    });

    context.prime<PlanBook>(saved.records, planBookCacheKey, today, saved.book);
    context.prime<QByteArray>(saved.records, snapshotCacheKey, today, saved.snapshot);
    return Reply{200, *saved.snapshot, saved.records->generation};
}
