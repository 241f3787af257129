/*
 * Computes how a wheel slot looks, which month it holds, whether it reacts, what it is called and
 * which way a drag turns the wheel. The functions keep no state, so each answer depends on the
 * arguments and the month rules alone.
 */
#include "month_wheel_slots.h"

#include "dates.h"
#include "month_bounds.h"

#include <algorithm>
#include <cmath>

WheelSlotLook wheelSlotLook(double p, bool compact)
{
    // One slot right of the centre, p = 1, gives scale 0.81, a turn of -32 degrees, a 155 pixel
    // shift, opacity 0.52 and a 19 pixel font (24 when compact). The floors stop far slots from
    // shrinking away or getting a negative opacity.
    const double distance = std::abs(p);
    WheelSlotLook look{};
    look.scale = std::max(0.62, 1 - 0.19 * distance);
    look.rotationDegrees = p * -32;
    look.dx = p * wheelSpacing;
    look.dy = 4 * distance;
    look.opacity = std::max(0.0, 1 - 0.48 * distance);
    look.fontPixelSize = compact ? std::max(22.0, 34 - 10 * distance) : std::max(17.0, 24 - 5 * distance);
    look.z = 4 - distance;
    return look;
}

std::optional<QDate> wheelSlotMonth(QDate anchor, int k)
{
    const auto month = monthsAfter(anchor, k);
    if (!month || !monthAllowed(*month))
        return std::nullopt;
    return month;
}

bool wheelSlotTakesClicks(int k, bool turning)
{
    return std::abs(k) <= 1 && !turning;
}

bool wheelSlotShowsYear(QDate slotMonth, QDate anchor)
{
    return slotMonth.year() != anchor.year();
}

QString wheelSlotAccessibleName(int k, QDate slotMonth)
{
    const QString lead = k == 0  ? QStringLiteral("Choose month, ")
                         : k < 0 ? QStringLiteral("Previous month, ")
                                 : QStringLiteral("Next month, ");
    return lead + monthLabel(slotMonth);
}

int wheelDragStep(bool dragStarted, double travelX)
{
    // A travel of exactly 25 pixels still does nothing; -30 gives 1 and 30 gives -1.
    if (!dragStarted || std::abs(travelX) <= wheelDragTurn)
        return 0;
    return travelX < 0 ? 1 : -1;
}
