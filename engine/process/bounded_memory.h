#pragma once

// The engine's malloc settings, made once at start, before any thread: how
// its heap grows and gives memory back around large requests. Benchmarks of
// the routes set them too, so they measure what the engine does.
void boundMemory();
