#pragma once

// Three months of a building society's passbook-style current account
// statement: "BALANCE B/F" opens each statement and "BALANCE C/F" closes
// it (one statement words them "BFWD" and "CFWD"), dates are printed
// "03 SEP 26" on a day's first entry only, withdrawals and receipts stand
// in columns of their own and the balance is printed at each day's end.
// The same months come as the society's CSV export: a preamble, every cell
// quoted, "£" amounts, dates written "03 Sep 2026" and the payment type in
// a column of its own, beside shorter descriptions.
// Seven payments recur every month among everyday spending.

#include "type_line_statements.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct PassbookEntry {
    int day;
    const char *pdf; // as the statement prints it
    const char *csvType;
    const char *csv; // the CSV's description cell
    Pence amount;    // signed
};

inline constexpr Pence passbookOpening = 152'040;

inline std::vector<PassbookEntry> passbookEntries(int month)
{
    const Pence water = month == 11 ? -4'120 : -3'980;
    const Pence shop = month == 9 ? -5'612 : month == 10 ? -3'388 : -4'450;
    std::vector<PassbookEntry> entries = {
        {1, "SO J HARRIS LETTINGS", "Standing order", "J HARRIS LETTINGS", -65'000},
        {1, "DD BRADFORD MDC CTAX", "Direct debit", "BRADFORD MDC CTAX", -14'200},
        {6, "DD YORKSHIRE WATER", "Direct debit", "YORKSHIRE WATER", water},
        {month == 9 ? 6 : month == 10 ? 13 : 3, "CARD 4417 ALDI STORES", "Visa purchase", "ALDI STORES", shop},
        {14, "DD VIRGIN MEDIA", "Direct debit", "VIRGIN MEDIA", -3'500},
        {14, "DD LEGAL AND GENERAL", "Direct debit", "LEGAL AND GENERAL", -1'825},
        {21, "CARD 4417 NETFLIX.COM", "Visa purchase", "NETFLIX.COM", -1'099},
        {26, "BGC NORTHGATE ENG LTD", "Bank credit", "NORTHGATE ENG LTD", 198'000},
    };
    if (month != 10)
        entries.push_back({month == 9 ? 9 : 17, "ATM 4417 HALIFAX", "ATM Withdrawal", "HALIFAX", -4'000});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PassbookEntry &a, const PassbookEntry &b) { return a.day < b.day; });
    return entries;
}

inline Pence passbookOpeningOf(int month)
{
    return openingOfMonth(month, passbookOpening, passbookEntries);
}

inline QString passbookDate(int month, int day)
{
    return QLocale::c().toString(QDate(typeLineYear, month, day), QStringLiteral("dd MMM yy")).toUpper();
}

inline std::vector<PageLayout> passbookStatement(int month)
{
    const QDate first(typeLineYear, month, 1);
    const QDate last(typeLineYear, month, first.daysInMonth());
    const bool shortForm = month == 10; // "BFWD" / "CFWD"
    PageLayout page = {
        {40, {{40, "CURRENT ACCOUNT STATEMENT"}}},
        {55, {{40, keptText(QStringLiteral("STATEMENT PERIOD %1 TO %2")
                                .arg(first.toString(QStringLiteral("dd/MM/yyyy")), last.toString(QStringLiteral("dd/MM/yyyy"))))}}},
        {70, {{40, "ACCOUNT NO 00012345 SORT CODE 07-01-16"}}},
        {150, {{40, "DATE"}, {100, "DESCRIPTION"}, {420, "WITHDRAWALS", true}, {490, "RECEIPTS", true},
               {560, "BALANCE", true}}},
        {165, {{40, keptText(passbookDate(month, 1))}, {100, shortForm ? "BALANCE BFWD" : "BALANCE B/F"},
               {560, keptText(typeLineMoney(passbookOpeningOf(month))), true}}},
    };
    double y = 180;
    Pence balance = passbookOpeningOf(month);
    const std::vector<PassbookEntry> entries = passbookEntries(month);
    for (size_t i = 0; i < entries.size(); ++i) {
        const PassbookEntry &entry = entries[i];
        const bool firstOfDay = i == 0 || entries[i - 1].day != entry.day;
        const bool lastOfDay = i + 1 == entries.size() || entries[i + 1].day != entry.day;
        balance += entry.amount;
        LineLayout line{y, {{100, entry.pdf}, {entry.amount < 0 ? 420.0 : 490.0, keptText(typeLineMoney(entry.amount)), true}}};
        if (firstOfDay)
            line.cells.insert(line.cells.begin(), {40, keptText(passbookDate(month, entry.day))});
        if (lastOfDay)
            line.cells.push_back({560, keptText(typeLineMoney(balance)), true});
        page.push_back(line);
        y += 15;
    }
    page.push_back({y, {{40, keptText(passbookDate(month, last.day()))}, {100, shortForm ? "BALANCE CFWD" : "BALANCE C/F"},
                        {560, keptText(typeLineMoney(balance)), true}}});
    return {page};
}

inline std::vector<std::string> passbookRows(int month)
{
    std::vector<std::string> rows;
    for (const PassbookEntry &entry : passbookEntries(month)) {
        rows.push_back(QStringLiteral("%1|%2|%3")
                           .arg(QDate(typeLineYear, month, entry.day).toString(Qt::ISODate), QString::fromUtf8(entry.pdf),
                                QString::number(entry.amount))
                           .toStdString());
    }
    return rows;
}

// The society's CSV export of the months, oldest first.
inline QByteArray passbookCsv(int firstMonth, int lastMonth)
{
    auto quoted = [](const QString &cell) -> QString { return QLatin1Char('"') + cell + QLatin1Char('"'); };
    auto pounds = [](Pence value) -> QString { return QStringLiteral("\u00A3") + typeLineMoney(value); };
    QStringList lines = {QStringLiteral("\"Account Name:\",\"Current Account ****12345\""),
                         QStringLiteral("\"Account Balance:\",\"%1\"").arg(pounds(passbookOpeningOf(lastMonth + 1))),
                         QString(),
                         QStringLiteral("\"Date\",\"Transaction type\",\"Description\",\"Paid out\",\"Paid in\",\"Balance\"")};
    Pence balance = passbookOpeningOf(firstMonth);
    for (int month = firstMonth; month <= lastMonth; ++month) {
        for (const PassbookEntry &entry : passbookEntries(month)) {
            balance += entry.amount;
            lines.append(QStringList{quoted(QLocale::c().toString(QDate(typeLineYear, month, entry.day), QStringLiteral("dd MMM yyyy"))),
                                     quoted(QString::fromUtf8(entry.csvType)), quoted(QString::fromUtf8(entry.csv)),
                                     quoted(entry.amount < 0 ? pounds(entry.amount) : QString()),
                                     quoted(entry.amount > 0 ? pounds(entry.amount) : QString()), quoted(pounds(balance))}
                             .join(QLatin1Char(',')));
        }
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}
