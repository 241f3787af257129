#pragma once

// One current account at a bank whose PDF statements print each row's date
// with its weekday, in one of the forms such banks use ("Mon 03 Aug", "Mon
// 03/08/2026", "Monday 3 August 2026", "MON 03AUG", "Tue, 01 Sep",
// "WED31DEC"), and its
// period the same way; its CSV export (debit and credit columns, newest
// first, sort code and account number on every row) words some payees
// otherwise: "SOLWAY ENERGY" is "SOLWAY-ENERGY LTD" there, "KIRKDALE
// COUNCIL" "KIRK DALE COUNCIL", "LITTLE ACORNS NURSERY" "LITTLE-ACORNS
// NURSERY LTD".
// A nursery's standing order, energy and council tax by direct debit and a
// salary recur every month among card spending at places whose names start
// like a weekday ("MON AMI BISTRO", "SATURDAY MARKET").

#include "type_line_statements.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

enum class RowDateForm {
    DayMonth,        // "03 Aug"
    Slashes,         // "03/08/2026"
    WeekdayDayMonth, // "Mon 03 Aug"
    WeekdaySlashes,  // "Mon 03/08/2026"
    LongWeekday,     // "Monday 3 August 2026"
    CapitalsOneWord, // "MON 03AUG"
    WeekdayComma,    // "Tue, 01 Sep"
    WeekdayRunIn,    // "WED31DEC": a card statement's weekday, day and month as one word
};

inline QString rowDateText(QDate date, RowDateForm form)
{
    const QLocale c = QLocale::c();
    switch (form) {
    case RowDateForm::DayMonth:
        return c.toString(date, QStringLiteral("dd MMM"));
    case RowDateForm::Slashes:
        return c.toString(date, QStringLiteral("dd/MM/yyyy"));
    case RowDateForm::WeekdayDayMonth:
        return c.toString(date, QStringLiteral("ddd dd MMM"));
    case RowDateForm::WeekdaySlashes:
        return c.toString(date, QStringLiteral("ddd dd/MM/yyyy"));
    case RowDateForm::LongWeekday:
        return c.toString(date, QStringLiteral("dddd d MMMM yyyy"));
    case RowDateForm::CapitalsOneWord:
        return c.toString(date, QStringLiteral("ddd ddMMM")).toUpper();
    case RowDateForm::WeekdayComma:
        return c.toString(date, QStringLiteral("ddd, dd MMM"));
    case RowDateForm::WeekdayRunIn:
        return (c.toString(date, QStringLiteral("ddd")) + c.toString(date, QStringLiteral("ddMMM"))).toUpper();
    }
    return {};
}

inline bool printsWeekdays(RowDateForm form)
{
    return form != RowDateForm::DayMonth && form != RowDateForm::Slashes;
}

struct WeekdayEntry {
    QDate date;
    QString pdf; // the PDF's description; "|" parts a line it wraps onto
    const char *csv;
    const char *csvType;
    Pence amount; // signed
};

