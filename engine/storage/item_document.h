#pragma once

// How an item is kept: a JSON document of the user-owned fields as last saved
// plus unknown keys, beside the id, kind, active and statement_keys columns.

#include "records.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

// The keys of Item's field table (item_fields.h).
const QSet<QString> &itemFieldNames();
// The table's keys the engine owns: never taken from input, computed on read.
const QSet<QString> &engineOwnedFieldNames();

// A key the application does not know yet that may be kept:
// ^[a-z][a-z0-9_]{0,63}$.
bool isKeepableUnknownKey(const QString &key);

// The stored document of a validated item: its user-owned present fields
// (no id, kind or engine-owned field) plus the kept unknown keys.
QJsonObject itemDocument(const Item &item, const QJsonObject &unknownKeys);

// The keys of `object` the record type does not name.
QJsonObject unknownKeysOf(const QJsonObject &object);
