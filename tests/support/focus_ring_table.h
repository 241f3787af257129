#pragma once

// The table test that a control's focus ring is drawn in the palette's ring
// colour only while it has the keyboard focus. Each test binary includes it
// from one file and instantiates FocusRing with its own controls.

#include "focus_pictures.h"

#include <functional>

struct RingCase {
    const char *name;
    Surface surface;
    Surface ringAgainst; // the fill the ring must stand out from
    std::function<QWidget *()> make;
};

class FocusRing : public testing::TestWithParam<RingCase> {};

TEST_P(FocusRing, IsDrawnInThePaletteColourOnlyWhileFocused)
{
    const RingCase &row = GetParam();
    Stage stage(row.surface);
    QWidget *control = stage.hold(row.make());
    const auto [plain, focused] = stage.focusPictures(control);
    const QColor ring = focusRingColour(row.ringAgainst);
    const int added = pixelsOf(focused, ring) - pixelsOf(plain, ring);
    // At least a line of ring around most of a small control.
    EXPECT_GT(added, 60) << "ring pixels added by the focus";
}
