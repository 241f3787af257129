#pragma once

// The month on screen beside the present one. Plain functions of the values
// they read: the caller passes the Store's published fields and today.

#include "records.h"

#include <QDate>
#include <QString>

#include <optional>

// The month of a plan's "yyyy-MM" text: split at "-", empty pieces dropped,
// pieces that are not decimal whole numbers dropped; exactly two numbers that
// name a real month (year 1 or later, month 1 to 12) give its first day.
std::optional<QDate> monthFromPlanText(const QString &text);

// The month on screen: the published plan's month when it reads as one, else
// the Store's month. While a month change loads, the old plan keeps it.
QDate displayedMonth(const std::optional<MonthPlan> &plan, QDate storeMonth);

// The first day of today's month.
QDate presentMonth(QDate today);

// -1 past, 0 current, 1 future, comparing the "yyyy-MM" keys as text.
int periodRelation(QDate displayed, QDate present);

// The month navigation's note on what the figures of such a month mean.
QString periodDetail(int relation);

// Whole calendar months from the Store's month to the present month: the move
// that brings the display back to today. It counts from the Store's month, not
// from the plan on screen, so a move still loading is not counted twice.
int monthsToPresent(QDate storeMonth, QDate present);
