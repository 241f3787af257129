#pragma once

// A flat button of the planner cards that holds a row of labels: no chrome of
// its own, a gold focus ring, and its labels let clicks through to it.

#include <QPushButton>

class QHBoxLayout;
class QVBoxLayout;

QPushButton *cardRowButton(const QString &accessibleName, QWidget *parent);
// Makes the labels inside a row button pass their clicks to it.
void letClicksThrough(QWidget *button);
// Focus ring for the plain buttons of the cards.
void addFocusRing(QPushButton *button);
