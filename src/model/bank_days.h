#pragma once

// The UK banks' calendar: which days are bank holidays in each of the three
// calendars (England and Wales, Scotland, Northern Ireland) and which are
// working days, on which payments post and money moves. Computed from the
// rules that set the holidays (Easter, the Mondays, substitute days for a
// holiday on a weekend) and the one-off holidays declared so far; nothing is
// fetched.

#include <QDate>

enum class UkRegion { EnglandAndWales, Scotland, NorthernIreland };

// A bank holiday of that calendar, a substitute day included.
bool isBankHoliday(const QDate &day, UkRegion region);
// A bank holiday in any of the three: a household's bank may close on a
// Scottish or a Northern Irish holiday that England's banks work through.
bool isUkBankHoliday(const QDate &day);
// Monday to Friday, and no bank holiday anywhere in the UK.
bool isBankWorkingDay(const QDate &day);
// How many working days lie after the earlier day up to and including the
// later one, in either order: a card used on Christmas Eve 2025 and posted on
// Monday 29 December is one working day apart, as is one used on a Friday and
// posted on the Monday. 0 for the same day or days with no working day
// between them.
int bankWorkingDaysApart(const QDate &a, const QDate &b);
// The working day count working days after (before, for a negative count)
// the day. 0 gives the day itself when it is a working day, else the next.
QDate addBankWorkingDays(const QDate &day, int count);
// The last working day of a month in England and Wales (where salaries paid
// "on the last working day" follow BACS).
QDate lastBankWorkingDay(int year, int month);
