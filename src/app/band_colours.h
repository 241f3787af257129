#pragma once

// Text colours for the header's dark green band, and the contrast rule that
// picked them. The band runs from the palette's green to a lighter green
// towards its bottom right, and every figure tile lays a faint white card on
// it; text has to stay readable on the lightest of those.

#include <QColor>
#include <QString>

// What a figure on the band means for its colour.
enum class BandTone {
    Title,     // tile headings
    Figure,    // an ordinary amount
    Warning,   // a negative amount or a week that falls short
    Secondary, // detail lines and week days
};

QColor bandToneColour(BandTone tone);

// A figure text that starts with a minus sign (ASCII or U+2212) is negative.
bool isNegativeFigure(const QString &value);
// Warning for a negative figure, Figure otherwise.
BandTone bandFigureTone(const QString &value);

// The lightest background any band text stands on: the band's light end with
// a tile card over it, at rest or under the pointer.
QColor lightestBandBackground();

// WCAG 2 relative luminance of an opaque colour, and the contrast ratio of a
// colour (composited over `background` when translucent) against it.
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &foreground, const QColor &background);
// CIE 1976 colour difference of two opaque colours: about 2 is just
// noticeable, 20 and above tells colours apart at a glance.
double colourDifference(const QColor &a, const QColor &b);

// The tile card's fill over the band: one opacity at rest and under the
// pointer, so hovering never lowers the contrast; a press darkens it.
inline constexpr double bandCardOpacity = 0.09;
inline constexpr double bandCardPressedOpacity = 0.04;
