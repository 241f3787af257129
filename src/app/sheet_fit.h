#pragma once

// Keeps a sheet at its designed size while the window has room for it, and
// shrinks its height to the window's when it has not, so a tall sheet with a
// scrolling body never runs off the bottom of a small window.

#include <QSize>

class QWidget;

void fitSheetToWindow(QWidget *sheet, QSize designed);
