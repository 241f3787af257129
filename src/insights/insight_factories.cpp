/*
 * Stores the insight functions in the fields of HomeFactories without calling them, so no widget
 * is built and no figure read at this point.
 */
#include "insight_factories.h"

#include "home_factories.h"

void addInsightParts(HomeFactories &parts)
{
    parts.householdAnswer = householdAnswerCard;
    parts.accountsCard = accountsCard;
    parts.savingsCard = savingsCard;
    parts.primaryHeadline = primaryHeadline;
    parts.selectedPrimaryHeadline = selectedPrimaryHeadline;
    parts.weeklyHeadline = weeklyHeadline;
    parts.monthEndPrimary = insightMonthEnd;
    parts.otherMonthInsights = insightOtherMonth;
}
