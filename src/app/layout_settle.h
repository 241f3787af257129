#pragma once

// Content swapped into a window already on screen is shown and laid out
// before the next paint, so the old content stays until the new one can be
// drawn in place: never a blank frame, never rows drawn where they were
// before their layout ran.

class QWidget;

// Shows `widget` (added to a visible parent) and lays out everything waiting
// for it at once, instead of on the next pass of the event loop.
void showSettled(QWidget *widget);
