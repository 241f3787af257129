/*
 * Builds the card's widgets once, then fills them from a freshly computed YearHistory. Four store
 * signals lead to refresh, which updates labels, bars and axes in place and has the table rebuilt
 * only when its list of months differs. The table's figures therefore survive a mere change of
 * amounts, and m_rowFigures[i] belongs to history.months[i]. The build functions must run before
 * the first refresh, which writes through the pointers they set.
 */
#include "year_history_card.h"

#include "look_kit.h"
#include "home.h"
#include "home_look.h"
#include "import_figure.h"
#include "ledger_type.h"
#include "money.h"
#include "shell_look.h"
#include "store_api.h"
#include "symbol_icon.h"
#include "year_history.h"

#include <QBarCategoryAxis>
#include <QGraphicsLayout>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

constexpr int chartHeight = 155;
constexpr int figureColumnWidth = 110;

// Hands the label for the amount back through `figure`, which must not be null, and returns the
// box to be placed in a layout. The label starts empty and gets its text from refresh.
QWidget *annualFigure(const QString &caption, QLabel **figure, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(homeLabel(caption, uiFont(11), TextRole::Secondary, false, box));
    *figure = homeLabel(QString(), uiFont(20), TextRole::Body, false, box);
    column->addWidget(*figure);
    return box;
}

QWidget *legendEntry(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *entry = new QWidget(parent);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *dot = new QLabel(entry);
    dot->setPixmap(symbolPixmap(QStringLiteral("circle.fill"), 10, colour, entry->devicePixelRatioF()));
    row->addWidget(dot);
    // The legend's words wear their series' colour, a chart colour rather than
    // a text role: the gold of money out would not pass as text.
    row->addWidget(makeLabel(text, uiFont(11), colour, {}, entry));
    return entry;
}

ImportFigure *detailNumber(QWidget *parent)
{
    auto *figure = new ImportFigure(QString(), parent);
    figure->setFont(LedgerType::figure());
    return figure;
}

} // namespace

