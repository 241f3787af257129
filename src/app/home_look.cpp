/*
 * Builds plain labels and link buttons by handing the caller's font, role and surface to the
 * shared makeLabel and applyButtonStyle helpers.
 */
#include "home_look.h"

#include "look_kit.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QLabel>
#include <QPushButton>

QLabel *homeLabel(const QString &text, const QFont &font, TextRole role, bool wrap, QWidget *parent)
{
    LabelLook look;
    look.wrap = wrap;
    return makeLabel(text, font, role, look, parent);
}

QPushButton *plainButton(const QString &title, const QString &symbol, const QFont &font, Surface surface,
                         QWidget *parent)
{
    // A button title reads "&" as a shortcut marker; the titles here are plain.
    auto *button = new QPushButton(QString(title).replace(u'&', QStringLiteral("&&")), parent);
    button->setFont(font);
    button->setFlat(true);
    applyButtonStyle(button, ButtonStyle::Link, surface);
    if (!symbol.isEmpty()) {
        // The icon follows the text size but is never under 12. A font sized in points reports a
        // pixel size of -1, so it gets 12 as well.
        const int side = std::max(12, font.pixelSize());
        button->setIcon(symbolIcon(symbol, surface == Surface::Dark ? QColor(Qt::white) : qColor(palette::green)));
        button->setIconSize(QSize(side, side));
    }
    return button;
}
