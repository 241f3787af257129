/*
 * Plan rows and records are built separately and share nothing but the id, so a test pairs them by
 * giving billRow and billRecord the same number.
 */
#pragma once

// Small builders for the records the ledger reads.

#include "item_of.h"
#include "records.h"

#include <QString>
#include <QStringList>

#include <optional>

// Amounts are in pence and independent: left is not worked out from planned and paid, so a caller
// changing one must keep the others in step.
inline PlanRow planRow(qint64 id, const QString &kind, const QString &name, const QStringList &dates = {},
                       std::optional<Pence> planned = 1000, std::optional<Pence> paid = 0,
                       std::optional<Pence> left = 1000)
{
    PlanRow row;
    row.id = id;
    row.kind = kind;
    row.name = name;
    row.dates = dates;
    row.planned = planned;
    row.paid = paid;
    row.left = left;
    return row;
}

inline PlanRow billRow(qint64 id, const QString &name, const QStringList &dates = {})
{
    return planRow(id, QStringLiteral("bill"), name, dates);
}

inline Item record(qint64 id, const QString &kind, const QString &name, std::optional<QString> category = std::nullopt)
{
    Item item = itemOf(kind, id, name);
    item.category = category;
    // quietSubtitle answers true for this account name.
    item.payment_account = QStringLiteral("Bills account");
    return item;
}

inline Item billRecord(qint64 id, const QString &name, std::optional<QString> category = std::nullopt)
{
    return record(id, QStringLiteral("bill"), name, category);
}
