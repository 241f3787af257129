/*
 * Averages each pixel with its neighbours along rows, then along columns, three times over. Two
 * images of equal size take turns as source and target, so every round ends in the image that is
 * returned. The sums run on premultiplied colour, so fully clear pixels add no colour of their
 * own.
 */
#include "soft_blur.h"

#include <algorithm>
#include <vector>

namespace {

// One box pass along rows (horizontal) or columns, with a running sum.
void boxPass(const QImage &from, QImage &to, int box, bool horizontal)
{
    const int length = horizontal ? from.width() : from.height();
    const int lines = horizontal ? from.height() : from.width();
    const auto pixel = [&](const QImage &image, int line, int i) -> QRgb {
        return horizontal ? reinterpret_cast<const QRgb *>(image.constScanLine(line))[i]
                          : reinterpret_cast<const QRgb *>(image.constScanLine(i))[line];
    };
    for (int line = 0; line < lines; ++line) {
        int sum[4] = {0, 0, 0, 0};
        int count = 0;
        const auto add = [&](int i, int sign) {
            const QRgb px = pixel(from, line, i);
            sum[0] += sign * qAlpha(px);
            sum[1] += sign * qRed(px);
            sum[2] += sign * qGreen(px);
            sum[3] += sign * qBlue(px);
            count += sign;
        };
        for (int i = 0; i <= std::min(box, length - 1); ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            // Dividing by the pixels really inside the window keeps the edges from darkening.
            // count is at least 1, as pixel i itself is inside.
            const QRgb out = qRgba(sum[1] / count, sum[2] / count, sum[3] / count, sum[0] / count);
            if (horizontal)
                reinterpret_cast<QRgb *>(to.scanLine(line))[i] = out;
            else
                reinterpret_cast<QRgb *>(to.scanLine(i))[line] = out;
            if (i + box + 1 < length)
                add(i + box + 1, 1);
            // The leaving pixel is read again from the source, so from and to must be different
            // images.
            if (i - box >= 0)
                add(i - box, -1);
        }
    }
}

} // namespace

QImage softBlur(const QImage &source, int radius)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius <= 0 || image.isNull())
        return image;
    QImage scratch(image.size(), image.format());
    scratch.setDevicePixelRatio(image.devicePixelRatio());
    // Radius 9 gives box 4, a window of 9 pixels; radius 1 would give 0 and is raised to 1.
    const int box = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, scratch, box, true);
        boxPass(scratch, image, box, false);
    }
    return image;
}
