#pragma once

// The planner's raised card: a solid rounded fill with a white gloss from the
// top-left corner, a one-pixel border light at the top and dark at the bottom,
// a soft ink drop shadow and a one-pixel white highlight along the top. The
// figure tiles, the ledger and the overview cards stand on it. Also the plain
// surface of one bill row.

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QWidget>

class QPainter;

// Opacities of the card's layers; a dark card has a softer gloss, a darker
// border and shadow, and no highlight.
struct DepthSurfaceStyle {
    double gloss;        // white at the top-left corner, fading to clear
    double borderTop;    // white
    double borderBottom; // ink
    double shadow;       // ink
    double highlight;    // white, one pixel up
};

DepthSurfaceStyle depthSurfaceStyle(bool dark);

// The drop shadow: blur radius twice the lift, moved down by the lift.
struct DepthShadow {
    double blurRadius;
    double offsetY;
};
DepthShadow depthShadow(double lift);

// How far the shadow and highlight reach outside the card.
QMarginsF depthSurfaceOverhang(double lift);

// Paints the card in `card`; the shadow and highlight fall outside it.
void paintDepthSurface(QPainter &painter, const QRectF &card, const QColor &fill, double radius, double lift = 3,
                       bool dark = false);

// One ledger row's background: white, radius 7, a faint green inside border.
void paintBillRowSurface(QPainter &painter, const QRectF &row);

// A container that stands its children on a depth surface. Its contents
// margins leave room for the shadow, so the card is the area inside them.
class DepthSurface : public QWidget
{
public:
    DepthSurface(const QColor &fill, double radius, double lift = 3, bool dark = false, QWidget *parent = nullptr);

    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    double m_radius;
    double m_lift;
    bool m_dark;
};
