/*
 * Turns a button style and the surface under it into colours, and those into a style sheet, so one
 * table decides how buttons look. applyButtonStyle adds font, cursor and focus behaviour around
 * that sheet, and styledButton sends a new button through the same path. For painted controls
 * there is a shared focus ring, and the last functions give the colours of toggles, pickers,
 * scroll bars and alert symbols by state.
 */
#include "control_style.h"

#include "keyboard_focus.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// The colours of one button across its states. tonesFor fills this by position, so a field added
// or moved here must be matched in every list there.
struct Tones {
    QColor text;
    QColor fill;
    QColor hoverFill;
    QColor pressedFill;
    QColor border;
    QColor disabledText;
    QColor disabledFill;
    QColor ring;
};

Tones tonesFor(ButtonStyle style, Surface surface)
{
    const QColor green = qColor(palette::green);
    const QColor transparent(0, 0, 0, 0);
    if (surface == Surface::Dark) {
        switch (style) {
        case ButtonStyle::Primary:
            // The sunshine fill is itself light, so the ring takes the colour meant for light
            // surfaces although the band is dark.
            return {qColor(palette::green), qColor(palette::sunshine), qColor(palette::gold), qColor(palette::gold),
                    transparent, qColor(palette::green, 0.55), qColor(palette::sunshine, 0.45),
                    focusRingColour(Surface::Light)};
        case ButtonStyle::Secondary:
            return {Qt::white, whiteAt(0.11), whiteAt(0.19), whiteAt(0.25), whiteAt(0.22), whiteAt(0.55), whiteAt(0.06),
                    focusRingColour(Surface::Dark)};
        case ButtonStyle::Link:
            return {Qt::white, transparent, whiteAt(0.08), whiteAt(0.14), transparent, whiteAt(0.55), transparent,
                    focusRingColour(Surface::Dark)};
        }
    }
    switch (style) {
    case ButtonStyle::Primary:
        return {Qt::white, green, green.lighter(125), qColor(palette::ink), transparent, whiteAt(0.8),
                qColor(palette::green, 0.35), focusRingColour(Surface::Dark)};
    case ButtonStyle::Secondary:
        return {green, qColor(palette::mint), qColor(palette::parchment), qColor(palette::peach),
                qColor(palette::green, 0.16), qColor(palette::green, disabledTextOpacity), qColor(palette::mint, 0.6),
                focusRingColour(Surface::Light)};
    case ButtonStyle::Link:
        return {green, transparent, qColor(palette::green, 0.07), qColor(palette::green, 0.12), transparent,
                qColor(palette::green, disabledTextOpacity), transparent, focusRingColour(Surface::Light)};
    }
    // Reached only with a value outside the enum; the colours are then invalid.
    return {};
}

} // namespace

QString buttonStyleSheet(ButtonStyle style, Surface surface)
{
    const Tones tones = tonesFor(style, surface);
    const bool link = style == ButtonStyle::Link;
    // The border is always two pixels wide, transparent or fine until the
    // focus colours it, so taking the focus never moves the layout. Only
    // keyboard focus colours it: a button clicked keeps its own look.
    const QString padding = link ? QStringLiteral("2px 4px") : QStringLiteral("5px 12px");
    const int radius = link ? 5 : 8;
    // Rule order matters: a pressed button is usually hovered too, and between rules of equal
    // weight the later one wins, so pressed follows hover and disabled comes last. The first arg
    // call fills the nine lowest markers, %1 to %9, which leaves %10 for the second.
    return QStringLiteral("QAbstractButton { color: %1; background: %2; border: 2px solid %3; border-radius: %4px;"
                          " padding: %5; text-align: center; outline: none; }"
                          "QAbstractButton:hover { background: %6; }"
                          "QAbstractButton:pressed { background: %7; }"
                          "QAbstractButton[keyboardFocus=\"true\"] { border-color: %8; }"
                          "QAbstractButton:disabled { color: %9; background: %10; }")
        .arg(cssColour(tones.text), cssColour(tones.fill), cssColour(tones.border), QString::number(radius), padding,
             cssColour(tones.hoverFill), cssColour(tones.pressedFill), cssColour(tones.ring),
             cssColour(tones.disabledText))
        .arg(cssColour(tones.disabledFill));
}

