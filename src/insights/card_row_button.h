#pragma once

// A flat button of the planner cards that holds a row of labels: no chrome of
// its own, a gold focus ring, and its labels let clicks through to it.

#include <QPushButton>

class QHBoxLayout;
class QVBoxLayout;

QPushButton *cardRowButton(const QString &accessibleName, QWidget *parent);
// Once its row is laid out: the labels pass their clicks to the button, and
// the button is as tall as its row (a push button's own size ignores it).
void finishRowButton(QPushButton *button);
// Focus ring for the plain buttons of the cards.
void addFocusRing(QPushButton *button);
