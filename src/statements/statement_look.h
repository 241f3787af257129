#pragma once

// The pieces the statement sheets and panels are built from: selectable text
// in a text role's colour, a scrolling column of rows on the canvas, and the
// quiet button ("Later", "View transactions", "Open original PDF": green text
// on parchment, with the focus ring while the keyboard is on it).

#include "look_kit.h"

#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

QLabel *statementText(const QString &text, qreal pixelSize, QFont::Weight weight, QWidget *parent, TextRole role,
                      const QString &name = QString());

// A check box of a list, with the focus ring round it while the keyboard is
// on it.
void styleListTick(QWidget *tick);

// A frameless scrolling area holding a column; returns the column.
QVBoxLayout *scrollingColumn(QScrollArea *scroll, int spacing);

// Removes and deletes every row of a column.
void clearColumn(QVBoxLayout *column);

void styleQuietButton(QPushButton *button);

// The corner of a picker drawn closed in a list row, as the application's
// style draws a real one.
inline constexpr int pickerRadius = 7;
