#pragma once

// Reading the amounts and dates printed on UK bank statements. Both are
// strict: anything that is not plainly one value gives nothing, so a line
// that cannot be read is reported rather than guessed at.

#include "records.h"

#include <QDate>
#include <QStringView>

#include <optional>

// An amount as printed: "£", "GBP", spaces and no-break spaces are ignored;
// at most one sign marker (trailing CR for money in, trailing DR or "-" for
// money out, parentheses, a leading "+", "-" or "−"); digits with correctly
// placed thousands commas and at most two decimals (exactly two when
// `twoDecimals`). The sign follows the marker; no marker means positive.
std::optional<Pence> parseStatementAmount(QStringView text, bool twoDecimals = false);

// How a printed figure says which way it goes. A plain figure says nothing:
// a bank prints its money in so, a card its spending. A minus is the
// issuer's own sign, so on a card it marks a payment to the card.
enum class PrintedSign {
    Settled, // its column or a direction cell has already said
    Plain,   // "12.34"
    Credit,  // "12.34 CR", "+12.34"
    Debit,   // "12.34 DR"
    Minus,   // "-12.34", "(12.34)", "12.34-"
};

// The sign marker of an amount as `parseStatementAmount` reads it.
PrintedSign printedSign(QStringView text);

// A date as written, day first. `year` is 0 when the text gives none;
// `weekday` (ISO, Monday 1) is the one printed before a yearless date, 0
// when none was: it is checked once the year is known (`dateInYear`).
struct StatementDate {
    int day = 0;
    int month = 0;
    int year = 0;
    int weekday = 0;
};

// Day-first dates: d/M/yyyy, dd/MM/yy (20yy), dd-MM-yyyy, dd.MM.yyyy,
// yyyy-MM-dd, "d MMM yyyy", "d MMM yy", "dd-MMM-yyyy", "d MMMM yyyy",
// "ddMMMyy", "ddMMMyyyy", and with `allowYearless` "d MMM", "ddMMM" and "9th
// Jan". A weekday may stand before any of them ("Mon 03 Aug", "Tuesday, 1
// September 2026", "MON 03AUG"), or run into one written as a single word
// ("WED31DEC", "Wed31Dec2025"); with a year it must be the date's. A time
// after the date ("10:15", "T10:15:00Z") is ignored. Impossible days give
// nothing.
std::optional<StatementDate> parseStatementDate(QStringView text, bool allowYearless = false);

// The date in `year` (its own when it printed one); invalid when that is no
// real day or is not the weekday printed before it. A weekday that
// contradicts the date leaves the date in doubt, so it is not read rather
// than read wrongly.
QDate dateInYear(const StatementDate &date, int year);

// "Mon", "Tue,", "THURSDAY": a weekday as statements print it before a date.
bool isWeekdayWord(QStringView word);

// A full date (with its year) as a QDate; invalid when not a real date.
QDate fullStatementDate(QStringView text);

// "yyyy-MM-dd".
QString isoDate(const QDate &date);
