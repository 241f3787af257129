/*
 * Builds the labels, scrolling columns, list ticks and quiet buttons that statement screens share.
 * A column from scrollingColumn is filled by its caller and can be emptied with clearColumn before
 * it is filled again.
 */
#include "statement_look.h"

#include "control_style.h"
#include "keyboard_focus.h"
#include "look_kit.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QLabel *statementText(const QString &text, qreal pixelSize, QFont::Weight weight, QWidget *parent, TextRole role,
                      const QString &name)
{
    LabelLook look;
    look.wrap = true;
    look.name = name;
    return makeLabel(text, uiFont(pixelSize, weight), role, look, parent);
}

QVBoxLayout *scrollingColumn(QScrollArea *scroll, int spacing)
{
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    fillBackground(list, qColor(palette::canvas));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // The scroll area now owns the list, and the returned column lives only as long as that list.
    scroll->setWidget(list);
    return column;
}

void clearColumn(QVBoxLayout *column)
{
    while (QLayoutItem *item = column->takeAt(0)) {
        // The widget goes on return to the event loop, so a row whose own button led here can
        // finish its click. The layout item is a separate object that takeAt hands over, so it is
        // freed by hand.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

void styleListTick(QWidget *tick)
{
    tick->setFocusPolicy(Qt::StrongFocus);
    followKeyboardFocus(tick);
    // Its box and its one focus ring come from the application's style.
}

void styleQuietButton(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    styleParchmentButton(button);
}

