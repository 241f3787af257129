#pragma once

// The engine-owned fields of the records, worked out from the stored ones on
// every read: what the statements say was paid, how far a debt or instalment
// plan has got, and the bank balance a statement gives. Whatever a client
// echoed back into these fields is discarded.

#include "plans/household.h"
#include "records.h"

#include <QDate>

#include <vector>

// Every item, in the household's order, with `statement_paid`, `obligation`,
// `payment_progress`, the account balance fields (`balance`, `balance_date`,
// `balance_source`, `balance_anchor_date`, `balance_anchor_amount`,
// `balance_transaction_count`) and `statement_keys` filled; `date` and
// `amount_from` are never emitted.
std::vector<Item> itemsWithDerivedFields(const Household &household, const QDate &today);

// Every transaction, in the household's order, with `planner` true exactly on
// those matched to a bill or income (their amount counts in the plan).
std::vector<Transaction> transactionsWithPlannerMarks(const Household &household);

// "£1,234.56" / "-£1,234.56", whatever the machine's locale.
QString poundsText(Pence pence);
