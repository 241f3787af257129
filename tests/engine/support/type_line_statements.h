#pragma once

// Three months of one current account in a layout that opens each entry
// with its payment type line ("Direct Debit", "Card Payment to
// Netflix.com") and prints the payee, a reference or the card details on
// the line below, beside the amount; the date stands only on a day's first
// entry and the balance on its last. The same months also come as the
// bank's CSV export (debit and credit columns, newest first, sort code and
// account number on every row), which prints shorter descriptions.
// Nine payments recur every month among everyday card spending.

#include "generated_statements.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

#include <deque>
#include <string>
#include <vector>

struct TypeLineEntry {
    int day;
    const char *typeLine;   // the entry's first line
    const char *detailLine; // beside the amount; "%1" is the card use date, "%2" its short month
    const char *csvDescription;
    const char *csvType;
    Pence amount; // signed
};

// One month's entries, in printed order. Energy and the everyday shop
// change amount from month to month; the cafe is visited now and then.
inline std::vector<TypeLineEntry> typeLineEntries(int month)
{
    const Pence energy = month == 11 ? -10'400 : -9'600;
    const Pence shop = month == 9 ? -2'340 : month == 10 ? -4'112 : -1'875;
    std::vector<TypeLineEntry> entries = {
        {1, "Standing Order", "J HARRIS LETTINGS FLAT 2 RENT", "J HARRIS LETTINGS FLAT 2 RENT", "SO", -65'000},
        {1, "Direct Debit to Leeds City Council", "Ref: 5012345678", "LEEDS CITY COUNCIL 5012345678", "DD", -15'800},
        {4, "Card Payment to Netflix.com", "On %1 %2", "NETFLIX.COM", "DEB", -1'099},
        {4, "Card Transaction", "4417 %1%2 C , SPOTIFY LONDON GB", "SPOTIFY", "DEB", -1'199},
        {4, "Card Transaction", "4417 %1%2 C , TESCO STORES 3217 LEEDS GB", "TESCO STORES 3217", "DEB", shop},
        {8, "Direct Debit", "YORKSHIRE WATER 88812345", "YORKSHIRE WATER 88812345", "DD", -3'850},
        {12, "Direct Debit to Octopus Energy", "Ref: A-1B2C3D4E", "OCTOPUS ENERGY A-1B2C3D4E", "DD", energy},
        {12, "Direct Debit", "VIRGIN MEDIA VM30551234", "VIRGIN MEDIA", "DD", -3'500},
        {18, "Direct Debit to EE Limited", "Ref: 7712345678", "EE LIMITED 7712345678", "DD", -2'000},
        {28, "Automated Credit", "ACME LOGISTICS LTD SALARY", "ACME LOGISTICS LTD SALARY", "BGC", 215'000},
    };
    if (month != 10)
        entries.insert(entries.begin() + 8, {month == 9 ? 20 : 6, "Card Transaction", "4417 %1%2 C , CORNER CAFE HALIFAX GB",
                                             "CORNER CAFE", "DEB", -640});
    std::stable_sort(entries.begin(), entries.end(), [](const TypeLineEntry &a, const TypeLineEntry &b) {
        return a.day < b.day;
    });
    return entries;
}

inline constexpr int typeLineYear = 2026;
inline constexpr int typeLineFirstMonth = 9;
inline constexpr Pence typeLineOpening = 120'000;

// Layout texts must outlive the layout: each is kept here once made.
inline const char *keptText(const QString &text)
{
    static std::deque<std::string> texts;
    texts.push_back(text.toStdString());
    return texts.back().c_str();
}

inline QString typeLineMoney(Pence value)
{
    const Pence magnitude = value < 0 ? -value : value;
    return QLocale::c().toString(double(magnitude) / 100.0, 'f', 2);
}

// The balance brought into `month`: the first month's opening and every
// entry of the months before.
template <class Entry>
Pence openingOfMonth(int month, Pence opening, std::vector<Entry> (*entries)(int))
{
    for (int m = typeLineFirstMonth; m < month; ++m) {
        for (const Entry &entry : entries(m))
            opening += entry.amount;
    }
    return opening;
}

inline Pence typeLineOpeningOf(int month)
{
    return openingOfMonth(month, typeLineOpening, typeLineEntries);
}

inline QString typeLineDetail(const TypeLineEntry &entry, int month)
{
    // Card lines give the day the card was used, two days before posting.
    const QDate used = QDate(typeLineYear, month, entry.day).addDays(-2);
    const QString shortMonth = QLocale::c().toString(used, QStringLiteral("MMM"));
    if (!QString::fromUtf8(entry.detailLine).contains(QLatin1String("%1")))
        return QString::fromUtf8(entry.detailLine);
    if (QString::fromUtf8(entry.detailLine).startsWith(QLatin1String("On ")))
        return QString::fromUtf8(entry.detailLine).arg(used.toString(QStringLiteral("dd")), shortMonth);
    return QString::fromUtf8(entry.detailLine)
        .arg(used.toString(QStringLiteral("dd")), shortMonth.toUpper() + QString::number(used.year() % 100));
}

// One month's statement, all on one page.
inline std::vector<PageLayout> typeLineStatement(int month)
{
    const QDate first(typeLineYear, month, 1);
    const QDate last(typeLineYear, month, first.daysInMonth());
    const QLocale english = QLocale::c();
    PageLayout page = {
        {40, {{40, "Current Account statement"}}},
        {55, {{40, keptText(QStringLiteral("%1 to %2").arg(english.toString(first, QStringLiteral("d MMMM yyyy")),
                                                              english.toString(last, QStringLiteral("d MMMM yyyy"))))}}},
        {150, {{40, "Date"}, {100, "Description"}, {420, "Money out", true}, {490, "Money in", true},
               {560, "Balance", true}}},
        {165, {{100, "Balance brought forward"}, {560, keptText(typeLineMoney(typeLineOpeningOf(month))), true}}},
    };
    double y = 180;
    Pence balance = typeLineOpeningOf(month);
    const std::vector<TypeLineEntry> entries = typeLineEntries(month);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TypeLineEntry &entry = entries[i];
        const bool firstOfDay = i == 0 || entries[i - 1].day != entry.day;
        const bool lastOfDay = i + 1 == entries.size() || entries[i + 1].day != entry.day;
        LineLayout typeLine{y, {{100, entry.typeLine}}};
        if (firstOfDay) {
            typeLine.cells.insert(typeLine.cells.begin(),
                                  {40, keptText(english.toString(QDate(typeLineYear, month, entry.day),
                                                                 QStringLiteral("dd MMM")))});
        }
        page.push_back(typeLine);
        y += 15;
        balance += entry.amount;
        LineLayout detail{y, {{100, keptText(typeLineDetail(entry, month))},
                              {entry.amount < 0 ? 420.0 : 490.0, keptText(typeLineMoney(entry.amount)), true}}};
        if (lastOfDay)
            detail.cells.push_back({560, keptText(typeLineMoney(balance)), true});
        page.push_back(detail);
        y += 15;
    }
    page.push_back({y, {{100, "Balance carried forward"}, {560, keptText(typeLineMoney(balance)), true}}});
    return {page};
}

// The rows the statement prints, as "date|description|amount".
inline std::vector<std::string> typeLineRows(int month)
{
    std::vector<std::string> rows;
    for (const TypeLineEntry &entry : typeLineEntries(month)) {
        const QString date = QDate(typeLineYear, month, entry.day).toString(Qt::ISODate);
        rows.push_back(QString(date + QLatin1Char('|') + QString::fromUtf8(entry.typeLine) + QLatin1Char(' ')
                               + typeLineDetail(entry, month) + QLatin1Char('|') + QString::number(entry.amount))
                           .toStdString());
    }
    return rows;
}

// The same months as the bank's CSV export: newest first, as it downloads.
inline QByteArray typeLineCsv(int firstMonth, int lastMonth)
{
    QStringList lines;
    Pence balance = typeLineOpeningOf(firstMonth);
    for (int month = firstMonth; month <= lastMonth; ++month) {
        for (const TypeLineEntry &entry : typeLineEntries(month)) {
            balance += entry.amount;
            const QString out = entry.amount < 0 ? typeLineMoney(entry.amount) : QString();
            const QString in = entry.amount > 0 ? typeLineMoney(entry.amount) : QString();
            lines.prepend(QStringLiteral("%1,%2,'11-22-33,12345678,%3,%4,%5,%6")
                              .arg(QDate(typeLineYear, month, entry.day).toString(QStringLiteral("dd/MM/yyyy")),
                                   QString::fromUtf8(entry.csvType), QString::fromUtf8(entry.csvDescription), out, in,
                                   typeLineMoney(balance)));
        }
    }
    lines.prepend(QStringLiteral("Transaction Date,Transaction Type,Sort Code,Account Number,"
                                 "Transaction Description,Debit Amount,Credit Amount,Balance"));
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}
