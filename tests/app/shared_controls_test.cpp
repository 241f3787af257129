/*
 * Pins the look of shared controls: exact fill, border, gloss and shadow values, the fixed size of
 * a header control, and the pixels a depth surface paints. The style functions are called directly
 * with their flags, while the control and the surface are exercised through a sent event and an
 * off-screen image.
 */
#include "depth_surface.h"
#include "header_control.h"
#include "qt_print.h"
#include "shell_look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Without this font, text-based checks would depend on whatever fallback the machine has.
TEST(ShellLook, DejaVuSansIsInstalledSoTextIsNotBoxes)
{
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
}

TEST(HeaderControlLook, PressedFillWinsHoverOnlyChangesTheBorder)
{
    struct Case {
        bool hovered;
        bool pressed;
        double fill;
        double border;
    };
    // All four combinations: pressed alone sets the fill to 0.25 even under hover, while the
    // border follows hover alone.
    for (const Case c : {Case{false, false, 0.11, 0.22}, Case{true, false, 0.19, 0.4}, Case{false, true, 0.25, 0.22},
                         Case{true, true, 0.25, 0.4}}) {
        const HeaderControlLook look = headerControlLook(c.hovered, c.pressed);
        EXPECT_EQ(look.fill, c.fill) << c.hovered << c.pressed;
        EXPECT_EQ(look.border, c.border) << c.hovered << c.pressed;
    }
}

TEST(HeaderControlButton, KeepsItsSizeWhateverTheTitle)
{
    HeaderControl control(QStringLiteral("gearshape"), QStringLiteral("A title far longer than the tile can hold"));
    control.show();
    EXPECT_EQ(control.size(), QSize(150, 36));
    // A synthetic enter event is delivered directly, so the result does not depend on where the
    // real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&control, &enter);
    EXPECT_TRUE(control.hovering());
}

TEST(DepthSurfaceStyle, LightAndDarkOpacities)
{
    const DepthSurfaceStyle light = depthSurfaceStyle(false);
    EXPECT_EQ(light.gloss, 0.65);
    EXPECT_EQ(light.borderTop, 0.95);
    EXPECT_EQ(light.borderBottom, 0.12);
    EXPECT_EQ(light.shadow, 0.1);
    EXPECT_EQ(light.highlight, 0.75);
    const DepthSurfaceStyle dark = depthSurfaceStyle(true);
    EXPECT_EQ(dark.gloss, 0.1);
    EXPECT_EQ(dark.borderTop, 0.28);
    EXPECT_EQ(dark.borderBottom, 0.35);
    EXPECT_EQ(dark.shadow, 0.22);
    EXPECT_EQ(dark.highlight, 0.0);
    // The blur is twice the depth and the offset equals it: 3 gives 6 and 3.
    EXPECT_EQ(depthShadow(3).blurRadius, 6);
    EXPECT_EQ(depthShadow(3).offsetY, 3);
    EXPECT_EQ(depthShadow(0).blurRadius, 0);
}

TEST(DepthSurfacePaint, SquareCornersAndNothingOutsideWithoutLiftOrHighlight)
{
    QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        paintDepthSurface(painter, QRectF(10, 10, 50, 30), qColor(palette::mint), 0, 0, true);
    }
    // The rectangle covers columns 10 to 59 and rows 10 to 39, so (10, 10) is its first pixel,
    // while column 9 and row 40 lie just outside.
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 255) << "radius 0 fills the corner";
    EXPECT_EQ(qAlpha(image.pixel(9, 20)), 0) << "the border stays inside the edge";
    EXPECT_EQ(qAlpha(image.pixel(35, 40)), 0);
}

} // namespace
