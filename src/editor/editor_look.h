#pragma once

// The entry editor's fonts, colours and style sheets, in one place so the
// controls of the form look alike.

#include "home_look.h"
#include "look_kit.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// A wrapped text row of the form in `role`'s colour.
QLabel *formText(const QString &text, qreal pixelSize, QFont::Weight weight = QFont::Normal,
                 TextRole role = TextRole::Primary, QWidget *parent = nullptr);
// The same in the secondary style.
QLabel *secondaryText(const QString &text, qreal pixelSize, QWidget *parent = nullptr);

// A borderless text button in green with an optional symbol; it keeps a focus
// ring for the keyboard and takes focus only by Tab, so a click never pulls
// focus out of the entry being edited.
QPushButton *editorTextButton(const QString &title, const QString &symbol, qreal pixelSize,
                              const QColor &colour, QWidget *parent = nullptr);

// Gives a button made elsewhere the look of editorTextButton.
void styleEditorTextButton(QPushButton *button, const QString &symbol, qreal pixelSize, const QColor &colour);

// The same with a thin green border, for an action that stands on its own row.
QPushButton *editorBorderedButton(const QString &title, const QString &symbol, QWidget *parent = nullptr);

// Recolours a button made by editorTextButton.
void setEditorTextButtonColour(QPushButton *button, const QColor &colour);
