/*
 * Paints a ring for a coverage share with two centred lines of text inside it. setFigures stores
 * the share and its ready-made text and schedules a repaint; paintEvent then draws the track, the
 * arc and the text from those stored values.
 */
#include "month_overview_ring.h"

#include "month_overview_figures.h"
#include "shell_look.h"

#include <QPainter>

MonthOverviewRing::MonthOverviewRing(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("coverageRing"));
    setFixedSize(side, side);
}

// The text is shown as given and not worked out from coverage, so the caller has to pass a
// matching pair.
void MonthOverviewRing::setFigures(double coverage, const QString &percent)
{
    m_coverage = coverage;
    m_percent = percent;
    setAccessibleName(percent + QStringLiteral(" covered"));
    update();
}

double MonthOverviewRing::drawnFraction() const
{
    return ringFraction(m_coverage);
}

void MonthOverviewRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so the circle is inset by half the line width: 6 pixels a side,
    // giving a 93 pixel circle whose stroke just reaches the widget's edge.
    const QRectF circle = QRectF(rect()).adjusted(lineWidth / 2.0, lineWidth / 2.0, -lineWidth / 2.0, -lineWidth / 2.0);
    QPen track(qColor(palette::green, 0.12), lineWidth);
    painter.setPen(track);
    painter.drawEllipse(circle);

    const double fraction = drawnFraction();
    if (fraction > 0) {
        QPen arc(qColor(palette::green), lineWidth, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(arc);
        // Qt counts sixteenths of a degree, anticlockwise from three o'clock.
        painter.drawArc(circle, 90 * 16, -qRound(fraction * 360 * 16));
    }

    painter.setPen(qColor(palette::ink));
    // The percentage fits inside the ring: "100%" at full size would touch it.
    const double inner = width() - 2.0 * lineWidth - 8;
    QFont big = uiFont(28, QFont::Bold);
    // The room is 105 - 24 - 8 = 73 pixels. Shrinking stops at 14 pixels even if the text is still
    // wider.
    while (big.pixelSize() > 14 && QFontMetricsF(big).horizontalAdvance(m_percent) > inner)
        big.setPixelSize(big.pixelSize() - 1);
    QFont small = uiFont(11, QFont::Medium);
    const QFontMetricsF bigMetrics(big);
    const QFontMetricsF smallMetrics(small);
    const double total = bigMetrics.height() + 2 + smallMetrics.height();
    const double top = (height() - total) / 2;
    painter.setFont(big);
    painter.drawText(QRectF(0, top, width(), bigMetrics.height()), Qt::AlignCenter, m_percent);
    painter.setFont(small);
    painter.drawText(QRectF(0, top + bigMetrics.height() + 2, width(), smallMetrics.height()), Qt::AlignCenter,
                     QStringLiteral("covered"));
}
