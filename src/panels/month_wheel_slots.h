#pragma once

// Geometry and rules of the month wheel's five slots, kept apart from the
// widget so they can be checked without a screen. A slot k (-2..2) shows the
// month k months after the anchor and stands at p = k - phase slot widths from
// the centre.

#include <QDate>
#include <QString>

#include <optional>

inline constexpr double wheelSpacing = 155;    // between neighbouring slot centres
inline constexpr double wheelDragStart = 20;   // movement before a drag counts
inline constexpr double wheelDragTurn = 25;    // sideways travel that turns the wheel
inline constexpr int wheelTurnMs = 440;

struct WheelSlotLook {
    double scale;
    double rotationDegrees; // about the vertical axis
    double dx;
    double dy;
    double opacity;
    double fontPixelSize;
    double z; // nearer the centre lies on top
};

WheelSlotLook wheelSlotLook(double p, bool compact);

// The month of slot k, or nothing when the slot is empty (before 2000-01).
std::optional<QDate> wheelSlotMonth(QDate anchor, int k);

// Only the middle slot and its two neighbours take clicks, and none mid-turn.
bool wheelSlotTakesClicks(int k, bool turning);

// The year is written under a slot only when it differs from the anchor's.
bool wheelSlotShowsYear(QDate slotMonth, QDate anchor);

// "Choose month, ", "Previous month, " or "Next month, " and the month label.
QString wheelSlotAccessibleName(int k, QDate slotMonth);

// The turn a finished drag asks for: +1 for a leftward travel of more than 25
// pixels, -1 for a rightward one, 0 otherwise or when the drag never started.
int wheelDragStep(bool dragStarted, double travelX);
