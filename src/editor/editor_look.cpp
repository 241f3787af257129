#include "editor_look.h"

#include "control_style.h"

#include "look_kit.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QLabel>
#include <QPushButton>

QLabel *formText(const QString &text, qreal pixelSize, QFont::Weight weight, TextRole role, QWidget *parent)
{
    LabelLook look;
    look.wrap = true;
    look.selectable = false;
    return makeLabel(text, uiFont(pixelSize, weight), role, look, parent);
}

QLabel *secondaryText(const QString &text, qreal pixelSize, QWidget *parent)
{
    return formText(text, pixelSize, QFont::Normal, TextRole::Secondary, parent);
}

QPushButton *editorTextButton(const QString &title, const QString &symbol, qreal pixelSize, const QColor &colour,
                              QWidget *parent)
{
    auto *button = new QPushButton(QString(title).replace(u'&', QStringLiteral("&&")), parent);
    styleEditorTextButton(button, symbol, pixelSize, colour);
    return button;
}

void styleEditorTextButton(QPushButton *button, const QString &symbol, qreal pixelSize, const QColor &colour)
{
    button->setFont(uiFont(pixelSize, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(true);
    if (!symbol.isEmpty()) {
        const int side = int(std::max<qreal>(12, pixelSize));
        button->setIcon(symbolIcon(symbol, colour));
        button->setIconSize(QSize(side, side));
    }
    setEditorTextButtonColour(button, colour);
}

void setEditorTextButtonColour(QPushButton *button, const QColor &colour)
{
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: 6px; background: transparent;"
                       " color: %1; padding: 2px 4px; text-align: left; }"
                       "QPushButton:focus { border-color: %2; }"
                       "QPushButton:disabled { color: %3; }")
            .arg(cssColour(colour), cssColour(qColor(palette::gold)),
                 cssColour(QColor(colour.red(), colour.green(), colour.blue(), 110))));
}

QPushButton *editorBorderedButton(const QString &title, const QString &symbol, QWidget *parent)
{
    const QColor green = qColor(palette::green);
    QPushButton *button = editorTextButton(title, symbol, 13, green, parent);
    applyButtonStyle(button, ButtonStyle::Secondary);
    return button;
}
