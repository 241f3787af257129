/*
 * Builds and styles the panels' labels, buttons and text fields by passing them to the shared look
 * helpers. Both button builders escape the title, while styleRowButton leaves the text of an
 * existing button as it is.
 */
#include "panel_look.h"

#include "control_style.h"
#include "look_kit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLabel *panelLabel(const QString &text, qreal pixelSize, TextRole role, QFont::Weight weight, bool wrap,
                   QWidget *parent)
{
    LabelLook look;
    look.wrap = wrap;
    return makeLabel(text, uiFont(pixelSize, weight), role, look, parent);
}

QString buttonTitle(const QString &text)
{
    // Works on a copy, so "Food & fuel" becomes "Food && fuel" and the caller's text is untouched.
    // Escaping a title twice would show two ampersands.
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

QPushButton *borderedButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(buttonTitle(title), parent);
    // Inside a dialog, push buttons are auto-default, and Enter could then press this one without
    // it being chosen.
    button->setAutoDefault(false);
    applyButtonStyle(button, ButtonStyle::Secondary);
    return button;
}

QPushButton *prominentButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(buttonTitle(title), parent);
    button->setAutoDefault(false);
    applyButtonStyle(button, ButtonStyle::Primary);
    return button;
}

void styleRowButton(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    styleHoverRowButton(button);
}

void styleField(QLineEdit *field)
{
    field->setFont(uiFont(13));
    styleWhiteField(field);
}
