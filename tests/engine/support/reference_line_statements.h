#pragma once

// Three months of one current account in a layout a big bank publishes:
// each description is one run of capitals that opens with the payment's
// whole type phrase ("DIRECT DEBIT PAYMENT TO", "STANDING ORDER VIA FASTER
// PAYMENT TO", "BANK GIRO CREDIT REF") and goes on to the reference and
// the mandate number, wrapping onto a second line below the amount. Every
// row carries its date ("1st Sep") and the balance after it. Seven
// payments recur every month beside the everyday shop.

#include "generated_statements.h"
#include "type_line_statements.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <vector>

struct ReferenceLineEntry {
    int day;
    const char *firstLine;  // beside the date and the amount
    const char *secondLine; // the wrapped rest, or ""
    Pence amount;           // signed
};

inline constexpr int referenceLineYear = 2026;
inline constexpr int referenceLineFirstMonth = 9;
inline constexpr Pence referenceLineOpening = 180'000;

// The day a card was used, as a card line prints it.
inline QString cardDay(int month, int day, const char *format)
{
    return QLocale::c().toString(QDate(referenceLineYear, month, day), QString::fromLatin1(format));
}

// One month's entries, in printed order. Energy and the shop change amount
// from month to month.
inline std::vector<ReferenceLineEntry> referenceLineEntries(int month)
{
    const Pence energy = month == 11 ? -10'400 : -9'600;
    const Pence shop = month == 9 ? -2'340 : month == 10 ? -4'112 : -1'875;
    return {
        {1, "STANDING ORDER VIA FASTER PAYMENT TO J HARRIS LETTINGS", "REFERENCE FLAT 2 RENT , MANDATE NO 12", -65'000},
        {2, "DIRECT DEBIT PAYMENT TO LEEDS CITY COUNCIL REF", "5012345678, MANDATE NO 0007", -15'800},
        {3, "BILL PAYMENT VIA FASTER PAYMENT TO D CHAPMAN", "REFERENCE ALLOTMENT , MANDATE NO 3", -2'500},
        {5, keptText(QStringLiteral("CARD PAYMENT TO TESCO STORES 3458 ON %1").arg(cardDay(month, 4, "dd-MM-yyyy"))), "",
         shop},
        {8, "DIRECT DEBIT PAYMENT TO OCTOPUS ENERGY REF", "A-4F1B2C3D, MANDATE NO 0012", energy},
        {12, "DIRECT DEBIT PAYMENT TO VIRGIN MEDIA REF", "VM30551234, MANDATE NO 0031", -3'500},
        {15, keptText(QStringLiteral("CARD PAYMENT SPOTIFY CD 4417 LONDON %1").arg(cardDay(month, 13, "ddMMMyy").toUpper())),
         "", -1'199},
        {28, "BANK GIRO CREDIT REF ACME LOGISTICS LTD, SALARY", "", 215'000},
    };
}

inline Pence referenceLineOpeningOf(int month)
{
    return openingOfMonth(month, referenceLineOpening, referenceLineEntries);
}

// "1st Sep", "2nd Sep", "28th Sep": the day as this layout prints it.
inline QString ordinalDay(const QDate &date, const char *monthFormat)
{
    const int day = date.day();
    const char *suffix = (day % 100 >= 11 && day % 100 <= 13) ? "th"
        : day % 10 == 1                                       ? "st"
        : day % 10 == 2                                       ? "nd"
        : day % 10 == 3                                       ? "rd"
                                                              : "th";
    return QString::number(day) + QLatin1String(suffix) + QLatin1Char(' ')
        + QLocale::c().toString(date, QString::fromLatin1(monthFormat));
}

// One month's statement, all on one page.
inline std::vector<PageLayout> referenceLineStatement(int month)
{
    const QDate first(referenceLineYear, month, 1);
    const QDate last(referenceLineYear, month, first.daysInMonth());
    PageLayout page = {
        {40, {{40, "Your account summary"}}},
        {55, {{40, keptText(QStringLiteral("%1 to %2").arg(ordinalDay(first, "MMMM yyyy"), ordinalDay(last, "MMMM yyyy")))}}},
        {150, {{40, "Date"}, {90, "Description"}, {470, "Money in", true}, {525, "Money out", true},
               {580, "Balance", true}}},
        {165, {{90, "Balance brought forward"}, {580, keptText(typeLineMoney(referenceLineOpeningOf(month))), true}}},
    };
    double y = 180;
    Pence balance = referenceLineOpeningOf(month);
    for (const ReferenceLineEntry &entry : referenceLineEntries(month)) {
        balance += entry.amount;
        page.push_back({y,
                        {{40, keptText(ordinalDay(QDate(referenceLineYear, month, entry.day), "MMM"))},
                         {90, entry.firstLine},
                         {entry.amount > 0 ? 470.0 : 525.0, keptText(typeLineMoney(entry.amount)), true},
                         {580, keptText(typeLineMoney(balance)), true}}});
        y += 12;
        if (*entry.secondLine) {
            page.push_back({y, {{90, entry.secondLine}}});
            y += 12;
        }
        y += 3;
    }
    page.push_back({y, {{90, "Balance carried forward"}, {580, keptText(typeLineMoney(balance)), true}}});
    return {page};
}
