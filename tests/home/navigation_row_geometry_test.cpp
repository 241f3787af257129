/*
 * Checks, from plain numbers, where navigationRowGeometry places the note, the navigator and the
 * return button for a header width, and how the button's tooltip is worded.
 */
#include "navigation_row_geometry.h"

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

TEST(NavigationRowGeometry, PlacesNoteNavigatorAndButtonOnAThousandPointHeader)
{
    const NavigationRowGeometry g = navigationRowGeometry(1000);
    EXPECT_DOUBLE_EQ(g.noteWidth, 320);
    // The navigator is centred: 347 and 653 each lie 153 from the middle, 500.
    EXPECT_DOUBLE_EQ(g.navigator.left(), 347);
    EXPECT_DOUBLE_EQ(g.navigator.right(), 653);
    EXPECT_DOUBLE_EQ(g.navigator.top(), 2);
    EXPECT_DOUBLE_EQ(g.returnButton.left(), 668);
    EXPECT_DOUBLE_EQ(g.returnButton.right(), 768);
    EXPECT_DOUBLE_EQ(g.returnButton.top(), 3);
}

TEST(NavigationRowGeometry, NarrowHeaderKeepsTheMinimumNoteAndFixedPlaces)
{
    const NavigationRowGeometry g = navigationRowGeometry(500);
    EXPECT_DOUBLE_EQ(g.noteWidth, 100);
    EXPECT_DOUBLE_EQ(g.navigator.center().x(), 250);
    // The button keeps its distance from the middle: 250 + 218 here, 500 + 218 = 718 on the wide
    // header.
    EXPECT_DOUBLE_EQ(g.returnButton.center().x(), 468);
    // The navigator may cover the note on such a header.
    EXPECT_LT(g.navigator.left(), g.noteWidth);
}

TEST(NavigationRowGeometry, ReturnToolTipNamesThePresentMonth)
{
    EXPECT_EQ(returnButtonToolTip(QDate(2026, 1, 1)), QStringLiteral("Return to January 2026"));
}

} // namespace
