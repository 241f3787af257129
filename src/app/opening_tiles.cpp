/*
 * Works out a tile's place, opacity and blur from its index and the time alone, all three driven
 * by one spring value.
 */
#include "opening_tiles.h"

#include <algorithm>
#include <cmath>

double openingSpring(double t)
{
    if (t <= 0)
        return 0;
    // Damping ratio 0.9 at 10 rad/s: decay 9/s, ringing at 10·sqrt(1 - 0.81).
    constexpr double decay = 9.0;
    const double ring = std::sqrt(100.0 - decay * decay);
    return 1 - std::exp(-decay * t) * (std::cos(ring * t) + decay / ring * std::sin(ring * t));
}

OpeningTile openingTile(int i, double secondsSinceAssembly)
{
    const int column = i % 3;
    const int row = i / 3;
    const QPointF rest((column - 1) * openingTileSide, (row - 1) * openingTileSide);
    // Tile 5 (column 2, row 1) rests at (100, 0) and starts at (160, 0); tile 4, the centre, does
    // not move.
    const QPointF start = rest + QPointF((column - 1) * openingTileSpread, (row - 1) * openingTileSpread);
    if (secondsSinceAssembly < 0)
        return {start, 0, openingTileBlur};
    const double x = openingSpring(secondsSinceAssembly - i * openingTileStagger);
    // The offset takes the spring value unclamped, so a tile may slightly pass its place.
    return {start + (rest - start) * x, std::clamp(x, 0.0, 1.0), std::max(0.0, openingTileBlur * (1 - x))};
}
