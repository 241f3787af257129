#pragma once

// Process-wide animation switches. Reduced motion makes every animation of the
// shell instant (the timelines themselves keep their order); the time scale
// shortens every duration and pause so tests can run a whole timeline quickly.

bool reduceMotion();
void setReduceMotion(bool on);

// Durations in milliseconds after the time scale (1.0 unless a test sets it).
int scaledMs(int milliseconds);
double animationTimeScale();
void setAnimationTimeScale(double scale);
