/*
 * Checks where the nine opening tiles are at a given time in seconds, and the spring curve behind
 * such a movement. Negative time gives the starting pose, and late times the resting one.
 */
#include "opening_tiles.h"

#include <gtest/gtest.h>

namespace {

TEST(OpeningTiles, OuterTilesStartSixtyPixelsOutAndSpringHome)
{
    const OpeningTile corner = openingTile(0, -1);
    // A corner rests at 100 pixels from the centre on both axes and starts 60 further out, hence
    // -160.
    EXPECT_EQ(corner.offset, QPointF(-160, -160));
    EXPECT_EQ(corner.opacity, 0);
    EXPECT_EQ(corner.blur, 7);
    EXPECT_EQ(openingTile(8, -1).offset, QPointF(160, 160));
    EXPECT_EQ(openingTile(1, -1).offset, QPointF(0, -160)) << "edge tiles move along one axis only";

    const OpeningTile settled = openingTile(0, 3.0);
    EXPECT_NEAR(settled.offset.x(), -100, 0.01);
    EXPECT_NEAR(settled.offset.y(), -100, 0.01);
    EXPECT_NEAR(settled.opacity, 1, 1e-6);
    EXPECT_NEAR(settled.blur, 0, 0.01);
}

TEST(OpeningTiles, CentreTileNeverMoves)
{
    for (const double t : {-1.0, 0.0, 0.2, 0.5, 2.0})
        EXPECT_EQ(openingTile(4, t).offset, QPointF(0, 0)) << t;
}

TEST(OpeningTiles, LaterTilesWaitTheirTurn)
{
    // Tile 8 starts 0.36 s after tile 0; until then it has not moved.
    EXPECT_EQ(openingTile(8, 0.35).offset, QPointF(160, 160));
    // At 0.45 s tile 8 has been moving for 0.09 s, so it must have left its start.
    EXPECT_LT(openingTile(8, 0.45).offset.x(), 160);
    EXPECT_LT(openingTile(0, 0.1).offset.x(), -100);
    EXPECT_GT(openingTile(0, 0.1).offset.x(), -160);
}

TEST(OpeningSpring, StartsAtRestOvershootsSlightlyAndSettles)
{
    EXPECT_EQ(openingSpring(0), 0);
    double peak = 0;
    // Samples the curve up to 1.99 s in steps of 0.01 to find its peak.
    for (int i = 1; i < 200; ++i)
        peak = std::max(peak, openingSpring(i * 0.01));
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(peak, 1.01) << "damping ratio 0.9 overshoots by well under one percent";
    EXPECT_NEAR(openingSpring(1.3), 1.0, 1e-4);
}

} // namespace
