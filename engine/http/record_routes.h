#pragma once

// "state" and "item": the whole record set, and saving one record.

#include "http/request.h"
#include "storage/storage.h"

Reply stateRoute(const Request &request, EngineContext &context);
Reply itemRoute(const Request &request, EngineContext &context);

// The Snapshot JSON of stored records as the engine emits them: engine-owned
// fields computed for `today`, kept unknown keys merged back into each item.
QByteArray snapshotJson(const StoredRecords &records, const QDate &today);
