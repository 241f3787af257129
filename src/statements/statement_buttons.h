#pragma once

// The quiet button of the statement sheets and panels ("Later", "View
// transactions", "Open original PDF"): green text on parchment, with a ring
// while it holds the keyboard focus.

class QPushButton;

void styleQuietButton(QPushButton *button);
