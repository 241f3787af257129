#pragma once

// Where the three-step manual setup stands: which steps are done, whether
// "Finish" may be pressed, and the step cards' texts.

#include "palette.h"
#include "records.h"

#include <QString>

#include <array>
#include <optional>

struct SetupProgress {
    // The bills account exists and has both a balance and its date.
    bool bankDone = false;
    bool hasIncome = false;
    bool hasBills = false;
    // Step 2 is done with income, or when the user ticked that there is none.
    bool incomeDone = false;
    bool canFinish = false;
};

SetupProgress setupProgress(const std::optional<Item> &primaryAccount, bool hasIncome, bool hasBills,
                            bool noRegularIncome);

// The finish block's status line.
QString setupStatusLine(bool canFinish);

enum class SetupAction { EditPrimaryAccount, NewIncome, NewBill };

struct SetupStep {
    int number = 0;
    QString title;
    QString detail;
    QString symbol;
    PaletteColour shade;
    bool complete = false;
    SetupAction action;
};

std::array<SetupStep, 3> setupSteps(const SetupProgress &progress);

// A fresh record for the editor: no id, the kind, an empty (present) name,
// active, monthly; every other field absent.
Item newSetupItem(const QString &kind);
