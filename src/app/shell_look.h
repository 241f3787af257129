#pragma once

// The planner's light look: palette colours as QColor, the sans font at pixel
// sizes, and the application-wide style.

#include "palette.h"

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

// A palette colour, optionally at a lower opacity (multiplied with its own).
QColor qColor(const PaletteColour &colour, qreal opacity = 1.0);

class QWidget;

// Paints the widget's own background in `window` (and its text in `text`, when
// given), so a page or popover never shows through to what lies beneath.
void fillBackground(QWidget *widget, const QColor &window, const QColor &text = QColor());

// White or black at an opacity, for translucent layers.
QColor whiteAt(qreal opacity);

// A colour as style-sheet text ("rgba(r,g,b,a)"): the one way colours enter
// style sheets.
QString cssColour(const QColor &colour);

// No text is drawn smaller than this; below it the sans stops being readable.
inline constexpr int minimumTextPixels = 11;

// The system sans at a size in logical pixels: design sizes are pixels, and a
// point size would come out about a third too large. Sizes below
// minimumTextPixels are raised to it.
QFont uiFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

// Fusion with an explicit light palette (the look stays light whatever the
// desktop's scheme), en_GB as the default locale, DejaVu Sans, whose digits
// are all the same width, so money figures line up, and the scroll bars.
void applyShellLook(QApplication &app);

// The application's scroll bars, in the palette (part of applyShellLook).
QString scrollBarStyleSheet();
