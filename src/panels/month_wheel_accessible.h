#pragma once

// What assistive technology sees of the month wheel: an adjustable control
// whose value is the displayed month, with increment and decrement actions
// that turn it, and the three months that take clicks as buttons named like
// "Previous month, February 2026".

// Teaches Qt's accessibility to describe month wheels; safe to call often.
void installMonthWheelAccessibility();
