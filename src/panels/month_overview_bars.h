#pragma once

// The year card's chart: one bar per month that has saved transactions, its
// net movement in pounds up or down from a zero line, coral when negative,
// with the two-digit month under it. The value axis is not drawn.

#include "month_overview_figures.h"

#include <QWidget>

#include <vector>

class MonthOverviewBars : public QWidget
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 83;

    explicit MonthOverviewBars(QWidget *parent = nullptr);

    void setBars(std::vector<YearBar> bars);
    const std::vector<YearBar> &bars() const { return m_bars; }

    QSize sizeHint() const override { return {200, chartHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<YearBar> m_bars;
};
