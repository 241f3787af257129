#pragma once

// The opening artwork assembles from nine tiles of 100 pixels. Before assembly
// each outer tile stands 60 pixels further out along its row and column,
// invisible and blurred; on assembly each springs into place, one after
// another 45 ms apart.

#include <QPointF>

inline constexpr int openingArtworkSize = 300;
inline constexpr int openingTileSide = openingArtworkSize / 3;
inline constexpr double openingTileSpread = 60;
inline constexpr double openingTileBlur = 7;
inline constexpr double openingTileStagger = 0.045; // seconds between tiles

// Timeline, in milliseconds after the overlay appears.
inline constexpr int openingAssembleMs = 100;
inline constexpr int openingSettleMs = 1300;     // after assembly
inline constexpr int openingMinimumRestMs = 600; // after settling, before loading is polled
inline constexpr int openingPollMs = 100;
inline constexpr int openingTextDelayMs = 400;
inline constexpr int openingTextFadeMs = 500;
inline constexpr int openingFadeOutMs = 300;

struct OpeningTile {
    QPointF offset; // of the tile's centre from the artwork's centre
    double opacity;
    double blur;
};

// A critically nearly damped spring (mass 1, stiffness 100, damping 18) from 0
// towards 1, t in seconds; it overshoots a little before settling.
double openingSpring(double t);

// Tile i (0..8, row by row) `secondsSinceAssembly` after assembly began; a
// negative time means not yet assembled.
OpeningTile openingTile(int i, double secondsSinceAssembly);
