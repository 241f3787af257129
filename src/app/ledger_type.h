#pragma once

// The named fonts of the ledger and the cards beside it.

#include <QFont>

namespace LedgerType {

QFont figure();  // 15, regular
QFont total();   // 15, medium
QFont heading(); // 13, medium
QFont title();   // 16, medium
QFont caption(); // 11, regular

} // namespace LedgerType
