/*
 * Paints a rounded rectangle from a stored fill, radius and optional border; the setters replace
 * those values and schedule a repaint.
 */
#include "rounded_panel.h"

#include <QPainter>
#include <QPainterPath>

RoundedPanel::RoundedPanel(const QColor &fill, double radius, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_radius(radius)
{
}

void RoundedPanel::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

// Once set, a border can be changed but not removed: m_border starts empty and no method empties
// it again.
void RoundedPanel::setBorder(const QColor &colour, double width)
{
    m_border = colour;
    m_borderWidth = width;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath shape;
    shape.addRoundedRect(box, m_radius, m_radius);
    painter.fillPath(shape, m_fill);
    if (m_border) {
        // Qt centres a stroke on the path: inset by half the pen to keep the
        // border inside the edge.
        const double half = m_borderWidth / 2;
        // The radius shrinks with the inset to keep both corner arcs concentric: radius 12 with a
        // 1 pixel pen gives 11.5.
        QPainterPath inner;
        inner.addRoundedRect(box.adjusted(half, half, -half, -half), m_radius - half, m_radius - half);
        painter.setPen(QPen(*m_border, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(inner);
    }
}
