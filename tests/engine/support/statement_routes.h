#pragma once

// A statement file taken through the engine's routes as the application
// takes it: read by `pdf` or `csv`, its rows committed with their repeat
// numbers (1 for the first row of the file with that date, description and
// amount), then the regular payments found in what was saved.

#include "engine_process.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <string>
#include <vector>

// The commit's reply: "added" and "duplicates".
inline QJsonObject importThroughRoutes(const EngineProcess &engine, const char *endpoint, const QByteArray &bytes,
                                       const QString &fileName, qint64 account)
{
    const HttpReply read = engine.post(endpoint, QJsonObject{{"file", QString::fromLatin1(bytes.toBase64())}});
    EXPECT_EQ(read.status, 200) << fileName.toStdString() << ": " << read.body.toStdString();
    const QJsonObject statement = read.json();
    QHash<QString, int> seen;
    QJsonArray rows;
    for (const QJsonValue &value : statement.value("rows").toArray()) {
        const QJsonObject row = value.toObject();
        EXPECT_TRUE(row.contains("date") && row.contains("amount")) << fileName.toStdString();
        const QString key = row.value("date").toString() + '|' + row.value("description").toString() + '|'
            + QString::number(row.value("amount").toInteger());
        rows.append(QJsonObject{{"account", account},
                                {"date", row.value("date")},
                                {"description", row.value("description")},
                                {"amount", row.value("amount")},
                                {"occurrence", ++seen[key]},
                                {"file_hash", statement.value("file_hash")},
                                {"file_name", fileName},
                                {"original_path", QString("/home/sam/Downloads/" + fileName)}});
    }
    const HttpReply commit = engine.post("statement-commit", QJsonObject{{"rows", rows}});
    EXPECT_EQ(commit.status, 200) << fileName.toStdString() << ": " << commit.body.toStdString();
    return commit.json();
}

// The candidates "discover-plan" finds, each as "kind name amount frequency
// xcount", in the engine's order.
inline std::vector<std::string> discoveredCandidates(const EngineProcess &engine, qint64 account)
{
    const HttpReply reply = engine.post("discover-plan", QJsonObject{{"account", account}});
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    std::vector<std::string> found;
    for (const QJsonValue &value : reply.json().value("candidates").toArray()) {
        const QJsonObject candidate = value.toObject();
        found.push_back(candidate.value("kind").toString().toStdString() + ' '
                        + candidate.value("name").toString().toStdString() + ' '
                        + std::to_string(candidate.value("amount").toInteger()) + ' '
                        + candidate.value("frequency").toString().toStdString() + " x"
                        + std::to_string(candidate.value("count").toInteger()));
    }
    return found;
}
