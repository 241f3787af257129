#pragma once

// Month arithmetic shared by the Store, the month wheel and the period
// navigator. Months are QDates on the first of the month; the planner keeps
// nothing before January 2000.

#include <QDate>
#include <QString>

#include <optional>

// The first day of `date`'s month.
QDate firstOfMonth(QDate date);

// False for a month whose key sorts before "2000-01" (and for no date at all).
bool monthAllowed(QDate month);

// The month `count` months after `month`, when the calendar has one.
std::optional<QDate> monthsAfter(QDate month, int count);

// Whole months from `from` to `to` (0 when either is not a date).
int monthsBetween(QDate from, QDate to);
