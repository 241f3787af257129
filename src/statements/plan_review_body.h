#pragma once

// What the review of found regular payments sends and says: the "build-plan"
// body built from the sheet's ticks and typed balance, the details line of one
// found payment, the line for a balance the bills account already has, and the
// notice after a plan was built. Plain functions, tested without widgets.

#include "records.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The "build-plan" body. "balance" is sent only when the typed text reads as
// an amount; "balance_date" (today, "yyyy-MM-dd") whenever the text trimmed of
// spaces and tabs is not empty, so a lone "£" sends the date alone. Throws
// AppError with the money reader's message, before anything is sent.
QJsonObject buildPlanBody(qint64 account, const QStringList &selected, const QString &balanceText,
                          const QString &todayIso);

// "Bill · monthly · 6 payments found · amount varies".
QString candidateDetails(const RecurringCandidate &candidate);

// "Balance found: £1,234.56 · Mon 3 Nov 25" for a bills account with a balance.
QString balanceFoundLine(const Item &account);

// The outcome of a built plan, counts absent read as 0.
QString planCreatedNotice(const Response &reply);
