/*
 * Keeps the shell's animation settings in two plain globals and scales durations by one of them.
 */
#include "motion.h"

#include <QtGlobal>

#include <cmath>

namespace {
bool g_reduceMotion = false;
double g_timeScale = 1.0;
} // namespace

bool reduceMotion()
{
    return g_reduceMotion;
}

void setReduceMotion(bool on)
{
    g_reduceMotion = on;
}

int scaledMs(int milliseconds)
{
    return int(std::lround(milliseconds * g_timeScale));
}

double animationTimeScale()
{
    return g_timeScale;
}

void setAnimationTimeScale(double scale)
{
    // A negative scale counts as 0, which makes every scaled duration 0.
    g_timeScale = qMax(0.0, scale);
}
