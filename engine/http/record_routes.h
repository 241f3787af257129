#pragma once

// "state" and "item": the whole record set, and saving one record.

#include "http/request.h"
#include "plans/plan_book.h"
#include "storage/storage.h"

#include <memory>

Reply stateRoute(const Request &request, EngineContext &context);
Reply itemRoute(const Request &request, EngineContext &context);

// The snapshot reply of the given records for `today`, built once per
// generation and shared (a write calls it to have the reply ready for the
// refresh that follows it).
std::shared_ptr<const QByteArray> cachedSnapshot(EngineContext &context,
                                                 const std::shared_ptr<const StoredRecords> &records,
                                                 const QDate &today);

// The first state reply, built from records read before the engine listens.
struct PreparedState {
    std::shared_ptr<const StoredRecords> records;
    std::shared_ptr<const PlanBook> book;
    std::shared_ptr<const QByteArray> snapshot;
    QDate today;
};

PreparedState prepareState(std::shared_ptr<const StoredRecords> records, const QDate &today);

// Hands a prepared reply to the context as if a first state request had
// built it: the records, their plan book and the snapshot.
void primeState(EngineContext &context, const PreparedState &prepared);