void applyButtonStyle(QAbstractButton *button, ButtonStyle style, Surface surface)
{
    QFont font = button->font();
    // pixelSize() is -1 for a font set in points, so such a font is replaced as well as one under
    // 12 pixels.
    if (font.pixelSize() < 12)
        font = uiFont(13);
    // Links keep the weight of the text they sit in; buttons are semibold.
    if (style != ButtonStyle::Link && font.weight() < QFont::Medium)
        font.setWeight(QFont::DemiBold);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setProperty("buttonStyle", int(style));
    followKeyboardFocus(button);
    button->setStyleSheet(buttonStyleSheet(style, surface));
}

QColor focusRingColour(Surface under)
{
    return under == Surface::Dark ? qColor(palette::sunshine) : qColor(palette::green);
}

void drawFocusRing(QPainter &painter, const QRectF &box, double radius, Surface under)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt centres a stroke on its path: inset by half the width to keep the
    // ring inside the control.
    const double half = focusRingWidth / 2;
    painter.setPen(QPen(focusRingColour(under), focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks with the inset to keep the corners parallel to the outline: with a 2
    // pixel ring, a radius of 8 is drawn at 7. A square corner stays at 0 rather than going
    // negative.
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half), qMax(0.0, radius - half), qMax(0.0, radius - half));
    painter.restore();
}

QPushButton *styledButton(const QString &title, ButtonStyle style, const QString &symbol, qreal pixelSize)
{
    auto *button = new QPushButton(title);
    // Set before applyButtonStyle, which starts from the button's current font and may raise its
    // weight; a font set afterwards would undo that.
    button->setFont(uiFont(pixelSize));
    if (!symbol.isEmpty())
        button->setIcon(symbolIcon(symbol, style == ButtonStyle::Primary ? QColor(Qt::white) : qColor(palette::green)));
    applyButtonStyle(button, style);
    return button;
}

ToggleTones toggleTones(bool on, bool enabled, bool hovered)
{
    const QColor green = qColor(palette::green);
    // Disabled is decided first, so hovering a disabled toggle changes nothing. An off toggle gets
    // a fully transparent mark, which does not show even if painted.
    if (!enabled) {
        return on ? ToggleTones{qColor(palette::green, 0.35), QColor(0, 0, 0, 0), whiteAt(0.9)}
                  : ToggleTones{qColor(palette::mint, 0.6), qColor(palette::green, 0.2), QColor(0, 0, 0, 0)};
    }
    if (on)
        return {hovered ? green.lighter(125) : green, green, Qt::white};
    return {Qt::white, qColor(palette::green, hovered ? 0.8 : 0.5), QColor(0, 0, 0, 0)};
}

PickerTones pickerTones(bool enabled, bool hovered, bool open)
{
    if (!enabled)
        return {qColor(palette::mint, 0.5), qColor(palette::green, 0.15), qColor(palette::green, 0.35)};
    // An open list keeps the hover look after the pointer has left the field.
    if (hovered || open)
        return {qColor(palette::mint), qColor(palette::green, 0.5), qColor(palette::green)};
    return {Qt::white, qColor(palette::green, 0.3), qColor(palette::green)};
}

ScrollBarTones scrollBarTones(bool active)
{
    return {qColor(palette::mint), qColor(palette::green, active ? 0.75 : 0.5)};
}

AlertSymbol alertSymbol(int messageBoxIcon)
{
    // The icon comes as a plain int, so the header needs no QMessageBox; NoIcon and unknown values
    // fall to the default.
    switch (messageBoxIcon) {
    case QMessageBox::Warning:
        return {QStringLiteral("exclamationmark.triangle.fill"), qColor(palette::coral)};
    case QMessageBox::Critical:
        return {QStringLiteral("xmark.circle.fill"), qColor(palette::coral)};
    case QMessageBox::Information:
        return {QStringLiteral("info.circle"), qColor(palette::green)};
    case QMessageBox::Question:
        return {QStringLiteral("questionmark.circle.fill"), qColor(palette::green)};
    default:
        return {};
    }
}
