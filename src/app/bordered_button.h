#pragma once

// The secondary button of the planner's sheets: green text on white inside a
// thin green border, with a gold ring while it has keyboard focus.

#include <QString>

class QPushButton;

QPushButton *borderedButton(const QString &title, const QString &symbol = QString(), qreal pixelSize = 13);
