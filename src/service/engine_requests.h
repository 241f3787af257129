#pragma once

// The bodies of the engine requests the views ask the Store for, and the
// notice after a plan was built. Plain functions, tested without a Store.

#include "records.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What the review of found regular payments chose to build a plan from.
struct PlanChoice {
    qint64 account = 0;
    // The ids of the ticked candidates, in the review's order.
    QStringList selected;
    // The bills account's balance as typed, when the text read as an amount.
    std::optional<Pence> balance;
    // The day the balance was typed ("yyyy-MM-dd"); absent when nothing was.
    std::optional<QString> balanceDate;
};

// The "build-plan" body: "balance" and "balance_date" only when present.
QJsonObject planBody(const PlanChoice &choice);

// The outcome of a built plan, counts absent read as 0.
QString planCreatedNotice(const Response &reply);

// {"id": id, "match": choice}, with JSON null for 0 ("Unmatched").
QJsonObject matchBody(qint64 transactionId, qint64 choice);
