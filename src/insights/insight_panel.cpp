/*
 * Picks a title and a line-building function for the route's view and wraps them in a framed body.
 * The body keeps the function pointer and calls it with fresh funding records at each store
 * signal, so the lines are replaced as a whole while the panel is open.
 */
#include "insight_panel.h"

#include "planner_context.h"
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
    // The context is kept by reference and has to outlive the panel.
    InsightPanelBody(PlannerContext &context, LinesOf lines) : m_context(context), m_lines(lines)
    {
        StoreApi &store = context.store();
        for (auto signal : {&StoreApi::snapshotChanged, &StoreApi::planChanged, &StoreApi::safetyPlansChanged,
                            &StoreApi::priorFundingChanged, &StoreApi::monthChanged})
            connect(&store, signal, this, &InsightPanelBody::refresh);
        refresh();
    }

    void refresh() { setLines(m_lines(homeFundingRecords(m_context))); }

private:
    PlannerContext &m_context;
    LinesOf m_lines;
};

} // namespace

// The id is left unnamed because the choice rests on the route's view alone.
QWidget *insightPanel(PlannerContext &context, const QString &, const PanelRoute &route)
{
    QString title;
    LinesOf lines = nullptr;
    switch (route.view) {
    case PanelView::MonthFunding:
        title = monthFundingTitle(context.today());
        lines = monthFundingLines;
        break;
    case PanelView::MonthlyGap:
    case PanelView::SelectedDeposit:
        title = monthlyGapTitle(context.displayedMonth());
        lines = monthlyGapLines;
        break;
    case PanelView::WeeklyOutgoings:
        title = weeklyOutgoingsTitle(context.displayedMonth());
        lines = weeklyOutgoingsLines;
        break;
    case PanelView::BillInsights:
        title = billInsightsTitle(context.displayedMonth());
        lines = billInsightsLines;
        break;
    // Leaves before a body is made, so a body is not created with a null line function, which
    // refresh() would call at once.
    default:
        return nullptr;
    }
    auto *body = new InsightPanelBody(context, lines);
    body->setObjectName(QStringLiteral("insightPanelBody"));
    return new PanelFrame(title, body);
}
