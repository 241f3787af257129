#pragma once

// The one set of button looks and the one focus ring of the planner. Every
// button on our surfaces takes one of three styles; custom-painted controls
// draw the same ring when they hold the keyboard focus.
//
//   Primary    the one action that finishes or moves forward: white on green.
//   Secondary  every other action: green on a pale fill with a fine border.
//   Link       a quiet action inside text or a row: green text, no chrome.
//
// Each style exists in two tones: on light surfaces (pages, sheets, cards)
// and on the dark green header band.

#include <QColor>
#include <QRectF>

class QAbstractButton;
class QPushButton;
class QString;
class QPainter;

enum class ButtonStyle { Primary, Secondary, Link };
enum class Surface { Light, Dark };

// Gives `button` its look: font, cursor, colours, hover, pressed, disabled and
// focus states. The button's text, icon and size stay the caller's.
void applyButtonStyle(QAbstractButton *button, ButtonStyle style, Surface surface = Surface::Light);

// A new button with a title, an optional symbol before it and `style`.
QPushButton *styledButton(const QString &title, ButtonStyle style, const QString &symbol = QString(),
                          qreal pixelSize = 13);

// The style sheet behind applyButtonStyle, for buttons made elsewhere (a
// message box's) that cannot be handed over.
QString buttonStyleSheet(ButtonStyle style, Surface surface = Surface::Light);

// The focus ring's colour against what it is drawn on: green on light fills,
// sunshine on dark ones (green fills, the header band). A primary button's
// ring follows its own fill: sunshine around green, green around sunshine.
QColor focusRingColour(Surface under);

inline constexpr double focusRingWidth = 2.0;

// Draws the focus ring just inside `box` (a control's outline) with the given
// corner radius.
void drawFocusRing(QPainter &painter, const QRectF &box, double radius, Surface under = Surface::Light);
