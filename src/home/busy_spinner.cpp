/*
 * A timer advances one shared angle and asks for a repaint, and painting reads that angle to place
 * the arc. Showing starts the timer and hiding stops it without resetting the angle.
 */
#include "busy_spinner.h"

#include <QPainter>

namespace {
constexpr int frameMs = 50;
constexpr int stepDegrees = 30;
} // namespace

BusySpinner::BusySpinner(int side, const QColor &colour, QWidget *parent)
    : QWidget(parent), m_side(side), m_colour(colour)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // At 30 degrees per 50 ms, twelve ticks make a turn in 600 ms; 330 wraps to 0.
        m_angle = (m_angle + stepDegrees) % 360;
        update();
    });
}

void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pen = std::max(1.5, m_side / 8.0);
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    QColor faint = m_colour;
    faint.setAlphaF(0.25f);
    painter.setPen(QPen(faint, pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(m_colour, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt takes sixteenths of a degree, counter-clockwise, so the minus turns it clockwise.
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}
