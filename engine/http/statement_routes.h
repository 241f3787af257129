#pragma once

// Statement files and their transactions: reading a PDF or CSV statement,
// and (below them) saving, discovering and matching transactions.

#include "http/request.h"

// {"file": base64} → ParsedStatement, rows matched to current bills and
// income by payee.
Reply pdfRoute(const Request &request, EngineContext &context);
Reply csvRoute(const Request &request, EngineContext &context);

// {"rows", "balance_anchors"?} → {"added", "duplicates"}: rows already stored
// (same account, date, description, amount and repeat number) are skipped.
Reply statementCommitRoute(const Request &request, EngineContext &context);
// {"account"} → {"candidates"}: regular bills and income found in the
// account's saved transactions.
Reply discoverPlanRoute(const Request &request, EngineContext &context);
// {"account", "selected", "balance"?, "balance_date"?} → {"created", "linked"}.
Reply buildPlanRoute(const Request &request, EngineContext &context);
// {"id", "match"} → {}: sets or clears one transaction's bill or income.
Reply transactionMatchRoute(const Request &request, EngineContext &context);
