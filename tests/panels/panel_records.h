/*
 * Fills records with just the fields a panel test cares about; account() builds on record(), while
 * planRow() fills a plan row directly.
 */
#pragma once

// Small builders for the records the planning panels read.

#include "records.h"
#include "item_of.h"

#include <QString>

#include <optional>

inline Item record(const QString &kind, std::optional<qint64> id, const QString &name = QString(),
                   std::optional<bool> active = std::nullopt)
{
    // A null name leaves the field unset, whereas an empty but non-null string is kept as a name.
    Item item = itemOf(kind, id, name.isNull() ? std::nullopt : std::optional(name));
    item.active = active;
    return item;
}

inline Item account(qint64 id, const QString &name, std::optional<Pence> balance,
                    std::optional<qint64> fundingBill = std::nullopt)
{
    Item item = record(QStringLiteral("account"), id, name);
    item.balance = balance;
    item.funding_bill = fundingBill;
    item.balance_date = QStringLiteral("2026-11-20");
    return item;
}

inline PlanRow planRow(qint64 id, const QString &kind, std::optional<Pence> left, QStringList dates)
{
    PlanRow row;
    row.id = id;
    row.kind = kind;
    // The name joins kind and id, so "bill" and 7 give "bill7".
    row.name = kind + QString::number(id);
    // Planned and left are equal, as for a row with nothing paid.
    row.planned = left;
    row.left = left;
    row.dates = std::move(dates);
    return row;
}
