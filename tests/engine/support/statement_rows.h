#pragma once

// Rows of a statement of their own, as the application sends them to
// "statement-commit": the records-safety tests commit thousands at a time.

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// `count` rows of the statement whose file hash is `hash` (a hex digit)
// repeated.
inline QJsonArray statementRows(int count, char hash)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        rows.append(QJsonObject{{"account", 1},
                                {"date", QDate(2025, 3, 1).addDays(i % 28).toString(Qt::ISODate)},
                                {"description", QStringLiteral("DIRECT DEBIT %1 %2 REF 0042").arg(hash).arg(i)},
                                // Each statement holds payments of its own: two
                                // files of the same payments on the same days are
                                // one account's, and the second would add nothing.
                                {"amount", -250 - i - 5000 * (hash - 'a')},
                                {"occurrence", 1},
                                {"file_hash", QString(64, QLatin1Char(hash))},
                                {"file_name", "statement.csv"},
                                {"original_path", "/home/sam/statement.csv"}});
    }
    return rows;
}
