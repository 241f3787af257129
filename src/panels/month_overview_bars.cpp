/*
 * Draws a signed bar chart by hand. setBars takes over the data, writes the same figures into the
 * accessible description and asks for a repaint. paintEvent scales m_bars afresh each time, so no
 * geometry is stored between paints.
 */
#include "month_overview_bars.h"

#include "look_kit.h"
#include "shell_look.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

MonthOverviewBars::MonthOverviewBars(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yearBars"));
    setFixedHeight(chartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MonthOverviewBars::setBars(std::vector<YearBar> bars)
{
    m_bars = std::move(bars);
    QStringList spoken;
    // Gives a text such as "01: 12.50; 02: -3.00".
    for (const YearBar &bar : m_bars)
        spoken.append(bar.label + QStringLiteral(": %1").arg(bar.pounds, 0, 'f', 2));
    setAccessibleDescription(spoken.join(QStringLiteral("; ")));
    update();
}

void MonthOverviewBars::paintEvent(QPaintEvent *)
{
    if (m_bars.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont labelFont = uiFont(11);
    const double labelHeight = QFontMetricsF(labelFont).height() + 2;
    const QRectF plot(0, 2, width(), height() - labelHeight - 2);

    // Both start at 0, so the zero line always lies inside the plot. Bars of 300 and -100 give a
    // range of 400 and a line three quarters of the way down.
    double highest = 0;
    double lowest = 0;
    for (const YearBar &bar : m_bars) {
        highest = std::max(highest, bar.pounds);
        lowest = std::min(lowest, bar.pounds);
    }
    // Bars that are all zero would otherwise divide 0 by 0.
    const double range = highest - lowest > 0 ? highest - lowest : 1.0;
    const double zeroY = plot.top() + plot.height() * (highest / range);

    const double slot = plot.width() / double(m_bars.size());
    // Twelve bars across 240 pixels get slots of 20 and bars of 12; two would get bars of 72, so
    // the cap of 28 applies.
    const double barWidth = std::min(slot * 0.6, 28.0);
    painter.setFont(labelFont);
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const YearBar &bar = m_bars[i];
        const double centre = slot * (double(i) + 0.5);
        const double y = plot.top() + plot.height() * ((highest - bar.pounds) / range);
        // A negative bar ends below the zero line, so the smaller y is taken as the top and the
        // height is made positive.
        const QRectF shape(centre - barWidth / 2, std::min(y, zeroY), barWidth, std::abs(zeroY - y));
        painter.setPen(Qt::NoPen);
        painter.setBrush(qColor(bar.negative ? palette::coral : palette::green));
        painter.drawRoundedRect(shape, 3, 3);
        painter.setPen(textColour(TextRole::Secondary));
        painter.drawText(QRectF(centre - slot / 2, plot.bottom() + 2, slot, labelHeight), Qt::AlignCenter, bar.label);
    }
    painter.setPen(QPen(qColor(palette::ink, 0.2), 1));
    painter.drawLine(QPointF(plot.left(), zeroY), QPointF(plot.right(), zeroY));
}
