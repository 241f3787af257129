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
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

QPushButton *borderedButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(buttonTitle(title), parent);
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
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid transparent;"
                                         " border-radius: 6px; text-align: left; }"
                                         "QPushButton:hover { background: %1; }"
                                         "QPushButton:focus { border: 2px solid %2; }")
                              .arg(cssColour(qColor(palette::mint)), cssColour(qColor(palette::green))));
}

void styleField(QLineEdit *field)
{
    field->setFont(uiFont(13));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: %1; border: 1px solid %2;"
                                        " border-radius: 5px; padding: 4px 6px; }"
                                        "QLineEdit:focus { border: 2px solid %1; padding: 3px 5px; }")
                             .arg(cssColour(qColor(palette::green)), cssColour(qColor(palette::green, 0.3))));
}
