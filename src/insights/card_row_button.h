#pragma once

// A flat button of the planner cards that holds a row of labels: no chrome of
// its own, a gold focus ring, and its labels let clicks through to it.

#include <QPushButton>

class QLayout;

QPushButton *cardRowButton(const QString &accessibleName, QWidget *parent);
// Once its row is laid out: the labels pass their clicks to the button, and
// the button is as tall as its row (a push button's own size ignores it).
void finishRowButton(QPushButton *button);
// Takes every row out of a card's list; the rows go once control returns to
// the event loop, since one of them may be the button being clicked.
void clearRows(QLayout *rows);
// Focus ring for the plain buttons of the cards.
void addFocusRing(QPushButton *button);
