#include "insight_factories.h"

#include "home_parts.h"

void addInsightParts(HomeParts &parts)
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
