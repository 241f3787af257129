/*
 * Builds request bodies as JSON and words the plan notice from plain values, sending nothing
 * itself.
 */
#include "engine_requests.h"

#include <QJsonArray>
#include <QJsonValue>

QJsonObject planBody(const PlanChoice &choice)
{
    QJsonObject body;
    body.insert(QStringLiteral("account"), choice.account);
    body.insert(QStringLiteral("selected"), QJsonArray::fromStringList(choice.selected));
    // Tests presence, not value: a typed balance of 0 is still sent, while an absent one leaves
    // the key out.
    if (choice.balance)
        body.insert(QStringLiteral("balance"), *choice.balance);
    if (choice.balanceDate)
        body.insert(QStringLiteral("balance_date"), *choice.balanceDate);
    return body;
}

QString planCreatedNotice(const Response &reply)
{
    return QStringLiteral("Plan created: %1 regular bills and income \u00B7 %2 past payments linked.\n"
                          "Check your plan and add anything missing.")
        .arg(reply.created.value_or(0))
        .arg(reply.linked.value_or(0));
}

QJsonObject matchBody(qint64 transactionId, qint64 choice)
{
    QJsonObject body;
    body.insert(QStringLiteral("id"), transactionId);
    // Both arms are wrapped in QJsonValue because the conditional needs a common type for null and
    // number.
    body.insert(QStringLiteral("match"), choice == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(choice));
    return body;
}
