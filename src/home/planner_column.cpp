/*
 * Derives the flags from one another, so reconnecting hides the error line, and loading hides the
 * planner with its banner and household answer even when a plan is present.
 */
#include "planner_column.h"

PlannerColumn plannerColumn(bool reconnecting, const QString &error, bool loading, bool hasPlan,
                            bool hasTransactions, int periodRelation)
{
    PlannerColumn column;
    column.reconnectingLine = reconnecting;
    column.errorLine = !reconnecting && !error.isEmpty();
    column.loadingIndicator = loading;
    column.planner = !loading && hasPlan;
    column.importBanner = column.planner && hasTransactions;
    column.householdAnswer = column.planner && periodRelation >= 0;
    return column;
}
