#include "forecast_chart.h"

#include "look_kit.h"
#include "panel_look.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QValueAxis>

ForecastChart::ForecastChart(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("forecastChart"));
    setFixedHeight(chartHeight);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    clearBackground(this);
    // A picture of the figures the panel also gives in words: it has no keys
    // of its own, so it is no Tab stop (a view takes the focus by default,
    // showing nothing and passing Return on to the sheet).
    setFocusPolicy(Qt::NoFocus);

    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 4, 4, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);

    m_line = new QLineSeries(chart);
    QPen pen(qColor(palette::green));
    pen.setWidthF(2.0);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    m_line->setPen(pen);
    // OpenGL is not available offscreen; the raster path keeps 365 points quick.
    m_line->setUseOpenGL(false);
    chart->addSeries(m_line);

    m_days = new QValueAxis(chart);
    m_days->setVisible(false);
    chart->addAxis(m_days, Qt::AlignBottom);
    m_line->attachAxis(m_days);

    // The axis' own number format goes through a Latin-1 printf that cannot
    // write "£", so the labels are categories placed on their values.
    m_money = new QCategoryAxis(chart);
    m_money->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_money->setLabelsFont(uiFont(11));
    m_money->setLabelsColor(textColour(TextRole::Secondary));
    m_money->setGridLineColor(qColor(palette::green, 0.12));
    m_money->setLinePenColor(qColor(palette::green, 0.25));
    chart->addAxis(m_money, Qt::AlignLeft);
    m_line->attachAxis(m_money);

    // The view made a chart of its own when it was built and lets go of it
    // here without freeing it.
    QChart *unused = this->chart();
    setChart(chart);
    delete unused;
}

void ForecastChart::setPoints(const std::vector<Point> &points)
{
    QList<QPointF> xy;
    xy.reserve(qsizetype(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        xy.append(QPointF(double(i), double(points[i].balance) / 100.0));
    m_line->replace(xy);
    m_days->setRange(0, std::max<double>(1.0, double(points.size()) - 1.0));

    const MoneyAxis axis = moneyAxis(points);
    for (const QString &label : m_money->categoriesLabels())
        m_money->remove(label);
    // Each label closes a category that opens at the start value, which must
    // lie inside the shown range; a label right on the plot's lower edge is
    // dropped, so the range reaches a little beyond the outer ticks.
    const double margin = std::max(axis.maximum - axis.minimum, 1.0) * 0.04;
    m_money->setStartValue(axis.minimum - margin);
    for (std::size_t i = 0; i < axis.ticks.size(); ++i)
        m_money->append(axis.labels[i], axis.ticks[i]);
    m_money->setRange(axis.minimum - margin, std::max(axis.maximum, axis.minimum + 1.0) + margin);
}

QStringList ForecastChart::axisLabels() const
{
    return m_money->categoriesLabels();
}

int ForecastChart::pointCount() const
{
    return int(m_line->count());
}
