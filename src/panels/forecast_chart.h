#pragma once

// The forecast's line chart: one `green` line through the day-by-day
// balances, no x axis, and a money axis with whole-pound labels.

#include "forecast_texts.h"
#include "records.h"

#include <QChartView>

#include <vector>

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

class ForecastChart : public QChartView
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 180;

    explicit ForecastChart(QWidget *parent = nullptr);

    void setPoints(const std::vector<Point> &points);

    // What the money axis shows, for tests.
    QStringList axisLabels() const;
    int pointCount() const;

private:
    QLineSeries *m_line;
    QValueAxis *m_days;
    QCategoryAxis *m_money;
};
