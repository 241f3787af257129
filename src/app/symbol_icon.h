#pragma once

// The small set of line icons the views name by symbol ("calendar",
// "chevron.left", "checkmark.circle.fill", ...), drawn in one colour. An
// unknown name gives a dashed box with a question mark, so a missing icon is
// seen rather than silently blank.

#include "shell_look.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QFont;
class QLabel;
class QWidget;

bool hasSymbol(const QString &name);

// The symbol at a side of `pixelSize` logical pixels in `colour`.
QPixmap symbolPixmap(const QString &name, int pixelSize, const QColor &colour, qreal devicePixelRatio = 1.0);

QIcon symbolIcon(const QString &name, const QColor &colour = qColor(palette::green));

// The application's own icon (the window icon and the opening artwork).
QIcon appIcon();
QPixmap appArtwork(int pixelSize, qreal devicePixelRatio = 1.0);

// A label showing one symbol at a side of `pixelSize` logical pixels.
QLabel *symbolLabel(const QString &name, int pixelSize, const QColor &colour = qColor(palette::green));
// A symbol before a text, as one row: the planner's labelled symbols.
QWidget *symbolTextRow(const QString &name, const QString &text, const QFont &font,
                       const QColor &colour = qColor(palette::green));
