#pragma once

// The Snapshot JSON of stored records as the engine emits them: engine-owned
// fields computed for `today`, kept unknown keys merged back into each item.

#include "plans/plan_book.h"
#include "storage/storage.h"

#include <QByteArray>
#include <QDate>

// From a plan book already built for these records and `today`.
QByteArray buildSnapshot(const StoredRecords &records, const PlanBook &book, const QDate &today);

// Building the plan book here.
QByteArray snapshotJson(const StoredRecords &records, const QDate &today);