// The card keeps a reference to Home and reads the store through it on every refresh, so Home must
// outlive the card.
YearHistoryCard::YearHistoryCard(Home &home, QWidget *parent)
    : RoundedPanel(Qt::white, 18, parent), m_home(home)
{
    setObjectName(QStringLiteral("yearHistory"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    buildTitleRow(column);
    buildFigures(column);
    buildChart(column);

    m_table = new QWidget(this);
    m_table->setObjectName(QStringLiteral("yearTable"));
    m_tableGrid = new QGridLayout(m_table);
    m_tableGrid->setContentsMargins(0, 0, 0, 0);
    m_tableGrid->setHorizontalSpacing(0);
    m_tableGrid->setVerticalSpacing(0);
    // Column 1 holds nothing and takes the spare width, which keeps the month names at the left
    // and the figures, in columns 2 to 4, at the right.
    m_tableGrid->setColumnStretch(1, 1);
    column->addWidget(m_table);

    column->addWidget(homeLabel(QStringLiteral("Cash movements from saved transactions; months without records are omitted. "
                                               "Transfers may appear in both income and spending. These figures are not "
                                               "your available bank balance."),
                                uiFont(11), TextRole::Secondary, true, this));

    StoreApi &store = home.store();
    // Refresh reads everything anew, so it does not matter which signal arrives or in what order.
    // The import feedback signal is needed because each table figure is told whether feedback is
    // pending.
    connect(&store, &StoreApi::snapshotChanged, this, &YearHistoryCard::refresh);
    connect(&store, &StoreApi::planChanged, this, &YearHistoryCard::refresh);
    connect(&store, &StoreApi::monthChanged, this, &YearHistoryCard::refresh);
    connect(&store, &StoreApi::importFeedbackPendingChanged, this, &YearHistoryCard::refresh);
    // The signals report only later changes, so the first fill is a direct call. It also lays the
    // table's heading row, as the grid is still empty.
    refresh();
}

void YearHistoryCard::buildTitleRow(QVBoxLayout *column)
{
    Home &home = m_home;
    auto *titleRow = new QHBoxLayout;
    m_title = homeLabel(QString(), LedgerType::title(), TextRole::Primary, false, this);
    m_title->setObjectName(QStringLiteral("yearHistoryTitle"));
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    QPushButton *all = plainButton(QStringLiteral("All transactions"), QString(), uiFont(13, QFont::DemiBold), Surface::Light, this);
    all->setObjectName(QStringLiteral("allTransactionsButton"));
    // The lambda's reference refers to the Home object itself, not to the local name, so it stays
    // valid after this function returns. With Home as the context object, the connection ends if
    // Home is destroyed.
    connect(all, &QPushButton::clicked, &home, [&home] { home.openPanel(QStringLiteral("history")); });
    titleRow->addWidget(all);
    column->addLayout(titleRow);
}

void YearHistoryCard::buildFigures(QVBoxLayout *column)
{
    const QColor green = qColor(palette::green);
    const QColor gold = qColor(palette::gold);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(24);
    figures->addWidget(annualFigure(QStringLiteral("Recorded income"), &m_income, this), 1);
    figures->addWidget(annualFigure(QStringLiteral("Recorded spending"), &m_spending, this), 1);
    figures->addWidget(annualFigure(QStringLiteral("Year + / −"), &m_net, this), 1);
    // annualFigure sets these three pointers, so the names can be given only after the calls
    // above.
    m_income->setObjectName(QStringLiteral("recordedIncome"));
    m_spending->setObjectName(QStringLiteral("recordedSpending"));
    m_net->setObjectName(QStringLiteral("yearNet"));
    column->addLayout(figures);

    auto *legend = new QHBoxLayout;
    legend->setSpacing(14);
    legend->addWidget(legendEntry(QStringLiteral("Money in"), green, this));
    legend->addWidget(legendEntry(QStringLiteral("Money out"), gold, this));
    legend->addStretch(1);
    m_legendYear = homeLabel(QString(), uiFont(11), TextRole::Primary, false, this);
    legend->addWidget(m_legendYear);
    column->addLayout(legend);
}

void YearHistoryCard::buildChart(QVBoxLayout *column)
{
    const QColor green = qColor(palette::green);
    const QColor gold = qColor(palette::gold);
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setBackgroundVisible(false);
    m_chart->setMargins(QMargins(0, 0, 0, 0));
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    auto *series = new QBarSeries;
    series->setName(QStringLiteral("Flow"));
    m_inBars = new QBarSet(QStringLiteral("In"));
    m_inBars->setColor(green);
    // The border takes the fill's colour, as a bar set otherwise draws its outline in a colour of
    // its own.
    m_inBars->setBorderColor(green);
    m_outBars = new QBarSet(QStringLiteral("Out"));
    m_outBars->setColor(gold);
    m_outBars->setBorderColor(gold);
    series->append(m_inBars);
    series->append(m_outBars);
    m_chart->addSeries(series);
    m_months = new QBarCategoryAxis;
    m_months->setLabelsFont(uiFont(10));
    m_pounds = new QValueAxis;
    // Chart label formats go through a Latin-1 printf, so "£" would come out
    // as a replacement character: the axis shows plain numbers.
    m_pounds->setLabelFormat(QStringLiteral("%.0f"));
    m_pounds->setLabelsFont(uiFont(10));
    m_pounds->setGridLineColor(qColor(palette::black, 20 / 255.0));
    m_chart->addAxis(m_months, Qt::AlignBottom);
    m_chart->addAxis(m_pounds, Qt::AlignLeft);
    // A series can be attached only to an axis of the same chart, so addSeries and addAxis have to
    // come first.
    series->attachAxis(m_months);
    series->attachAxis(m_pounds);
    // The view takes ownership of the chart, the chart owns its series and axes, and the series
    // owns its bar sets. The members pointing at them are therefore valid as long as the view
    // lives and must not be deleted separately.
    m_chartView = new QChartView(m_chart, this);
    m_chartView->setObjectName(QStringLiteral("yearChart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setFixedHeight(chartHeight);
    m_chartView->setFrameShape(QFrame::NoFrame);
    clearBackground(m_chartView);
    // A picture with nothing to work by key: the table under it holds the
    // same figures.
    m_chartView->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_chartView);
}

void YearHistoryCard::refresh()
{
    const YearHistory history = yearHistory(m_home.store().snapshot(), m_home.displayedMonth());
    m_title->setText(yearHistoryTitle(history.year));
    m_income->setText(currency(history.income));
    m_spending->setText(currency(history.spending));
    m_net->setText(currency(history.net()));
    m_legendYear->setText(QStringLiteral("All recorded months in ") + history.year);

    QStringList categories;
    QList<qreal> in;
    QList<qreal> out;
    double top = 0;
    // The bars hold one value per recorded month, not twelve: with records only in March and July,
    // both sets get two values and the categories are "03" and "07".
    for (const MonthFlow &month : history.months) {
        categories.append(chartMonthCategory(month.month));
        in.append(chartPounds(month.moneyIn));
        out.append(chartPounds(month.moneyOut));
        // Both series share one axis, so it has to fit the larger of the two. Without any months
        // this stays 0 and chartScale falls back to an axis of 0 to 4.
        top = std::max({top, chartPounds(month.moneyIn), chartPounds(month.moneyOut)});
    }
    // Appending adds to the values already there, so the old ones go first; otherwise the previous
    // refresh's bars would stay in front of the new ones.
    m_inBars->remove(0, m_inBars->count());
    m_outBars->remove(0, m_outBars->count());
    m_inBars->append(in);
    m_outBars->append(out);
    m_months->clear();
    // Bars and categories are matched by position, so this list must keep the order in which the
    // values were appended.
    m_months->append(categories);
    // A category axis left with no categories keeps drawing the labels and
    // grid of its last ones (another year's months), so a year without
    // records hides the axes and leaves an empty chart.
    const bool recorded = !categories.isEmpty();
    m_months->setVisible(recorded);
    m_pounds->setLabelsVisible(recorded);
    const ChartScale scale = chartScale(top);
    m_pounds->setRange(0, scale.top);
    // Ticks stand at both ends of the axis, so four steps need five of them: a top of 200 is
    // marked 0, 50, 100, 150 and 200.
    m_pounds->setTickCount(scale.steps + 1);

    const bool pending = m_home.store().importFeedbackPending();
    std::vector<int> months;
    for (const MonthFlow &month : history.months)
        months.push_back(month.month);
    // Only month numbers are compared, so a changed amount, or another year with the same months,
    // keeps the existing figure widgets. The count check covers the first refresh of a year
    // without records: both lists are then empty and equal, and the heading row would otherwise
    // not be built.
    if (months != m_rowMonths || m_tableGrid->count() == 0)
        rebuildTable(months);
    // By now m_rowFigures has one entry per month, either from the rebuild or because the months
    // did not change, so the same index fits both.
    for (size_t i = 0; i < history.months.size(); ++i) {
        const MonthFlow &month = history.months[i];
        // The order must follow the table's headings: in, out, then the difference.
        const Pence values[3] = {month.moneyIn, month.moneyOut, month.net()};
        for (int c = 0; c < 3; ++c) {
            m_rowFigures[i][c]->setValue(currency(values[c]));
            m_rowFigures[i][c]->setFeedbackPending(pending);
        }
    }
    m_tableRows = int(history.months.size());
}

// Lays the heading in grid row 0, then two grid rows per month, one for the figures and one for
// the divider: the second month sits in row 3 with its divider in row 4. The figures are left
// blank for refresh to fill.
void YearHistoryCard::rebuildTable(const std::vector<int> &months)
{
    // Taking an item out of the layout does not delete its widget, which still belongs to m_table,
    // so widget and item are deleted one by one.
    while (QLayoutItem *item = m_tableGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These pointers refer to figures deleted just above, so they are dropped before new rows are
    // added.
    m_rowFigures.clear();
    m_rowMonths = months;
    const QFont headingFont = uiFont(10, QFont::DemiBold);
    const QStringList headings{QStringLiteral("IN"), QStringLiteral("OUT"), QStringLiteral("+ / −")};
    QLabel *monthHeading = homeLabel(QStringLiteral("MONTH"), headingFont, TextRole::Secondary, false, m_table);
    monthHeading->setContentsMargins(0, 0, 0, 7);
    m_tableGrid->addWidget(monthHeading, 0, 0);
    for (int i = 0; i < headings.size(); ++i) {
        QLabel *heading = homeLabel(headings.at(i), headingFont, TextRole::Secondary, false, m_table);
        heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only the headings have a fixed width. It keeps each figure column at least this wide,
        // and the figures below align to the same right edge.
        heading->setFixedWidth(figureColumnWidth);
        heading->setContentsMargins(0, 0, 0, 7);
        m_tableGrid->addWidget(heading, 0, 2 + i);
    }
    int row = 1;
    for (int month : months) {
        QLabel *name = homeLabel(fullMonthName(month), LedgerType::figure(), TextRole::Body, false, m_table);
        name->setContentsMargins(0, 6, 0, 6);
        m_tableGrid->addWidget(name, row, 0);
        std::array<ImportFigure *, 3> figures{};
        for (int c = 0; c < 3; ++c) {
            figures[c] = detailNumber(m_table);
            m_tableGrid->addWidget(figures[c], row, 2 + c, Qt::AlignRight);
        }
        m_rowFigures.push_back(figures);
        QFrame *divider = ruleLine(qColor(palette::black, 41 / 255.0), m_table);
        divider->setFixedHeight(1);
        // Spans all five columns, the empty stretching one included, so the line runs unbroken
        // under the row.
        m_tableGrid->addWidget(divider, row + 1, 0, 1, 5);
        row += 2;
    }
}
