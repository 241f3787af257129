#include "insight_panel.h"

#include "home.h"
#include "insight_figures.h"
#include "insight_panel_lines.h"
#include "panel_frame.h"
#include "panel_lines_view.h"
#include "store_api.h"

namespace {

using LinesOf = std::vector<PanelLine> (*)(const FundingRecords &);

// The panel's lines, redrawn whenever the Store publishes what they read.
class InsightPanelBody : public PanelLinesView
{
public:
    InsightPanelBody(Home &home, LinesOf lines) : m_home(home), m_lines(lines)
    {
        StoreApi &store = home.store();
        for (auto signal : {&StoreApi::snapshotChanged, &StoreApi::planChanged, &StoreApi::safetyPlansChanged,
                            &StoreApi::priorFundingChanged, &StoreApi::monthChanged})
            connect(&store, signal, this, &InsightPanelBody::refresh);
        refresh();
    }

    void refresh() { setLines(m_lines(homeFundingRecords(m_home))); }

private:
    Home &m_home;
    LinesOf m_lines;
};

} // namespace

QWidget *insightPanel(Home &home, const QString &, const PanelRoute &route)
{
    QString title;
    LinesOf lines = nullptr;
    switch (route.view) {
    case PanelView::MonthFunding:
        title = monthFundingTitle(home.today());
        lines = monthFundingLines;
        break;
    case PanelView::MonthlyGap:
    case PanelView::SelectedDeposit:
        title = monthlyGapTitle(home.displayedMonth());
        lines = monthlyGapLines;
        break;
    case PanelView::WeeklyOutgoings:
        title = weeklyOutgoingsTitle(home.displayedMonth());
        lines = weeklyOutgoingsLines;
        break;
    case PanelView::BillInsights:
        title = billInsightsTitle(home.displayedMonth());
        lines = billInsightsLines;
        break;
    default:
        return nullptr;
    }
    auto *body = new InsightPanelBody(home, lines);
    body->setObjectName(QStringLiteral("insightPanelBody"));
    return new PanelFrame(title, body);
}
