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

// The id of every candidate "discover-plan" offers, as "build-plan" takes them.
inline QJsonArray discoveredIds(const EngineProcess &engine, qint64 account)
{
    QJsonArray ids;
    for (const QJsonValue &value :
         engine.post("discover-plan", QJsonObject{{"account", account}}).json().value("candidates").toArray())
        ids.append(value.toObject().value("id"));
    return ids;
}

// A built record's fields, as the state reply gives them, id and times apart.
inline QJsonObject withoutId(QJsonObject item)
{
    item.remove("id");
    item.remove("updated_at");
    item.remove("created_at");
    return item;
}

// Every field of the bill "build-plan" makes of a monthly candidate paid
// from the Bills account, `paid` by month.
inline QJsonObject builtMonthlyBill(const char *name, qint64 amount, int day, const char *start, const char *method,
                                    const QJsonArray &keys, const QJsonObject &paid)
{
    return QJsonObject{{"kind", "bill"},          {"name", name},           {"amount", amount},
                       {"day", day},              {"frequency", "monthly"}, {"start", start},
                       {"active", true},          {"statement_keys", keys}, {"payment_account", "Bills account"},
                       {"payment_method", method}, {"bill_type", "recurring"}, {"statement_paid", paid}};
}

// Every transaction of `after` is the one of `before` of its id, field for
// field, but for its match (and what the planner derives from it).
inline void expectSameButMatches(const QJsonArray &before, const QJsonArray &after)
{
    QHash<qint64, QJsonObject> was;
    for (const QJsonValue &value : before)
        was.insert(value.toObject().value("id").toInteger(), value.toObject());
    ASSERT_EQ(after.size(), before.size());
    for (const QJsonValue &value : after) {
        QJsonObject tx = value.toObject();
        QJsonObject old = was.value(tx.value("id").toInteger());
        for (const char *derived : {"match", "planner"}) {
            tx.remove(derived);
            old.remove(derived);
        }
        EXPECT_EQ(tx, old);
    }
}
