#pragma once

// The answer card of the planner page: the household summary the engine
// works out for the displayed month, in words and colours. No arithmetic:
// the card only chooses which field to show.

#include "panel_lines.h"
#include "records.h"

#include <QDate>
#include <QString>

#include <optional>

struct HouseholdAnswer {
    QString title;
    QString leftFigure;
    Tone leftTone = Tone::Green;
    std::optional<QString> breakdown;
    // Ready: the right figure and the date line; otherwise the request text.
    QString rightFigure;
    Tone rightTone = Tone::Green;
    std::optional<QString> dateLine;
    std::optional<QString> request;
    QString accountLine;
    bool estimate = false;
};

HouseholdAnswer householdAnswer(const MonthPlan *plan, const std::optional<Item> &primary, QDate displayedMonth);
