#pragma once

// Three months of one current account in a layout with a payment type
// column in words ("Direct Debit", "Card Payment") between the date and the
// details: an entry's first line holds its type and payee, its last line the
// amount, with a reference or the card details between; several entries
// share a date, which stands on the first of them, and the balance stands on
// a day's last entry. Eleven payments recur every month among everyday
// spending.

#include "type_line_statements.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

struct TypeColumnEntry {
    int day;
    const char *type;
    const char *payee;
    const char *detail; // a line of its own between the payee and the amount line, or empty
    const char *last;   // the amount line's text
    Pence amount;       // signed
};

inline std::vector<TypeColumnEntry> typeColumnEntries(int month)
{
    const Pence energy = month == 11 ? -10'400 : -9'600;
    // Everyday spending moves by five days a month and doubles, then
    // triples: no band of days or amounts holds it.
    const int shift = month - typeLineFirstMonth;
    auto day = [shift](int first) { return first + 5 * shift; };
    auto times = [shift](Pence amount) { return amount * (1 + shift); };
    std::vector<TypeColumnEntry> entries = {
        {1, "Standing Order", "J HARRIS LETTINGS", "", "FLAT 2 RENT", -65'000},
        {1, "Direct Debit", "LEEDS CITY COUNCIL", "", "5012345678", -15'800},
        {1, "Direct Debit", "YORKSHIRE WATER", "", "88812345", -3'850},
        {day(3), "Card Payment", "TESCO STORES 3217", "LEEDS", "CD 4417", times(-2'340)},
        {4, "Card Payment", "NETFLIX.COM", "", "CD 4417", -1'099},
        {4, "Card Payment", "SPOTIFY", "LONDON", "CD 4417", -1'199},
        {6, "Direct Debit", "PUREGYM LTD", "", "PG88123", -2'499},
        {day(6), "Cash Withdrawal", "NOTEMACHINE LEEDS", "", "CD 4417", times(-3'000)},
        {day(9), "Card Payment", "LIDL GB", "SHIPLEY", "CD 4417", times(-1'412)},
        {day(9), "Card Payment", "CORNER CAFE", "", "CD 4417", times(-640)},
        {12, "Direct Debit", "OCTOPUS ENERGY", "", "A-1B2C3D4E", energy},
        {12, "Direct Debit", "VIRGIN MEDIA", "", "VM30551234", -3'500},
        {day(12), "Card Payment", "AMAZON MARKETPLACE", "", "CD 4417", times(-2'999)},
        {day(15), "Faster Payment", "K PATEL", "", "DINNER", times(1'500)},
        {day(15), "Card Payment", "BOOTS 1142", "", "CD 4417", times(-455)},
        {18, "Direct Debit", "EE LIMITED", "", "7712345678", -2'000},
        {day(18), "Card Payment", "TESCO STORES 3217", "LEEDS", "CD 4417", times(-4'112)},
        {20 + 4 * shift, "Card Payment", "SHELL HALIFAX", "", "CD 4417", times(-5'210)},
        {20 + 4 * shift, "Faster Payment", "J SMITH", "", "REPAY", times(-2'000)},
        {25, "Card Payment", "GREGGS BRADFORD", "", "CD 4417", times(-385)},
        {28, "Bank Giro Credit", "NORTHGATE ENGINEERING", "", "SALARY", 215'000},
        {28, "Standing Order", "MONTHLY SAVE", "", "87654321", -20'000},
        {28, "Direct Debit", "DIRECT LINE INS", "", "POL 55512", -4'275},
    };
    std::stable_sort(entries.begin(), entries.end(), [](const TypeColumnEntry &a, const TypeColumnEntry &b) {
        return a.day < b.day;
    });
    return entries;
}

// Enough that no day's balance goes overdrawn.
inline constexpr Pence typeColumnOpening = 350'000;

inline Pence typeColumnOpeningOf(int month)
{
    return openingOfMonth(month, typeColumnOpening, typeColumnEntries);
}

// One month's statement, all on one page.
inline std::vector<PageLayout> typeColumnStatement(int month)
{
    const QDate first(typeLineYear, month, 1);
    const QDate last(typeLineYear, month, first.daysInMonth());
    const QLocale english = QLocale::c();
    auto date = [&english](const QDate &day) { return keptText(english.toString(day, QStringLiteral("dd MMM yy"))); };
    PageLayout page = {
        {40, {{40, "Classic Account"}}},
        {55, {{40, keptText(QStringLiteral("Effective from: %1 to %2")
                                .arg(english.toString(first, QStringLiteral("d MMMM yyyy")),
                                     english.toString(last, QStringLiteral("d MMMM yyyy"))))}}},
        {150, {{40, "Date"}, {100, "Payment type"}, {200, "Details"}, {420, "Money out (\u00A3)", true},
               {500, "Money in (\u00A3)", true}, {570, "Balance (\u00A3)", true}}},
        {165, {{40, date(first)}, {200, "STATEMENT OPENING BALANCE"},
               {570, keptText(typeLineMoney(typeColumnOpeningOf(month))), true}}},
    };
    double y = 180;
    Pence balance = typeColumnOpeningOf(month);
    const std::vector<TypeColumnEntry> entries = typeColumnEntries(month);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TypeColumnEntry &entry = entries[i];
        const bool firstOfDay = i == 0 || entries[i - 1].day != entry.day;
        const bool lastOfDay = i + 1 == entries.size() || entries[i + 1].day != entry.day;
        LineLayout first{y, {{100, entry.type}, {200, entry.payee}}};
        if (firstOfDay)
            first.cells.insert(first.cells.begin(), {40, date(QDate(typeLineYear, month, entry.day))});
        page.push_back(first);
        y += 11;
        if (*entry.detail) {
            page.push_back({y, {{200, entry.detail}}});
            y += 11;
        }
        balance += entry.amount;
        LineLayout amountLine{y, {{200, entry.last},
                                  {entry.amount < 0 ? 420.0 : 500.0, keptText(typeLineMoney(entry.amount)), true}}};
        if (lastOfDay)
            amountLine.cells.push_back({570, keptText(typeLineMoney(balance)), true});
        page.push_back(amountLine);
        y += 11;
    }
    page.push_back({y, {{40, date(last)}, {200, "STATEMENT CLOSING BALANCE"}, {570, keptText(typeLineMoney(balance)), true}}});
    return {page};
}

// The rows the statement prints, as "date|description|amount": the type,
// then the entry's lines in order.
inline std::vector<std::string> typeColumnRows(int month)
{
    std::vector<std::string> rows;
    for (const TypeColumnEntry &entry : typeColumnEntries(month)) {
        QString description = QString::fromUtf8(entry.type) + QLatin1Char(' ') + QString::fromUtf8(entry.payee);
        if (*entry.detail)
            description += QLatin1Char(' ') + QString::fromUtf8(entry.detail);
        description += QLatin1Char(' ') + QString::fromUtf8(entry.last);
        rows.push_back(QString(QDate(typeLineYear, month, entry.day).toString(Qt::ISODate) + QLatin1Char('|')
                               + description + QLatin1Char('|') + QString::number(entry.amount))
                           .toStdString());
    }
    return rows;
}
