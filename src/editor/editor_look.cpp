/*
 * Makes the editor's labels and text buttons from the shared look helpers, so the form's rows and
 * actions share fonts, colours and focus behaviour. The bordered button starts as a plain text
 * button and is then given the secondary style. The text colour goes through one function, which
 * can also recolour a finished button.
 */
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
    // Qt reads a single & in button text as a shortcut mark, so "Gas & water" is passed on as "Gas
    // && water" to show as written.
    auto *button = new QPushButton(QString(title).replace(u'&', QStringLiteral("&&")), parent);
    styleEditorTextButton(button, symbol, pixelSize, colour);
    return button;
}

void styleEditorTextButton(QPushButton *button, const QString &symbol, qreal pixelSize, const QColor &colour)
{
    button->setFont(uiFont(pixelSize, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    // Lets Return press the focused button; otherwise the key would travel up to the sheet, where
    // it saves and closes.
    button->setAutoDefault(true);
    if (!symbol.isEmpty()) {
        // At least 12 pixels, cut to a whole number: 11 gives 12 and 13.5 gives 13.
        const int side = int(std::max<qreal>(12, pixelSize));
        button->setIcon(symbolIcon(symbol, colour));
        button->setIconSize(QSize(side, side));
    }
    setEditorTextButtonColour(button, colour);
}

void setEditorTextButtonColour(QPushButton *button, const QColor &colour)
{
    styleTextButton(button, colour);
}

QPushButton *editorBorderedButton(const QString &title, const QString &symbol, QWidget *parent)
{
    const QColor green = qColor(palette::green);
    QPushButton *button = editorTextButton(title, symbol, 13, green, parent);
    applyButtonStyle(button, ButtonStyle::Secondary);
    return button;
}
