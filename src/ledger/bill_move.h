#pragma once

// Moving a bill by drag and drop: the text a dragged bill row carries, and
// the user's bill order after the bill is dropped before another bill or
// onto a category.

#include "records.h"

#include <QList>
#include <QString>

#include <optional>

// "money-bill:42". Other rows carry the empty text.
QString billPayload(qint64 id);

// The bill id of a payload: the exact prefix, then an optional sign and
// decimal digits that fit a 64-bit id; anything else is no bill.
std::optional<qint64> billIdFromPayload(const QString &text);

class QMimeData;

// Whether dragged data is a bill row's payload; a drop target takes nothing
// else, so text dragged in from other programs is refused on entry.
bool carriesBillPayload(const QMimeData *data);

// The record of a bill id: the first snapshot item of kind "bill" with it.
const Item *billRecord(const Snapshot *snapshot, qint64 id);

// The stored order, followed by the plan's bills not in it yet (by first
// date, undated last), with the dragged id taken out wherever it was and put
// back before `before` when that is in the order, else after the last bill
// of `category` (by the records as they are), else at the end.
QList<qint64> movedBillOrder(const QList<qint64> &order, const MonthPlan *plan, const Snapshot &snapshot,
                             qint64 dragged, const QString &category, std::optional<qint64> before);
