#pragma once

// The rules of the planner page's accounts and savings cards.

#include "records.h"

#include <QDate>

#include <optional>

// A goal's progress as a fraction in [0, 1]: saved over the target, a missing
// or non-positive target counting as one penny. Worked in floating point from
// whole pence, so any amount (also one beyond an int's range) or a negative
// saving gives a drawable value.
double savingsProgress(std::optional<Pence> paid, std::optional<Pence> target);

// The records the add buttons hand to the editor; nothing is saved until the
// editor saves.
Item newBankAccount(QDate today);
Item newSavingsGoal();
