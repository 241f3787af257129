#pragma once

// The planner page's year history: money recorded in and out over the
// displayed month's calendar year, as annual figures, a bar chart and a table
// of the months with records.

#include "look_kit.h"

class Home;
#include <array>
#include <vector>

class ImportFigure;
class QBarCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QGridLayout;
class QLabel;
class QValueAxis;
class QVBoxLayout;
class QWidget;

class YearHistoryCard : public RoundedPanel
{
    Q_OBJECT

public:
    explicit YearHistoryCard(Home &home, QWidget *parent = nullptr);

    void refresh();

    QChart *chart() const { return m_chart; }
    QBarSet *moneyInBars() const { return m_inBars; }
    QBarSet *moneyOutBars() const { return m_outBars; }
    QBarCategoryAxis *monthAxis() const { return m_months; }
    QValueAxis *poundsAxis() const { return m_pounds; }
    // Rows of the month table, the heading row not counted.
    int tableRows() const { return m_tableRows; }

private:
    void buildTitleRow(QVBoxLayout *column);
    void buildFigures(QVBoxLayout *column);
    void buildChart(QVBoxLayout *column);
    void rebuildTable(const std::vector<int> &months);

    Home &m_home;
    QLabel *m_title;
    QLabel *m_income;
    QLabel *m_spending;
    QLabel *m_net;
    QLabel *m_legendYear;
    QChart *m_chart;
    QChartView *m_chartView;
    QBarSet *m_inBars;
    QBarSet *m_outBars;
    QBarCategoryAxis *m_months;
    QValueAxis *m_pounds;
    QWidget *m_table;
    QGridLayout *m_tableGrid;
    int m_tableRows = 0;
    // The table's months and figures, kept while the months stay the same so
    // a changed figure can roll after an import.
    std::vector<int> m_rowMonths;
    std::vector<std::array<ImportFigure *, 3>> m_rowFigures;
};
