#pragma once

// The gates that decide which page the home screen shows: plain functions of
// the records and of Home's own state.

#include "records.h"

#include <optional>

// What the page gates read of the records and of Home's state.
struct GateFacts {
    bool manualStart = false;
    bool setupComplete = false;
    bool hasTransactions = false;
    bool hasBill = false;
    bool hasIncome = false;
    // The bills account exists and has a balance.
    bool primaryHasBalance = false;
};

// `primary` is the Store's bills account; items count only while current.
GateFacts gateFacts(const std::optional<Snapshot> &snapshot, const std::optional<Item> &primary,
                    bool manualStart, bool setupComplete);

// The welcome page is due.
bool needsStatementStart(const GateFacts &facts);
// The three-step manual setup is due.
bool needsManualSetup(const GateFacts &facts);
// Marking the setup unfinished would bring a setup page back into view. Once
// statements are imported neither setup page can return, so the mark would
// change nothing the user can see.
bool setupCanReopen(GateFacts facts);

enum class HomePage { ManualSetup, Welcome, Overview, Planner };

// Manual setup first, then the welcome page, then the overview when chosen,
// else the planner.
HomePage chooseHomePage(const GateFacts &facts, bool showingOverview);
