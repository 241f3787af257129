#pragma once

// Importing a statement file as the application does, through the engine's
// routes: the file read by `pdf` or `csv`, then its rows committed to the
// Bills account (the seeded one unless named) with their repeat numbers.

#include "engine_process.h"
#include "stored_fields.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

inline constexpr qint64 seededBillsAccount = 1;

struct StatementFile {
    const char *endpoint;
    QByteArray bytes;
    QString name;
};

// The statement the engine read, and the commit reply's counts.
struct ImportedFile {
    QJsonObject statement;
    QJsonObject counts;
};

inline ImportedFile importStatementFile(const EngineProcess &engine, const StatementFile &file,
                                        qint64 account = seededBillsAccount)
{
    ImportedFile imported;
    const HttpReply read = engine.post(file.endpoint, QJsonObject{{"file", QString::fromLatin1(file.bytes.toBase64())}});
    EXPECT_EQ(read.status, 200) << read.body.toStdString();
    imported.statement = read.json();
    QHash<QString, int> seen;
    QJsonArray rows;
    for (const QJsonValue &value : imported.statement.value("rows").toArray()) {
        const QJsonObject row = value.toObject();
        EXPECT_TRUE(row.contains("date") && row.contains("amount")) << file.name.toStdString();
        const QString key = row.value("date").toString() + '|' + row.value("description").toString() + '|'
            + QString::number(row.value("amount").toInteger());
        rows.append(QJsonObject{{"account", account},
                                {"date", row.value("date")},
                                {"description", row.value("description")},
                                {"amount", row.value("amount")},
                                {"occurrence", ++seen[key]},
                                {"file_hash", imported.statement.value("file_hash")},
                                {"file_name", file.name},
                                {"original_path", QString("/home/sam/Downloads/" + file.name)}});
    }
    // As the application sends them: the account ending the file prints,
    // the kind of account and the day its payments stand on as the read
    // gave them, and a reconciled statement's closing balance.
    QJsonObject body{{"rows", rows}};
    const QJsonObject &statement = imported.statement;
    if (statement.value("account_ending").isString())
        body.insert("account_ending", statement.value("account_ending"));
    if (statement.value("account_kind").isString())
        body.insert("account_kind", statement.value("account_kind"));
    if (statement.value("dates").isString())
        body.insert("dates", statement.value("dates"));
    if (statement.value("reconciled").toBool() && statement.value("closing").isDouble()
        && statement.value("closing_date").isString()) {
        body.insert("balance_anchors", QJsonArray{QJsonObject{{"account", account},
                                                              {"amount", statement.value("closing")},
                                                              {"date", statement.value("closing_date")},
                                                              {"file_hash", statement.value("file_hash")}}});
    }
    const HttpReply commit = engine.post("statement-commit", body);
    EXPECT_EQ(commit.status, 200) << commit.body.toStdString();
    imported.counts = commit.json();
    return imported;
}

// Every row the engine read from an imported file, as `storedFields` gives
// it once stored to `account`.
inline std::vector<std::string> readRowsAsStored(const ImportedFile &imported, qint64 account = seededBillsAccount)
{
    std::vector<std::string> fields;
    for (const QJsonValue &value : imported.statement.value("rows").toArray()) {
        const QJsonObject row = value.toObject();
        fields.push_back(storedFields(QJsonObject{{"account", account},
                                                  {"date", row.value("date")},
                                                  {"description", row.value("description")},
                                                  {"amount", row.value("amount")},
                                                  {"file_hash", imported.statement.value("file_hash")}}));
    }
    return fields;
}

// The account as the snapshot holds it, every field; empty when there is none.
inline QJsonObject accountRecord(const EngineProcess &engine, qint64 account = seededBillsAccount)
{
    for (const QJsonValue &item : engine.state().json().value("items").toArray()) {
        if (item.toObject().value("id").toInteger() == account)
            return item.toObject();
    }
    return {};
}

// The account's balance fields, as the snapshot gives them, as one line.
inline std::string balanceFields(const QJsonObject &account)
{
    QJsonObject fields;
    for (const char *key : {"balance", "balance_date", "balance_source", "balance_anchor_date", "balance_anchor_amount",
                            "balance_transaction_count", "balance_mode"}) {
        if (account.contains(key))
            fields.insert(key, account.value(key));
    }
    return QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString();
}

// The balance fields an imported file's closing gives the account, as
// balanceFields lists them: the closing the commit sent, on its day, with
// no row after it.
inline std::string balanceFieldsOfClosing(const ImportedFile &imported)
{
    const QJsonObject &read = imported.statement;
    EXPECT_TRUE(read.value("reconciled").toBool()) << read.value("file_hash").toString().toStdString();
    return QJsonDocument(QJsonObject{{"balance", read.value("closing")},
                                     {"balance_date", read.value("closing_date")},
                                     {"balance_source", "statements"},
                                     {"balance_anchor_date", read.value("closing_date")},
                                     {"balance_anchor_amount", read.value("closing")},
                                     {"balance_transaction_count", 0}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

// Every field of each stored transaction but its id, sorted.
inline std::vector<std::string> storedTransactions(const EngineProcess &engine)
{
    return storedFieldsOf(engine.state().json().value("transactions").toArray());
}

// The imported file's rows as `storedTransactions` lists them once saved to
// `account`, appended to `rows`.
inline void appendRowsAsStored(std::vector<std::string> &rows, const ImportedFile &imported,
                               qint64 account = seededBillsAccount)
{
    const std::vector<std::string> read = readRowsAsStored(imported, account);
    rows.insert(rows.end(), read.begin(), read.end());
}
