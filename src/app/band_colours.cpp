/*
 * Picks the header band's text colours and measures how readable and how distinct colours are.
 * Contrast and colour difference both begin by turning gamma-encoded channels into linear light;
 * contrast then compares luminances, while the difference goes on to Lab and takes a distance. The
 * luminance and Lab steps ignore alpha, so a translucent colour has to be composited first.
 */
#include "band_colours.h"

#include "palette.h"

#include <cmath>

namespace {

// The band's light end (its gradient's last stop).
constexpr PaletteColour bandLightEnd{0.12, 0.34, 0.30, 1.0};

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    // The result is opaque and the alpha of bottom is ignored, so bottom must be opaque. White at
    // 0.09 over a red of 0.12 gives 0.09 + 0.12 * 0.91, about 0.199.
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

struct Lab {
    double l, a, b;
};

Lab lab(const QColor &colour)
{
    const double r = linear(colour.redF()), g = linear(colour.greenF()), b = linear(colour.blueF());
    // sRGB to XYZ (D65), normalised by the white point.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The straight line replaces the cube root near zero; black gives 16 / 116, so l comes out as
    // 0.
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

} // namespace

QColor bandToneColour(BandTone tone)
{
    switch (tone) {
    case BandTone::Figure:
        return Qt::white;
    case BandTone::Secondary:
        return QColor::fromRgbF(1, 1, 1, 0.78f);
    }
    return Qt::white;
}

QColor lightestBandBackground()
{
    const QColor end = QColor::fromRgbF(float(bandLightEnd.red), float(bandLightEnd.green), float(bandLightEnd.blue));
    return over(QColor::fromRgbF(1, 1, 1, float(bandFillOpacity)), end);
}

double relativeLuminance(const QColor &colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrastRatio(const QColor &foreground, const QColor &background)
{
    const double a = relativeLuminance(over(foreground, background));
    const double b = relativeLuminance(background);
    // The lighter luminance goes on top, so the ratio is never below 1; white on black gives 1.05
    // / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double colourDifference(const QColor &a, const QColor &b)
{
    const Lab x = lab(a), y = lab(b);
    return std::hypot(x.l - y.l, x.a - y.a, x.b - y.b);
}
