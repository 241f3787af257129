/*
 * Builds a push button whose colours and borders at rest, under the pointer, focused and disabled
 * come from one style sheet filled with palette colours.
 */
#include "bordered_button.h"

#include "shell_look.h"
#include "symbol_icon.h"

#include <QPushButton>

namespace {

QString css(const QColor &colour)
{
    // The #AARRGGBB form keeps the alpha; a plain #RRGGBB name would turn the 0.35 green border
    // solid.
    return colour.name(QColor::HexArgb);
}

} // namespace

QPushButton *borderedButton(const QString &title, const QString &symbol, qreal pixelSize)
{
    // The button has no parent yet: the caller must put it in a layout or give it one.
    auto *button = new QPushButton(title);
    if (!symbol.isEmpty())
        button->setIcon(symbolIcon(symbol));
    button->setFont(uiFont(pixelSize, QFont::DemiBold));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                                         " border-radius: 7px; padding: 6px 12px; }"
                                         "QPushButton:hover { background: %4; }"
                                         "QPushButton:focus { border: 2px solid %5; }"
                                         "QPushButton:disabled { color: %6; border-color: %7; }")
                              .arg(css(qColor(palette::green)), css(Qt::white), css(qColor(palette::green, 0.35)),
                                   css(qColor(palette::mint)), css(qColor(palette::gold)),
                                   css(qColor(palette::green, 0.4)), css(qColor(palette::green, 0.15))));
    return button;
}
