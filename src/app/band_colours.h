#pragma once

// Text colours for the header's dark green band, and the contrast rule that
// picked them. The band runs from the palette's green to a lighter green
// towards its bottom right, and its controls lay a faint white fill on it;
// text has to stay readable on the lightest of those.

#include <QColor>
#include <QString>

// What a text on the band is, for its colour.
enum class BandTone {
    Figure,    // titles and ordinary text
    Secondary, // detail lines
};

QColor bandToneColour(BandTone tone);

// The lightest background any band text stands on: the band's light end
// under the faint white fill of a control at rest.
QColor lightestBandBackground();

// WCAG 2 relative luminance of an opaque colour, and the contrast ratio of a
// colour (composited over `background` when translucent) against it.
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &foreground, const QColor &background);
// CIE 1976 colour difference of two opaque colours: about 2 is just
// noticeable, 20 and above tells colours apart at a glance.
double colourDifference(const QColor &a, const QColor &b);

// The faint white fill that lightens the band under its controls.
inline constexpr double bandFillOpacity = 0.09;
