#pragma once

// Whether a row of a month plan needs the user's checking: the ledger's
// "Needs checking" filter keeps exactly the bill rows for which it is true.

#include "records.h"

#include <QDate>

// `today` stands in for the snapshot's own date only when no snapshot is
// loaded (the payment-status word reads the snapshot's date).
bool needsAttention(const PlanRow &row, const Snapshot *snapshot, QDate today);
