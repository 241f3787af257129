#pragma once

// Which pieces the planner page's scrolling column shows, from the Store's
// connection, loading and plan state.

#include <QString>

struct PlannerColumn {
    bool reconnectingLine = false;
    bool errorLine = false; // only while not reconnecting
    bool loadingIndicator = false;
    bool planner = false;        // the month's pieces below
    bool importBanner = false;   // within the planner: any saved transaction
    bool householdAnswer = false; // within the planner: current and later months
};

PlannerColumn plannerColumn(bool reconnecting, const QString &error, bool loading, bool hasPlan,
                            bool hasTransactions, int periodRelation);
