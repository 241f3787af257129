/*
 * Makes list rows that are buttons with labels laid inside, and clears such rows again. A row
 * starts with cardRowButton, gets its layout and labels, and only then goes to finishRowButton.
 */
#include "card_row_button.h"

#include "look_kit.h"

#include <QLabel>
#include <QLayout>

namespace {
// The corners of a card's focus ring.
constexpr int ringRadius = 6;
} // namespace

QPushButton *cardRowButton(const QString &accessibleName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(accessibleName);
    styleBareRowButton(button, ringRadius);
    return button;
}

void finishRowButton(QPushButton *button)
{
    for (QLabel *label : button->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button sizes itself by its own text, not by a layout inside it, so the height comes
    // from the layout.
    if (QLayout *row = button->layout())
        button->setMinimumHeight(row->totalMinimumSize().height() + 4);
}

void clearRows(QLayout *rows)
{
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden at once, because deleteLater leaves the widget alive until the event loop
            // runs.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void addFocusRing(QPushButton *button)
{
    addGoldFocusRing(button, ringRadius);
}
