#pragma once

// The field rules of a saved record, each with the text the application
// shows. Checked in a fixed order; the first failure wins.

#include "records.h"

#include <QString>

#include <optional>

// The six kinds a record may have.
bool isKnownKind(const QString &kind);

// The first problem of `item`'s own fields, or nothing.
std::optional<QString> itemFieldProblem(const Item &item);
