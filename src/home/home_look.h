#pragma once

// Small builders for the home screen's plain texts and buttons, so every page
// sets fonts in pixels and colours from the palette the same way.

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// A style-sheet colour with its opacity ("rgba(r,g,b,a)").
QString cssColour(const QColor &colour);

// A label in `font` and `colour`; `wrap` lets it take as many lines as it needs.
QLabel *homeLabel(const QString &text, const QFont &font, const QColor &colour, bool wrap = false,
                  QWidget *parent = nullptr);

// A button without chrome: an optional symbol before the title, in `colour`.
QPushButton *plainButton(const QString &title, const QString &symbol, const QFont &font, const QColor &colour,
                         QWidget *parent = nullptr);

// The bordered, prominent look: white on `green`, rounded.
void stylePromptButton(QPushButton *button, const QFont &font);
