/*
 * Paints a turning arc and drives its angle from a timer. The clock advances the angle and asks
 * its owner to repaint, and the owner reads the angle back while painting. BusySpinner runs its
 * clock only between being shown and being hidden.
 */
#include "busy_spinner.h"

#include "motion.h"

#include <QPainter>

#include <algorithm>

namespace {
// A full turn takes 360 / 30 = 12 steps of 50 ms, so 600 ms.
constexpr int frameMs = 50;
constexpr int stepDegrees = 30;
constexpr int arcDegrees = 100;
} // namespace

void paintSpinner(QPainter &painter, const QRectF &box, const QColor &colour, int angle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A 16 pixel box gets a 2 pixel pen; below 12 pixels the 1.5 floor holds.
    const double pen = std::max(1.5, std::min(box.width(), box.height()) / 8.0);
    const QRectF ring = box.adjusted(pen, pen, -pen, -pen);
    QColor faint = colour;
    faint.setAlphaF(colour.alphaF() * 0.25f);
    painter.setPen(QPen(faint, pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise, so the minus sign makes a
    // growing angle turn clockwise.
    painter.drawArc(ring, -angle * 16, arcDegrees * 16);
    painter.restore();
}

SpinnerClock::SpinnerClock(QWidget *owner) : QObject(owner), m_owner(owner)
{
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // A time scale of nought stops time: the mark holds still, so a
        // picture of it is the same whenever it is taken.
        if (animationTimeScale() > 0)
            m_angle = (m_angle + stepDegrees) % 360;
        m_owner->update();
    });
}

void SpinnerClock::setRunning(bool running)
{
    if (running == m_timer.isActive())
        return;
    running ? m_timer.start() : m_timer.stop();
    m_owner->update();
}

// The clock is both a member and a QObject child of the spinner. Members are destroyed before the
// base class deletes its children, so the clock has left the child list by then and is not deleted
// twice.
BusySpinner::BusySpinner(int side, const QColor &colour, QWidget *parent)
    : QWidget(parent), m_side(side), m_colour(colour), m_clock(this)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_clock.setRunning(true);
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    m_clock.setRunning(false);
    QWidget::hideEvent(event);
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSpinner(painter, QRectF(rect()), m_colour, m_clock.angle());
}
