#pragma once

// The regular payments the engine finds in what was saved (files imported
// with `importStatementFile`).

#include "engine_process.h"
#include "statement_import.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <string>
#include <vector>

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
