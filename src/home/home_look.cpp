/*
 * Creates labels and buttons that carry their font on the widget and their colour in a style
 * sheet, with computed colours written by cssColour(). A widget made here belongs to the given
 * parent, or to the caller when there is none.
 */
#include "home_look.h"

#include "shell_look.h"
#include "symbol_icon.h"

#include <QLabel>
#include <QPushButton>

// Opacity is written as a fraction with three decimals: an alpha of 90 gives 90 / 255, so "0.353".
// A plain arg() keeps the decimal point in every locale, which the style sheet needs.
QString cssColour(const QColor &colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}

QLabel *homeLabel(const QString &text, const QFont &font, const QColor &colour, bool wrap, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(wrap);
    // A style sheet rather than the palette: inside a styled ancestor (a
    // button with a style sheet) a palette colour is not honoured.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColour(colour)));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton *plainButton(const QString &title, const QString &symbol, const QFont &font, const QColor &colour,
                         QWidget *parent)
{
    // A button title reads "&" as a shortcut marker; the titles here are plain.
    auto *button = new QPushButton(QString(title).replace(u'&', QStringLiteral("&&")), parent);
    button->setFont(font);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    if (!symbol.isEmpty()) {
        // pixelSize() is -1 for a font sized in points, so the minimum of 12 also covers that
        // case.
        const int side = std::max(12, font.pixelSize());
        button->setIcon(symbolIcon(symbol, colour));
        button->setIconSize(QSize(side, side));
    }
    // The disabled colour keeps the hue and sets alpha to 110, about 0.431.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 2px; }"
                                         "QPushButton:disabled { color: %2; }")
                              .arg(cssColour(colour), cssColour(QColor(colour.red(), colour.green(), colour.blue(), 110))));
    return button;
}

void stylePromptButton(QPushButton *button, const QFont &font)
{
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    const QColor green = qColor(palette::green);
    // lighter(125) makes the hover colour a quarter brighter; the disabled fill is the same green
    // at alpha 90.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 9px; padding: 10px 18px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:disabled { background: %3; color: rgba(255,255,255,0.7); }")
            .arg(cssColour(green), cssColour(green.lighter(125)), cssColour(QColor(green.red(), green.green(), green.blue(), 90))));
}
