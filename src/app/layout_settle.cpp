#include "layout_settle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

void showSettled(QWidget *widget)
{
    // A widget added to a visible parent is otherwise shown from a queued
    // call, after a paint has already drawn the gap where it belongs; and a
    // new widget keeps its first geometry until its layout request is
    // served, likewise after a paint.
    widget->show();
    // A layout whose size changes asks its parent's layout again, so each
    // pass serves what the one before it asked for; the planner nests no
    // deeper than this between a swapped part and the window.
    constexpr int passes = 4;
    for (int pass = 0; pass < passes; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}
