#pragma once

// The device clock, read here and nowhere else in the application. The entry
// hands it to the Store and to the home screen; every view takes today from
// the home screen's context, so a test pins the day of the whole window in
// one place. (The engine keeps a clock of its own.)

#include <QDateTime>

QDateTime deviceClock();
