#pragma once

// A month plan's row and the record behind it, for view tests that draw the
// ledger: a monthly bill or income paid on one day.

#include "dates.h"
#include "records.h"

#include <QDate>
#include <QString>

#include <algorithm>

inline PlanRow planRow(const char *kind, qint64 id, const char *name, Pence amount, const QDate &date, Pence paid = 0)
{
    PlanRow row;
    row.id = id;
    row.kind = QString::fromLatin1(kind);
    row.name = QString::fromLatin1(name);
    row.day = date.day();
    row.dates = {iso(date)};
    row.planned = amount;
    row.scheduled = {amount};
    if (paid > 0)
        row.paid = paid;
    row.left = std::max<Pence>(0, amount - paid);
    row.unpaid = {std::max<Pence>(0, amount - paid)};
    return row;
}

inline Item plannedRecord(const char *kind, qint64 id, const char *name, Pence amount, int day)
{
    Item item;
    item.kind = QString::fromLatin1(kind);
    item.id = id;
    item.name = QString::fromLatin1(name);
    item.amount = amount;
    item.day = day;
    item.frequency = QStringLiteral("monthly");
    item.start = QStringLiteral("2020-01-01");
    if (item.kind == u"bill")
        item.payment_account = QStringLiteral("Bills account");
    return item;
}
