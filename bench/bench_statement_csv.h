#pragma once

// A Lloyds-layout CSV statement of any length and the floor every reader of
// it shares: reading the file and splitting it into lines.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <vector>

inline QByteArray lloydsCsv(int rows)
{
    QByteArray text("Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,"
                    "Debit Amount,Credit Amount,Balance,\r\n");
    const QDate last(2026, 11, 30);
    qint64 balance = 10'000'00;
    const char *const payees[] = {"CARD PAYMENT TO GROCER & SONS \xA3 STORE 0001 HIGH STREET LONDON GB ON 06 NOV",
                                  "NORTHERN WATER SERVICES LIMITED REFERENCE 0012345678 MONTHLY PLAN",
                                  "ACME LTD SALARY PAYMENT NOVEMBER EMPLOYEE NUMBER 0042 THANK YOU",
                                  "CAF\xC9 ROMA CONTACTLESS 0099 STATION APPROACH READING GB ON 05 NOV"};
    const char *const types[] = {"DEB", "DD", "FPI", "DEB"};
    // Newest first: the balance printed on each line is after that line.
    for (int i = 0; i < rows; ++i) {
        const int kind = i % 4;
        // Credits about match the debits, so the balance stays positive over
        // the whole history.
        const qint64 amount = kind == 2 ? 50'00 : 12'34 + i % 997;
        const QDate date = last.addDays(-(i / 30));
        text += date.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + ',' + types[kind] + ",'11-22-33,87654321,"
            + payees[kind] + ',';
        const QByteArray money = QByteArray::number(amount / 100) + '.'
            + QByteArray::number(amount % 100).rightJustified(2, '0');
        text += kind == 2 ? QByteArray(',' + money) : QByteArray(money + ',');
        text += ',' + QByteArray::number(balance / 100) + '.' + QByteArray::number(balance % 100).rightJustified(2, '0')
            + ",\r\n";
        balance += kind == 2 ? -amount : amount;
    }
    return text;
}

// Reading the file and splitting it into lines: what any reader must do.
inline qsizetype readAndSplit(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            lines.emplace_back(bytes.constData() + start, i - start);
            start = i + 1;
        }
    }
    benchmark::DoNotOptimize(lines.data());
    return qsizetype(lines.size());
}
