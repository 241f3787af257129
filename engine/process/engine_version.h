/*
 * Holds the engine's version text as one constant shared by its includers.
 */
#pragma once

inline constexpr const char *engineVersion = "0.1.0";
