/*
 * Turns the row's width into positions by fixed offsets from the middle, and words the return
 * button's tooltip.
 */
#include "navigation_row_geometry.h"

#include "dates.h"

#include <algorithm>

namespace {

QRectF centredAt(double x, double y, double width, double height)
{
    return QRectF(x - width / 2, y - height / 2, width, height);
}

} // namespace

NavigationRowGeometry navigationRowGeometry(double width)
{
    constexpr double centreY = 22;
    NavigationRowGeometry geometry;
    // At width 1000 the note gets 320 and ends 27 short of the navigator's left edge at 347; below
    // 560 it stays at 100.
    geometry.noteWidth = std::max(100.0, width / 2 - 180);
    geometry.navigator = centredAt(width / 2, centreY, 306, 40);
    geometry.returnButton = centredAt(width / 2 + 218, centreY, 100, 38);
    return geometry;
}

QString returnButtonToolTip(QDate presentMonth)
{
    return QStringLiteral("Return to ") + monthLabel(presentMonth);
}
