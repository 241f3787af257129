#pragma once

// A bank account's CSV export with the sort code and the account number in
// columns of their own on every row, newest first, with the balance after
// each: the layout UK high-street banks export current and savings accounts
// alike in.

#include "records.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <vector>

struct SortCodeRow {
    QDate date;
    QString type; // "DD", "DEB", "FPI"…
    QString description;
    Pence amount; // out negative
};

inline QString sortCodeCsvCell(const QString &cell)
{
    return QLatin1Char('"') + QString(cell).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The rows, oldest first, written newest first, closing at `closing`.
inline QByteArray sortCodeColumnsCsv(const std::vector<SortCodeRow> &rows, const QString &sortCode,
                                     const QString &number, Pence closing)
{
    const auto pounds = [](Pence value) { return QString::number(double(value) / 100, 'f', 2); };
    Pence balance = closing;
    for (const SortCodeRow &row : rows)
        balance -= row.amount;
    QStringList lines;
    for (const SortCodeRow &row : rows) {
        balance += row.amount;
        const QString money = pounds(std::abs(row.amount));
        lines.prepend(QStringLiteral("%1,%2,'%3,%4,%5,%6,%7,%8,")
                          .arg(row.date.toString(QStringLiteral("dd/MM/yyyy")), row.type, sortCode, number,
                               sortCodeCsvCell(row.description), row.amount < 0 ? money : QString(),
                               row.amount > 0 ? money : QString(), pounds(balance)));
    }
    lines.prepend(QStringLiteral("Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,"
                                 "Debit Amount,Credit Amount,Balance,"));
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}
