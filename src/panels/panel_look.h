#pragma once

// The planning panels' small set of looks: texts in pixel sizes and palette
// colours, and bordered and row buttons with a visible focus ring.

#include "shell_look.h"

#include "look_kit.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// A selectable label; `wrap` lets it take every line it needs.
QLabel *panelLabel(const QString &text, qreal pixelSize, TextRole role, QFont::Weight weight = QFont::Normal,
                   bool wrap = false, QWidget *parent = nullptr);

// A button's title shows "&" literally (Qt reads it as a shortcut marker).
QString buttonTitle(const QString &text);

// The bordered look: `green` text on a light fill with a thin border.
QPushButton *borderedButton(const QString &title, QWidget *parent = nullptr);
// The prominent look: white on `green`.
QPushButton *prominentButton(const QString &title, QWidget *parent = nullptr);
// A borderless row that opens a record: no fill until hovered or focused.
void styleRowButton(QPushButton *button);

// The rounded-border text field.
void styleField(QLineEdit *field);

