/*
 * Checks how a panel id turns into a route: which view to show, whether a click outside closes it,
 * and the arguments that view needs. The table covers the view and the click rule, and the test
 * after it covers the guide tab, the history filter and the collection kind. Several ids can lead
 * to one view and differ only in those arguments.
 */
#include "panel_routes.h"

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

struct RouteCase {
    const char *name;
    QString id;
    PanelView view;
    // Whether a click outside the panel dismisses it.
    bool closesOutside;
};

// Names the failing case in GoogleTest's output instead of dumping the struct's bytes.
void PrintTo(const RouteCase &c, std::ostream *out) { *out << c.name; }

class PanelRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PanelRoutes, MapIdToViewAndOutsideClickRule)
{
    // Every row passes the same month, since neither the view nor the click rule is expected to
    // vary with it.
    const PanelRoute route = panelRoute(GetParam().id, QStringLiteral("2026-07"));
    EXPECT_EQ(route.view, GetParam().view);
    EXPECT_EQ(route.closesOnOutsideClick, GetParam().closesOutside);
}

// The rows that close on an outside click are the example preview, the help and the three ids of
// the home guide; the others stay open. An id without a route gives PanelView::None and does not
// close on an outside click, and matching is case sensitive, so "Help" is unknown although "help"
// is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelRoutes,
    ::testing::Values(RouteCase{"ExamplePreview", QStringLiteral("example-preview"), PanelView::ExamplePreview, true},
                      RouteCase{"Help", QStringLiteral("help"), PanelView::Help, true},
                      RouteCase{"HomeGuide", QStringLiteral("home-guide"), PanelView::HomeGuide, true},
                      RouteCase{"BeforePayday", QStringLiteral("before-payday"), PanelView::HomeGuide, true},
                      RouteCase{"HomeChecklist", QStringLiteral("home-checklist"), PanelView::HomeGuide, true},
                      RouteCase{"Forecast", QStringLiteral("forecast"), PanelView::Forecast, false},
                      RouteCase{"SavedStatements", QStringLiteral("saved-statements"), PanelView::SavedStatements, false},
                      RouteCase{"Everyday", QStringLiteral("everyday"), PanelView::History, false},
                      RouteCase{"History", QStringLiteral("history"), PanelView::History, false},
                      RouteCase{"BillInsights", QStringLiteral("bill-insights"), PanelView::BillInsights, false},
                      RouteCase{"MonthlyGap", QStringLiteral("monthly-gap"), PanelView::MonthlyGap, false},
                      RouteCase{"WeeklyOutgoings", QStringLiteral("weekly-outgoings"), PanelView::WeeklyOutgoings, false},
                      RouteCase{"SelectedDeposit", QStringLiteral("selected-deposit"), PanelView::SelectedDeposit, false},
                      RouteCase{"MonthFunding", QStringLiteral("month-funding"), PanelView::MonthFunding, false},
                      RouteCase{"Year", QStringLiteral("year"), PanelView::MonthChooser, false},
                      RouteCase{"Tools", QStringLiteral("tools"), PanelView::Collection, false},
                      RouteCase{"Coverage", QStringLiteral("coverage"), PanelView::Coverage, false},
                      RouteCase{"Unknown", QStringLiteral("savings"), PanelView::None, false},
                      RouteCase{"CaseMatters", QStringLiteral("Help"), PanelView::None, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PanelRoutes, ArgumentsOfGuideHistoryAndCollections)
{
    EXPECT_EQ(panelRoute(QStringLiteral("before-payday"), QString()).guideTab, QStringLiteral("spend"));
    EXPECT_EQ(panelRoute(QStringLiteral("home-checklist"), QString()).guideTab, QStringLiteral("checklist"));
    // The plain guide id asks for no particular tab.
    EXPECT_TRUE(panelRoute(QStringLiteral("home-guide"), QString()).guideTab.isEmpty());

    const PanelRoute everyday = panelRoute(QStringLiteral("everyday"), QStringLiteral("2026-09"));
    // Both ids open the history view, but this one narrows it to one category and to the month
    // passed in.
    EXPECT_EQ(everyday.historyCategory, QStringLiteral("Everyday & one-off"));
    EXPECT_EQ(everyday.historyMonth, QStringLiteral("2026-09"));

    const PanelRoute history = panelRoute(QStringLiteral("history"), QStringLiteral("2026-09"));
    EXPECT_EQ(history.historyCategory, QStringLiteral("All"));
    // The full history ignores the month passed in: an unset value means no month filter.
    EXPECT_FALSE(history.historyMonth.has_value());

    // The id itself is handed on as the kind of collection to show.
    EXPECT_EQ(panelRoute(QStringLiteral("reserves"), QString()).collectionKind, QStringLiteral("reserves"));
    // Adding or removing a routed id changes this count, so it has to be updated along with the
    // routes.
    EXPECT_EQ(routedPanelIds().size(), 19u);
}

} // namespace
