/*
 * Paints raised cards: a soft shadow and a thin highlight first, then the fill, a gloss and a
 * border over them. The soft shapes are cached by size, radius, blur, pixel ratio and colour, so a
 * repaint of an unchanged card only draws an image. DepthSurface reserves the shadow's room as its
 * contents margins, so its layout and the painted card share one rectangle.
 */
#include "depth_surface.h"

#include "shell_look.h"
#include "soft_blur.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QPainterPath roundedPath(const QRectF &rect, double radius)
{
    QPainterPath path;
    // The radius is held to half the shorter side: a 100 by 20 card with radius 14 is drawn with
    // 10.
    const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0)
        path.addRect(rect);
    else
        path.addRoundedRect(rect, r, r);
    return path;
}

// The blurred shape of a card in one colour, cached: a tile or ledger card
// repaints often and its size rarely changes, and tinting a copy at every
// paint cost as much as drawing it.
QImage blurredShape(QSizeF size, double radius, double blur, qreal dpr, QColor colour)
{
    const QString key = QStringLiteral("%1x%2r%3b%4d%5c%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(blur)
                            .arg(dpr)
                            .arg(colour.rgba64().toArgb32(), 0, 16);
    // Shared by all cards and not locked, so painting must stay on one thread.
    static QHash<QString, QImage> cache;
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    const int margin = int(std::ceil(blur)) + 1;
    QImage image((size + QSizeF(2 * margin, 2 * margin)).toSize() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpr, dpr);
        painter.fillPath(roundedPath(QRectF(QPointF(margin, margin), size), radius), Qt::black);
    }
    // The image is in device pixels, so the blur is scaled too: 8 at a ratio of 2 becomes 16.
    image = softBlur(image, int(std::lround(blur * dpr)));
    // Tint the black shape with the wanted colour, keeping its alpha.
    {
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), colour);
    }
    // Set only now: the painters above work in device pixels, and a ratio set earlier would scale
    // the first one twice.
    image.setDevicePixelRatio(dpr);
    // Bounds the cache at 201 images, as a card being resized adds a new key for each size. An
    // image already returned keeps its shared data.
    if (cache.size() > 200)
        cache.clear();
    cache.insert(key, image);
    return image;
}

void paintShape(QPainter &painter, const QRectF &card, double radius, double blur, QPointF offset, QColor colour)
{
    if (colour.alphaF() <= 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage shape = blurredShape(card.size(), radius, blur, dpr, colour);
    // Must equal the margin in blurredShape, or the shape lands off its place.
    const int margin = int(std::ceil(blur)) + 1;
    painter.drawImage(card.topLeft() + offset - QPointF(margin, margin), shape);
}

} // namespace

DepthSurfaceStyle depthSurfaceStyle(bool dark)
{
    return dark ? DepthSurfaceStyle{0.1, 0.28, 0.35, 0.22, 0.0} : DepthSurfaceStyle{0.65, 0.95, 0.12, 0.1, 0.75};
}

DepthShadow depthShadow(double lift)
{
    return {lift * 2, lift};
}

QMarginsF depthSurfaceOverhang(double lift)
{
    const DepthShadow shadow = depthShadow(lift);
    const double side = shadow.blurRadius + 1;
    // The shadow's downward shift moves room from the top to the bottom: a blur of 8 with an
    // offset of 4 needs 9 at the sides, 5 above and 13 below. At least 2 stay above, where the
    // highlight is shifted up by one.
    return {side, std::max(side - shadow.offsetY, 2.0), side, side + shadow.offsetY};
}

void paintDepthSurface(QPainter &painter, const QRectF &card, const QColor &fill, double radius, double lift,
                       bool dark)
{
    const DepthSurfaceStyle style = depthSurfaceStyle(dark);
    const DepthShadow shadow = depthShadow(lift);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Both shapes are whole cards, not outlines; the fill painted next covers their middle, so
    // they must come first.
    paintShape(painter, card, radius, shadow.blurRadius, QPointF(0, shadow.offsetY), qColor(palette::ink, style.shadow));
    paintShape(painter, card, radius, 1, QPointF(0, -1), whiteAt(style.highlight));

    const QPainterPath path = roundedPath(card, radius);
    painter.fillPath(path, fill);
    QLinearGradient gloss(card.topLeft(), card.bottomRight());
    gloss.setColorAt(0, whiteAt(style.gloss));
    gloss.setColorAt(1, whiteAt(0));
    painter.fillPath(path, gloss);

    // The border lies inside the card's edge: Qt centres strokes on the path.
    QLinearGradient border(card.topLeft(), card.bottomLeft());
    border.setColorAt(0, whiteAt(style.borderTop));
    border.setColorAt(1, qColor(palette::ink, style.borderBottom));
    painter.setPen(QPen(QBrush(border), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedPath(card.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, radius - 0.5)));
    painter.restore();
}

void paintBillRowSurface(QPainter &painter, const QRectF &row)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(row, 7), Qt::white);
    painter.setPen(QPen(qColor(palette::green, 0.08), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inside the edge, the radius of 7 becomes 6.5 and the one pixel line stays
    // within the row.
    painter.drawPath(roundedPath(row.adjusted(0.5, 0.5, -0.5, -0.5), 6.5));
    painter.restore();
}

DepthSurface::DepthSurface(const QColor &fill, double radius, double lift, bool dark, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_radius(radius), m_lift(lift), m_dark(dark)
{
    // Widget margins are whole pixels, so the overhang is rounded here. cardRect reads the rounded
    // margins back, which keeps the card in line with the layout inside it.
    setContentsMargins(depthSurfaceOverhang(lift).toMargins());
}

QRectF DepthSurface::cardRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(contentsMargins()));
}

void DepthSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintDepthSurface(painter, cardRect(), m_fill, m_radius, m_lift, m_dark);
}
