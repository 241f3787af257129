/*
 * Gives a push button its quiet look through one style sheet, with the colours filled in from the
 * palette.
 */
#include "statement_buttons.h"

#include "shell_look.h"

#include <QPushButton>

void styleQuietButton(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    // The border is there but transparent until focus, so the ring appears without moving the
    // text. The disabled colour is written as ARGB because the plain name() drops the alpha.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: %1; color: %2; border: 2px solid transparent; border-radius: 6px;"
        " padding: 4px 12px; font-weight: 600; }"
        "QPushButton:focus { border-color: %3; }"
        "QPushButton:pressed { background: %4; }"
        "QPushButton:disabled { color: %5; }")
                              .arg(qColor(palette::parchment).name(), qColor(palette::green).name(),
                                   qColor(palette::gold).name(), qColor(palette::mint).name(),
                                   qColor(palette::green, 0.4).name(QColor::HexArgb)));
}
