#pragma once

// A soft blur for painted shadows and the opening's blurred tiles: three box
// blurs in a row approximate a Gaussian of the given radius.

#include <QImage>

QImage softBlur(const QImage &source, int radius);
