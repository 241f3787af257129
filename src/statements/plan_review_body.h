#pragma once

// What the review of found regular payments sends and says: the plan chosen
// from the sheet's ticks and typed balance, the details line of one found
// payment and the line for a balance the bills account already has. Plain
// functions, tested without widgets.

#include "engine_requests.h"
#include "records.h"

#include <QString>
#include <QStringList>

// The plan chosen. The balance is kept only when the typed text reads as an
// amount; its date (today, "yyyy-MM-dd") whenever the text trimmed of spaces
// and tabs is not empty, so a lone "£" sends the date alone. Throws AppError
// with the money reader's message, before anything is sent.
PlanChoice planChoice(qint64 account, const QStringList &selected, const QString &balanceText,
                      const QString &todayIso);

// "Bill · monthly · 6 payments found · amount varies".
QString candidateDetails(const RecurringCandidate &candidate);

// "Balance found: £1,234.56 · Mon 3 Nov 25" for a bills account with a balance.
QString balanceFoundLine(const Item &account);

