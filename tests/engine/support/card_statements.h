#pragma once

// A credit card's monthly statement as UK issuers print it, and the card's
// CSV export of the same days. The PDF opens with a box (previous and new
// balance, minimum payment, credit limit, available credit), then a table
// "Transaction date | Posting date | Description | Amount (£)" in which
// payments and refunds carry "CR" and purchases are plain; each cardholder's
// rows follow a heading of their own ("MRS P RAMAN - CARD ENDING 4417"), and
// the bank's legal line and the page number stand at the foot. The export
// prints purchases positive and payments and refunds negative.

#include "type_line_statements.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

struct CardEntry {
    int day;       // the transaction date, in the statement's month
    int postedDay; // the day the issuer posted it
    const char *description;
    Pence amount; // the household's sign: purchases negative
    int holder;   // 0 the main cardholder, 1 the additional one
};

inline constexpr int cardYear = 2026;
inline constexpr int cardMonth = 1;
inline constexpr Pence cardPreviousBalance = 61'240; // owed

inline const char *const cardHolderHeadings[] = {"MRS P RAMAN - CARD ENDING 4417", "MR J RAMAN - CARD ENDING 9921"};

inline std::vector<CardEntry> cardEntries()
{
    return {
        {2, 3, "PAYMENT RECEIVED - THANK YOU", 61'240, 0},
        {3, 5, "TESCO STORES 3217 LEEDS", -2'340, 0},
        {5, 6, "NETFLIX.COM AMSTERDAM", -1'099, 0},
        {11, 12, "AMAZON.CO.UK REFUND", 1'500, 0},
        {18, 19, "GREGGS BRADFORD", -350, 0},
        {27, 28, "SPOTIFY", -1'199, 0},
        {8, 9, "PUREGYM LEEDS", -2'499, 1},
        {14, 15, "SHELL HALIFAX", -5'210, 1},
        {22, 23, "BOOTS BRADFORD", -455, 1},
    };
}

// What the card owes at the end of the month.
inline Pence cardNewBalance()
{
    Pence owed = cardPreviousBalance;
    for (const CardEntry &entry : cardEntries())
        owed -= entry.amount;
    return owed;
}

inline QString cardDate(int day, const char *format)
{
    return QLocale::c().toString(QDate(cardYear, cardMonth, day), QString::fromLatin1(format));
}

// The statement, on one page; `headings` draws each cardholder's heading
// above their rows.
inline std::vector<PageLayout> cardStatement(bool headings)
{
    const auto pounds = [](Pence value) { return keptText(QStringLiteral("\u00A3") + typeLineMoney(value)); };
    PageLayout page = {
        {40, {{40, "Harbour Card"}}},
        {55, {{40, "Statement period 1 January 2026 to 31 January 2026"}}},
        {75, {{40, "Previous balance"}, {250, pounds(cardPreviousBalance), true}}},
        {87, {{40, "New balance"}, {250, pounds(cardNewBalance()), true}}},
        {99, {{40, "Minimum payment"}, {250, "\u00A325.00", true}}},
        {111, {{40, "Credit limit"}, {250, "\u00A33,000.00", true}}},
        {123, {{40, "Available credit"}, {250, pounds(300'000 - cardNewBalance()), true}}},
        {150, {{40, "Transaction date"}, {130, "Posting date"}, {220, "Description"}, {540, "Amount (\u00A3)", true}}},
    };
    double y = 165;
    int holder = -1;
    for (const CardEntry &entry : cardEntries()) {
        if (headings && entry.holder != holder) {
            page.push_back({y, {{40, cardHolderHeadings[entry.holder]}}});
            y += 13;
        }
        holder = entry.holder;
        const QString amount = typeLineMoney(entry.amount) + (entry.amount > 0 ? QStringLiteral(" CR") : QString());
        page.push_back({y, {{40, keptText(cardDate(entry.day, "dd MMM"))}, {130, keptText(cardDate(entry.postedDay, "dd MMM"))},
                            {220, entry.description}, {540, keptText(amount), true}}});
        y += 13;
    }
    page.push_back({800, {{150, "Harbour Bank plc. Registered in England and Wales No. 1234567. Page 1 of 1"}}});
    return {page};
}

// The card's CSV export of the same days, in date order.
inline QByteArray cardCsv()
{
    std::vector<CardEntry> entries = cardEntries();
    std::stable_sort(entries.begin(), entries.end(), [](const CardEntry &a, const CardEntry &b) { return a.day < b.day; });
    QStringList lines = {QStringLiteral("Transaction Date,Posting Date,Description,Amount")};
    for (const CardEntry &entry : entries) {
        lines.append(QStringLiteral("%1,%2,%3,%4")
                         .arg(cardDate(entry.day, "dd/MM/yyyy"), cardDate(entry.postedDay, "dd/MM/yyyy"),
                              QString::fromUtf8(entry.description),
                              (entry.amount > 0 ? QStringLiteral("-") : QString()) + typeLineMoney(entry.amount)));
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// The card's column headings as an issuer may word them: the transaction
// date's, the posting date's (or "" for none), the description's and the
// amount's.
struct CardHeadings {
    const char *date;
    const char *posted;
    const char *description;
    const char *amount;
};

// The statement under other headings, its columns set apart enough for
// long labels ("Date of transaction"), without cardholder headings. With
// no posting date column, `postedDays` prints the posting day in the one
// date column, as an issuer printing only the day it posted does.
inline std::vector<PageLayout> cardStatementHeaded(const CardHeadings &headings, bool postedDays = false)
{
    constexpr double dateX = 40;
    constexpr double postedX = 140;
    constexpr double descriptionX = 230;
    constexpr double amountX = 540;
    PageLayout page = cardStatement(false).front();
    page.erase(std::remove_if(page.begin(), page.end(), [](const LineLayout &line) { return line.y >= 150; }),
               page.end());
    std::vector<CellLayout> header = {{dateX, headings.date}};
    if (*headings.posted)
        header.push_back({postedX, headings.posted});
    header.push_back({descriptionX, headings.description});
    header.push_back({amountX, headings.amount, true});
    page.push_back({150, header});
    double y = 165;
    for (const CardEntry &entry : cardEntries()) {
        const QString amount = typeLineMoney(entry.amount) + (entry.amount > 0 ? QStringLiteral(" CR") : QString());
        const int firstDay = postedDays && !*headings.posted ? entry.postedDay : entry.day;
        std::vector<CellLayout> cells = {{dateX, keptText(cardDate(firstDay, "dd MMM"))}};
        if (*headings.posted)
            cells.push_back({postedX, keptText(cardDate(entry.postedDay, "dd MMM"))});
        cells.push_back({descriptionX, entry.description});
        cells.push_back({amountX, keptText(amount), true});
        page.push_back({y, cells});
        y += 13;
    }
    // The rates the issuer states below the table, an amount among them.
    page.push_back({y + 26, {{40, "Interest rates: purchases 24.9% p.a. (variable), cash 27.9% p.a."},
                             {400, "Estimated interest next month"},
                             {amountX, "0.00", true}}});
    page.push_back({800, {{150, "Harbour Bank plc. Registered in England and Wales No. 1234567. Page 1 of 1"}}});
    return {page};
}

// The card's export under another header line; `postedFirst` when its
// posting date comes before the transaction date.
inline QByteArray cardCsvHeaded(const char *header, bool postedFirst)
{
    std::vector<CardEntry> entries = cardEntries();
    std::stable_sort(entries.begin(), entries.end(), [](const CardEntry &a, const CardEntry &b) { return a.day < b.day; });
    QStringList lines = {QString::fromUtf8(header)};
    for (const CardEntry &entry : entries) {
        const QString used = cardDate(entry.day, "dd/MM/yyyy");
        const QString posted = cardDate(entry.postedDay, "dd/MM/yyyy");
        lines.append(QStringLiteral("%1,%2,%3,%4")
                         .arg(postedFirst ? posted : used, postedFirst ? used : posted,
                              QString::fromUtf8(entry.description),
                              (entry.amount > 0 ? QStringLiteral("-") : QString()) + typeLineMoney(entry.amount)));
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}
