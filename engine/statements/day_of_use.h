#pragma once

// A card payment, a cash withdrawal or a refund reaches the account a day or
// more after the card was used, and many banks print the day of use in the
// payment's description beside the posting date the row carries:
// "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", "Card Payment to Boots On 17 Sep",
// "CASH ATM 12SEP", "CD 4417 17SEP26", "... RATE 1.00/GBP ON 17-09-2026".

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The day of use the description prints, when it falls on `dated` (the
// row's own date) or up to `maxDaysBefore` days before it; a day printed
// after the row's date, or long before it, is no day of use (a reference
// or a period), so none. A day without its year takes the year that puts it
// on or before `dated`.
std::optional<QDate> printedDayOfUse(const QString &description, QDate dated, int maxDaysBefore);

// The days a description prints, as printedDayOfUse reads them, before any
// is weighed against a row's date: worked out once for a text that many
// rows print.
struct PrintedDay {
    int day = 0;
    int month = 0;
    QString year; // as printed: four digits, two, or none
};
std::vector<PrintedDay> printedDays(const QString &description);

// printedDayOfUse over days read once by printedDays.
std::optional<QDate> printedDayOfUse(const std::vector<PrintedDay> &printed, QDate dated, int maxDaysBefore);
