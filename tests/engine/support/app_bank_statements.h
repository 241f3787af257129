#pragma once

// Three months of an app bank's current account. Its PDF statement prints
// "Date | Description | (GBP) Amount | (GBP) Balance": one signed amount
// column, money out with a minus sign (a real minus, U+2212, or a hyphen)
// and money in without one. Later statements add the app's spending
// "Category" as a column of its own, and the newest prints money out and
// money in apart; the category never belongs to the payee. The same months
// come as the app's CSV export, whose Name column holds the payee, its
// Type column the payment type and its Amount column the signed amount.
// Eight payments recur every month among everyday spending.

#include "type_line_statements.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct AppBankEntry {
    int day;
    const char *payee;    // as both the PDF and the CSV's Name column print it
    const char *category; // the app's spending category
    const char *csvType;
    Pence amount; // signed
};

inline constexpr Pence appBankOpening = 184'210;

// One month's entries in date order. Energy changes amount from month to
// month; groceries, the coffee shop and a friend's transfer come on no
// fixed day.
inline std::vector<AppBankEntry> appBankEntries(int month)
{
    const Pence energy = month == 10 ? -9'150 : -8'800;
    const Pence groceries = month == 9 ? -2'499 : month == 10 ? -3'120 : -2'765;
    std::vector<AppBankEntry> entries = {
        {1, "Holbeck Lettings", "Bills", "Faster payment", -72'500},
        {2, "Octopus Energy", "Bills", "Direct Debit", energy},
        {5, "Spotify", "Entertainment", "Card payment", -1'199},
        {month == 9 ? 7 : month == 10 ? 16 : 3, "Tesco", "Groceries", "Card payment", groceries},
        {10, "PureGym", "Personal care", "Card payment", -2'499},
        {15, "Leeds City Council", "Bills", "Direct Debit", -15'800},
        {20, "Giffgaff", "Bills", "Card payment", -1'000},
        {25, "Northgate Engineering", "Income", "Faster payment", 215'000},
    };
    if (month != 10)
        entries.push_back({month == 9 ? 3 : 12, "Pret A Manger", "Eating out", "Card payment", -435});
    if (month != 11)
        entries.push_back({month == 9 ? 12 : 18, "J Smith", "Transfers", "Faster payment", month == 9 ? 2'500 : 4'000});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AppBankEntry &a, const AppBankEntry &b) { return a.day < b.day; });
    return entries;
}

inline Pence appBankOpeningOf(int month)
{
    return openingOfMonth(month, appBankOpening, appBankEntries);
}

enum class AppBankColumns { SignedAmount, SignedWithCategory, OutAndInWithCategory };

// The column form each month's statement was issued in.
inline AppBankColumns appBankColumnsOf(int month)
{
    return month == 9 ? AppBankColumns::SignedAmount
        : month == 10 ? AppBankColumns::SignedWithCategory
                      : AppBankColumns::OutAndInWithCategory;
}

// "−24.99" (U+2212) on the first statement, "-24.99" after; "25.00" in.
inline QString appBankSigned(Pence amount, int month)
{
    const QString magnitude = typeLineMoney(amount);
    if (amount >= 0)
        return magnitude;
    return (month == 9 ? QString(QChar(0x2212)) : QStringLiteral("-")) + magnitude;
}

inline std::vector<PageLayout> appBankStatement(int month)
{
    const AppBankColumns columns = appBankColumnsOf(month);
    const bool category = columns != AppBankColumns::SignedAmount;
    const QDate first(typeLineYear, month, 1);
    const QDate last(typeLineYear, month, first.daysInMonth());
    PageLayout page = {
        {40, {{40, "Personal Account statement"}}},
        {55, {{40, keptText(first.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")
                            + last.toString(QStringLiteral("dd/MM/yyyy")))}}},
        {70, {{40, "Sort code 04-00-04"}, {200, "Account number 12345678"}}},
    };
    LineLayout header{150, {{40, "Date"}, {100, "Description"}}};
    if (category)
        header.cells.push_back({280, "Category"});
    if (columns == AppBankColumns::OutAndInWithCategory)
        header.cells.insert(header.cells.end(), {{440, "Money out", true}, {500, "Money in", true}});
    else
        header.cells.push_back({470, "(GBP) Amount", true});
    header.cells.push_back({560, columns == AppBankColumns::OutAndInWithCategory ? "Balance" : "(GBP) Balance", true});
    page.push_back(header);

    double y = 165;
    Pence balance = appBankOpeningOf(month);
    for (const AppBankEntry &entry : appBankEntries(month)) {
        balance += entry.amount;
        LineLayout line{y, {{40, keptText(QDate(typeLineYear, month, entry.day).toString(QStringLiteral("dd/MM/yyyy")))},
                            {100, entry.payee}}};
        if (category)
            line.cells.push_back({280, entry.category});
        if (columns == AppBankColumns::OutAndInWithCategory)
            line.cells.push_back({entry.amount < 0 ? 440.0 : 500.0, keptText(typeLineMoney(entry.amount)), true});
        else
            line.cells.push_back({470, keptText(appBankSigned(entry.amount, month)), true});
        line.cells.push_back({560, keptText(typeLineMoney(balance)), true});
        page.push_back(line);
        y += 15;
    }
    page.push_back({y + 30, {{40, "Deposits are protected up to the limit of the compensation scheme."}}});
    return {page};
}

inline std::vector<std::string> appBankRows(int month)
{
    std::vector<std::string> rows;
    for (const AppBankEntry &entry : appBankEntries(month)) {
        rows.push_back(QStringLiteral("%1|%2|%3")
                           .arg(QDate(typeLineYear, month, entry.day).toString(Qt::ISODate),
                                QString::fromUtf8(entry.payee), QString::number(entry.amount))
                           .toStdString());
    }
    return rows;
}

// The app's CSV export of the months, oldest first, as it downloads.
inline QByteArray appBankCsv(int firstMonth, int lastMonth)
{
    QStringList lines = {QStringLiteral(
        "Transaction ID,Date,Time,Type,Name,Emoji,Category,Amount,Currency,Local amount,Local currency,"
        "Notes and #tags,Address,Receipt,Description,Category split,Money Out,Money In")};
    int id = 0;
    for (int month = firstMonth; month <= lastMonth; ++month) {
        for (const AppBankEntry &entry : appBankEntries(month)) {
            const QString amount = QString::number(double(entry.amount) / 100, 'f', 2);
            ++id;
            lines.append(QStringLiteral("tx_0000%1,%2,09:%3:00,%4,%5,,%6,%7,GBP,%7,GBP,,,,%8,,%9,%10")
                             .arg(QString::number(id), QDate(typeLineYear, month, entry.day).toString(QStringLiteral("dd/MM/yyyy")),
                                  QStringLiteral("%1").arg(id % 60, 2, 10, QLatin1Char('0')), QString::fromUtf8(entry.csvType),
                                  QString::fromUtf8(entry.payee), QString::fromUtf8(entry.category), amount,
                                  QString::fromUtf8(entry.payee).toUpper(), entry.amount < 0 ? amount : QString())
                             .arg(entry.amount > 0 ? amount : QString()));
        }
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}
