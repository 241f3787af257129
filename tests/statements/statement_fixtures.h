#pragma once

// Bank statements generated for the tests and the renderer: CSV text in the
// layout the engine reads, for a household with a salary, rent and water bill
// each month and a one-off shop payment whose payee changes every time.

#include <QByteArray>
#include <QString>

// Three months from `firstMonth` of 2026; the balance column runs on from
// `opening` (pence) so the statement reconciles.
inline QByteArray statementCsv(int firstMonth, qint64 opening)
{
    QByteArray text("Date,Description,Amount,Balance\n");
    qint64 balance = opening;
    const auto add = [&](int day, int month, const QByteArray &payee, qint64 pence) {
        balance += pence;
        text += QStringLiteral("%1/%2/2026,").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).toLatin1()
            + payee + ',' + QByteArray::number(double(pence) / 100.0, 'f', 2) + ','
            + QByteArray::number(double(balance) / 100.0, 'f', 2) + '\n';
    };
    for (int month = firstMonth; month < firstMonth + 3; ++month) {
        add(1, month, "ACME LTD SALARY", 210000);
        add(3, month, "HOMELET RENT", -95000);
        add(10, month, "NORTHERN WATER", -3520);
        add(15, month, "CORNER SHOP " + QByteArray::number(month), -340 - month);
    }
    return text;
}

// The closing balance of statementCsv(firstMonth, opening).
inline qint64 statementClosing(int firstMonth, qint64 opening)
{
    qint64 balance = opening;
    for (int month = firstMonth; month < firstMonth + 3; ++month)
        balance += 210000 - 95000 - 3520 - 340 - month;
    return balance;
}
