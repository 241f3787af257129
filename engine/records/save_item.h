#pragma once

// Saving one record with the rules that go beyond its own fields: the kind is
// fixed once saved, settings merge into the one settings record, a balance
// equal to the one shown is an echo and not a manual balance, and one current
// bank account at most is primary. The write builds the records, plan book
// and snapshot of the generation it commits, so the reads after it need not
// build them again.

#include "plans/plan_book.h"
#include "records.h"
#include "storage/storage.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

// What the save reads of the engine's cache: the committed records, and the
// plan book of given records for the save's today.
struct RecordsCache {
    std::function<std::shared_ptr<const StoredRecords>()> records;
    std::function<std::shared_ptr<const PlanBook>(const std::shared_ptr<const StoredRecords> &)> planBook;
};

struct SavedItem {
    std::shared_ptr<const StoredRecords> records;
    std::shared_ptr<const PlanBook> book;
    std::shared_ptr<const QByteArray> snapshot;
};

// Saves `item` (decoded from a request, engine-owned fields dropped) with the
// unknown keys it keeps, in one write transaction; throws RequestError with
// the text the application shows when a rule refuses it.
SavedItem saveItem(Storage &storage, Item item, const QJsonObject &unknownKeys, const RecordsCache &cache,
                   const QDate &today, const QString &updatedAt);
