/*
 * Builds the ledger's state; preferences must be constructed before manualBillOrder reads it.
 */
#include "ledger_state.h"

LedgerState::LedgerState(QSettings &settings)
    : preferences(settings), moves(*this), manualBillOrder(preferences.billDisplayOrder())
{
}
