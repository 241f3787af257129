#pragma once

// Record dates, month keys and how dates are typed and shown.
//
// A record date is "yyyy-MM-dd" and a month key "yyyy-MM": always Gregorian
// with ASCII digits, whatever the system locale, because they are stored,
// sent to the engine and compared as plain text. Only display text follows
// a locale. Points in time are read in the system's time zone.
//
// There is no formatter cache: Qt formats a QDate directly, and the record
// forms here need no QLocale at all.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// "yyyy-MM-dd"; an invalid date gives the empty text.
QString iso(QDate date);
QString iso(const QDateTime &moment);
// "yyyy-MM-dd" written without a format string, for code that writes
// thousands of dates at a time. Years 0 to 9999 are written as four digits;
// any other date takes QDate::toString's form.
QString recordDateText(const QDate &date);

// True when `text` is not empty and holds only the ASCII digits 0 to 9.
bool isAsciiDigits(QStringView text);

// The calendar date of a whole "yyyy-MM-dd" record date, strictly: no
// rollover (2026-02-30 is not a date), exactly four, two and two ASCII digits,
// nothing before or after. The one record date reader of both programs.
std::optional<QDate> dateFromIso(const QString &text);

// A record date as "dd/MM/yyyy" for editing and showing; absent or empty gives
// the empty text, and text that is not a whole record date comes back as it is.
QString ukDate(const std::optional<QString> &recordDate);

// Reads a typed day/month/year date into a record date. Blank is no date
// unless `required`. Throws AppError with the text to show.
std::optional<QString> isoFromUKDate(const QString &text, bool required = false);

// A short en_GB form of a record date ("Wed 25 Nov 26"). Only the first ten
// characters are read, so a time of day after the date is ignored; anything
// unreadable is "not recorded".
QString displayRecordDate(const std::optional<QString> &recordDate);

// "yyyy-MM".
QString monthKey(QDate date);
QString monthKey(const QDateTime &moment);

// The month's full name and year under the current default locale
// ("November 2026" in en_GB).
QString monthLabel(QDate date);
QString monthLabel(const QDateTime &moment);
