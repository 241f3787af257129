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
#include <QString>

class QAbstractButton;
class QPushButton;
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

// How strong a disabled control's green text is on a light surface.
inline constexpr double disabledTextOpacity = 0.4;

// Draws the focus ring just inside `box` (a control's outline) with the given
// corner radius.
void drawFocusRing(QPainter &painter, const QRectF &box, double radius, Surface under = Surface::Light);

// The other controls need no call: the application's style (ShellStyle,
// installed with the shell's look) paints every toggle, picker and scroll bar
// from these tones, so a control made anywhere looks the same.

// A toggle's box: empty and outlined when off, filled green with a white
// mark when on (or partly on); dimmed when disabled, its outline darker under
// the pointer.
struct ToggleTones {
    QColor fill;
    QColor border;
    QColor mark;
};
ToggleTones toggleTones(bool on, bool enabled, bool hovered);

// A picker (drop-down list): a white field with a fine green outline and a
// green chevron; mint under the pointer or while its list is open.
struct PickerTones {
    QColor fill;
    QColor border;
    QColor arrow;
};
PickerTones pickerTones(bool enabled, bool hovered, bool open);

// A scroll bar: a green handle on a mint track, darker under the pointer or
// while dragged.
struct ScrollBarTones {
    QColor track;
    QColor handle;
};
ScrollBarTones scrollBarTones(bool active);

// The symbol an alert shows for its kind (a QMessageBox icon), in its colour:
// a coral warning triangle or cross for what may lose work, a green symbol for
// information and questions. No kind, no symbol (an empty name).
struct AlertSymbol {
    QString name;
    QColor colour;
};
AlertSymbol alertSymbol(int messageBoxIcon);