// Every entry from `first` to `last`, by date. Everyday spending moves
// from month to month in day and amount, so it is no regular payment.
inline std::vector<WeekdayEntry> weekdayEntries(QDate first, QDate last)
{
    std::vector<WeekdayEntry> entries;
    for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1)) {
        const int shift = month.month() % 3;
        auto on = [&month](int day) { return QDate(month.year(), month.month(), day); };
        const WeekdayEntry monthEntries[] = {
            {on(1), QStringLiteral("STANDING ORDER LITTLE ACORNS NURSERY"), "LITTLE-ACORNS NURSERY LTD", "SO", -48'000},
            {on(3), QStringLiteral("DIRECT DEBIT SOLWAY ENERGY"), "SOLWAY-ENERGY LTD", "DD", -9'200},
            {on(6 + 5 * shift), QStringLiteral("CARD PAYMENT TO CORNER SHOP"), "CORNER SHOP", "DEB", -1'235 - 900 * shift},
            {on(10), QStringLiteral("DIRECT DEBIT KIRKDALE COUNCIL"), "KIRK DALE COUNCIL", "DD", -16'400},
            {on(18 + 4 * shift), QStringLiteral("CARD PAYMENT TO|SATURDAY MARKET"), "SATURDAY MARKET", "DEB",
             -850 - 125 * shift},
            {on(20 - 6 * shift), QStringLiteral("MON AMI BISTRO"), "MON AMI BISTRO", "DEB", -2'460 + 40 * shift},
            {on(25), QStringLiteral("BANK CREDIT HARTLEY JOINERY"), "HARTLEY JOINERY", "BGC", 198'000},
        };
        for (const WeekdayEntry &entry : monthEntries) {
            if (first <= entry.date && entry.date <= last)
                entries.push_back(entry);
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WeekdayEntry &a, const WeekdayEntry &b) { return a.date < b.date; });
    return entries;
}

inline constexpr Pence weekdayOpening = 95'000;

inline Pence weekdayOpeningOf(QDate first, QDate from)
{
    Pence opening = weekdayOpening;
    for (const WeekdayEntry &entry : weekdayEntries(first, from.addDays(-1)))
        opening += entry.amount;
    return opening;
}

// The PDF statement of the entries from `first` to `last`, its account's
// balance at `accountStart` being weekdayOpening.
inline std::vector<PageLayout> weekdayStatement(QDate accountStart, QDate first, QDate last, RowDateForm form)
{
    const QLocale c = QLocale::c();
    const QString periodForm = printsWeekdays(form) ? QStringLiteral("dddd d MMMM yyyy") : QStringLiteral("d MMMM yyyy");
    PageLayout page = {
        {40, {{40, "Current Account statement"}}},
        {55, {{40, keptText(c.toString(first, periodForm) + QStringLiteral(" to ") + c.toString(last, periodForm))}}},
        {70, {{40, "Sort code 20-44-61"}, {200, "Account number 31415926"}}},
        {150, {{40, "Date"}, {200, "Description"}, {450, "Paid out", true}, {510, "Paid in", true},
               {570, "Balance", true}}},
    };
    Pence balance = weekdayOpeningOf(accountStart, first);
    page.push_back({165, {{200, "Balance brought forward"}, {570, keptText(typeLineMoney(balance)), true}}});
    double y = 180;
    for (const WeekdayEntry &entry : weekdayEntries(first, last)) {
        balance += entry.amount;
        const QStringList lines = entry.pdf.split(QLatin1Char('|'));
        const CellLayout date{40, keptText(rowDateText(entry.date, form))};
        if (lines.size() > 1) {
            page.push_back({y, {date, {200, keptText(lines.front())}}});
            y += 15;
        }
        LineLayout amountLine{y, {{200, keptText(lines.back())},
                                  {entry.amount < 0 ? 450.0 : 510.0, keptText(typeLineMoney(entry.amount)), true},
                                  {570, keptText(typeLineMoney(balance)), true}}};
        if (lines.size() == 1)
            amountLine.cells.insert(amountLine.cells.begin(), date);
        page.push_back(amountLine);
        y += 15;
    }
    page.push_back({y, {{200, "Balance carried forward"}, {570, keptText(typeLineMoney(balance)), true}}});
    return {page};
}

// The rows the PDF statement prints, as "date|description|amount".
inline std::vector<std::string> weekdayRows(QDate first, QDate last)
{
    std::vector<std::string> rows;
    for (const WeekdayEntry &entry : weekdayEntries(first, last)) {
        rows.push_back(QStringLiteral("%1|%2|%3")
                           .arg(entry.date.toString(Qt::ISODate), QString(entry.pdf).replace(QLatin1Char('|'), QLatin1Char(' ')),
                                QString::number(entry.amount))
                           .toStdString());
    }
    return rows;
}

// The export of the entries from `first` to `last`: newest first, as it
// downloads.
inline QByteArray weekdayCsv(QDate accountStart, QDate first, QDate last)
{
    QStringList lines;
    Pence balance = weekdayOpeningOf(accountStart, first);
    for (const WeekdayEntry &entry : weekdayEntries(first, last)) {
        balance += entry.amount;
        const QString out = entry.amount < 0 ? typeLineMoney(entry.amount) : QString();
        const QString in = entry.amount > 0 ? typeLineMoney(entry.amount) : QString();
        lines.prepend(QStringLiteral("%1,%2,'20-44-61,31415926,%3,%4,%5,%6")
                          .arg(entry.date.toString(QStringLiteral("dd/MM/yyyy")), QString::fromLatin1(entry.csvType),
                               QString::fromLatin1(entry.csv), out, in, typeLineMoney(balance)));
    }
    lines.prepend(QStringLiteral("Transaction Date,Transaction Type,Sort Code,Account Number,"
                                 "Transaction Description,Debit Amount,Credit Amount,Balance"));
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}
