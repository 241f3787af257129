#include "card_row_button.h"

#include <QLabel>
#include <QLayout>

namespace {
const QString ringStyle = QStringLiteral("QPushButton:focus { border: 2px solid rgb(245, 186, 59); border-radius: 6px; }");
} // namespace

QPushButton *cardRowButton(const QString &accessibleName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(accessibleName);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 2px; }")
                          + ringStyle);
    return button;
}

void finishRowButton(QPushButton *button)
{
    for (QLabel *label : button->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (QLayout *row = button->layout())
        button->setMinimumHeight(row->totalMinimumSize().height() + 4);
}

void clearRows(QLayout *rows)
{
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void addFocusRing(QPushButton *button)
{
    button->setStyleSheet(button->styleSheet() + ringStyle);
}
