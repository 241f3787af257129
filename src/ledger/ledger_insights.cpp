#include "ledger_insights.h"

#include "home.h"

LedgerInsights ledgerInsights(const Home &, QDate)
{
    return {};
}
