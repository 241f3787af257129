#pragma once

// Code that reads the clock itself (the Store, the engine) is checked against
// the day it ran on, read by the test around it rather than after it, so a
// run across midnight cannot compare two different days.

#include <QDate>

// Runs `action`, and once more when midnight passed while it ran (a short
// action cannot straddle two midnights); returns the day that held
// throughout. `action` must be safe to repeat.
template <class Action>
QDate onOneDay(Action action)
{
    QDate before = QDate::currentDate();
    action();
    if (QDate::currentDate() == before)
        return before;
    before = QDate::currentDate();
    action();
    return before;
}
