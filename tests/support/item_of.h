#pragma once

// The record a test starts from: its kind, id and name, every other field
// absent as in a record the user has only just begun. Tests set the fields
// their case is about on top.

#include "records.h"

#include <QString>

#include <optional>
#include <utility>

inline Item itemOf(const QString &kind, std::optional<qint64> id = std::nullopt,
                   std::optional<QString> name = std::nullopt)
{
    Item item;
    item.kind = kind;
    item.id = id;
    item.name = std::move(name);
    return item;
}
