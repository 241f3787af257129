/*
 * Looks up a panel id in one fixed table and fills in what its view needs to open. The matching
 * row gives the view and the outside-click rule; some ids then add a tab, a category and month, or
 * a kind. The list of routed ids is drawn from the same table, so it follows any row added or
 * removed.
 */
#include "panel_routes.h"

namespace {

// The order of the fields matters, as the table fills them by position.
struct RouteRow {
    QString id;
    PanelView view;
    bool closesOnOutsideClick;
};

// The four panels without a frame of their own close on a click outside;
// every other panel leaves that to its own frame.
const std::vector<RouteRow> &routeTable()
{
    static const std::vector<RouteRow> table{
        {QStringLiteral("example-preview"), PanelView::ExamplePreview, true},
        {QStringLiteral("help"), PanelView::Help, true},
        {QStringLiteral("home-guide"), PanelView::HomeGuide, true},
        {QStringLiteral("before-payday"), PanelView::HomeGuide, true},
        {QStringLiteral("home-checklist"), PanelView::HomeGuide, true},
        {QStringLiteral("forecast"), PanelView::Forecast, false},
        {QStringLiteral("saved-statements"), PanelView::SavedStatements, false},
        {QStringLiteral("everyday"), PanelView::History, false},
        {QStringLiteral("history"), PanelView::History, false},
        {QStringLiteral("bill-insights"), PanelView::BillInsights, false},
        {QStringLiteral("monthly-gap"), PanelView::MonthlyGap, false},
        {QStringLiteral("weekly-outgoings"), PanelView::WeeklyOutgoings, false},
        {QStringLiteral("selected-deposit"), PanelView::SelectedDeposit, false},
        {QStringLiteral("month-funding"), PanelView::MonthFunding, false},
        {QStringLiteral("year"), PanelView::MonthChooser, false},
        {QStringLiteral("accounts"), PanelView::Collection, false},
        {QStringLiteral("reserves"), PanelView::Collection, false},
        {QStringLiteral("tools"), PanelView::Collection, false},
        {QStringLiteral("coverage"), PanelView::Coverage, false},
    };
    return table;
}

} // namespace

PanelRoute panelRoute(const QString &id, const QString &displayedMonthKey)
{
    // Starts as the answer for an unknown id: view None, category "All", no month and no closing
    // on an outside click.
    PanelRoute route;
    for (const RouteRow &row : routeTable()) {
        if (row.id != id)
            continue;
        route.view = row.view;
        route.closesOnOutsideClick = row.closesOnOutsideClick;
        // "home-guide" shares this view but sets no tab, which leaves the guide's default.
        if (id == u"before-payday")
            route.guideTab = QStringLiteral("spend");
        if (id == u"home-checklist")
            route.guideTab = QStringLiteral("checklist");
        // "history" opens the same view with category "All" and no month limit.
        if (id == u"everyday") {
            route.historyCategory = QStringLiteral("Everyday & one-off");
            route.historyMonth = displayedMonthKey;
        }
        // The id itself is the kind, so renaming a Collection row also changes what the view is
        // told.
        if (row.view == PanelView::Collection)
            route.collectionKind = id;
        return route;
    }
    return route;
}

const std::vector<QString> &routedPanelIds()
{
    // Copied from the table once, on the first call; the returned reference stays good for later
    // calls.
    static const std::vector<QString> ids = [] {
        std::vector<QString> list;
        for (const RouteRow &row : routeTable())
            list.push_back(row.id);
        return list;
    }();
    return ids;
}
