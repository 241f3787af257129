/*
 * Turns palette colours into the forms Qt takes and dresses the whole application in them.
 * applyShellLook installs the style first, then fills a light QPalette through qColor, and ends
 * with the font and the scroll bar rules, whose colours pass through cssColour. The remaining
 * helpers serve single widgets and painters with a background, a translucent white or a font.
 */
#include "shell_look.h"

#include "control_style.h"
#include "shell_style.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <QWidget>

QColor qColor(const PaletteColour &colour, qreal opacity)
{
    // The two opacities multiply: a colour whose own opacity is 0.5, asked for at 0.4, comes out
    // at 0.2.
    return QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue),
                            float(colour.opacity * opacity));
}

void fillBackground(QWidget *widget, const QColor &window, const QColor &text)
{
    widget->setAutoFillBackground(true);
    // Starting from a copy of the widget's palette keeps its other roles, and an invalid text
    // colour leaves the present one alone.
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, window);
    if (text.isValid())
        colours.setColor(QPalette::WindowText, text);
    widget->setPalette(colours);
}

QColor whiteAt(qreal opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QString cssColour(const QColor &colour)
{
    // Channels are whole numbers up to 255 and alpha is a fraction with three decimals, so
    // half-transparent white reads rgba(255,255,255,0.500).
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}

QFont uiFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixel sizes are whole numbers, so the size is rounded first and then held to the minimum:
    // 12.6 gives 13, while 10.4 rounds to 10 and is raised to 11.
    font.setPixelSize(qMax(minimumTextPixels, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

void applyShellLook(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Fusion, with our own toggles, pickers and focus rings painted over it.
    app.setStyle(new ShellStyle);

    QPalette light;
    const QColor ink = qColor(palette::ink);
    const QColor green = qColor(palette::green);
    light.setColor(QPalette::Window, qColor(palette::canvas));
    light.setColor(QPalette::WindowText, green);
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::AlternateBase, qColor(palette::parchment));
    light.setColor(QPalette::Text, ink);
    light.setColor(QPalette::Button, qColor(palette::parchment));
    light.setColor(QPalette::ButtonText, green);
    light.setColor(QPalette::Highlight, green);
    light.setColor(QPalette::HighlightedText, Qt::white);
    light.setColor(QPalette::ToolTipBase, Qt::white);
    light.setColor(QPalette::ToolTipText, ink);
    light.setColor(QPalette::PlaceholderText, qColor(palette::ink, 0.45));
    light.setColor(QPalette::Link, green);
    // Setting a role without naming a group fills every group, so the disabled shades must come
    // after the general ones or they would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        light.setColor(QPalette::Disabled, role, qColor(palette::ink, 0.4));
    app.setPalette(light);
    app.setFont(uiFont(13));
    app.setStyleSheet(scrollBarStyleSheet());
}

QString scrollBarStyleSheet()
{
    // Slim bars in the planner's green on a clear track, without arrow
    // buttons, in place of the desktop's grey ones.
    // The track is drawn in mint so the bar reads as ours and not as a grey
    // desktop control, on white sheets as on the canvas.
    const ScrollBarTones rest = scrollBarTones(false);
    const ScrollBarTones active = scrollBarTones(true);
    // One arg call fills all the places together, and %1 serves both track rules. A pressed handle
    // shares the hover tone.
    return QStringLiteral("QScrollBar:vertical { background: %1; width: 10px; margin: 2px 1px; border-radius: 4px; }"
                          "QScrollBar:horizontal { background: %1; height: 10px; margin: 1px 2px; border-radius: 4px; }"
                          "QScrollBar::handle { background: %2; border-radius: 4px; }"
                          "QScrollBar::handle:vertical { min-height: 32px; }"
                          "QScrollBar::handle:horizontal { min-width: 32px; }"
                          "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %3; }"
                          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(cssColour(rest.track), cssColour(rest.handle), cssColour(active.handle));
}
