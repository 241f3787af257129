/*
 * Turns a route into the matching panel and wires it to the store and the planner context. Panels
 * receive callbacks instead of fixed values where the answer can change while they are open. Those
 * callbacks hold the context by pointer and the store by reference, so both must outlive the
 * panels.
 */
#include "planning_panels.h"

#include "collection_panel.h"
#include "coverage_panel.h"
#include "dates.h"
#include "forecast_panel.h"
#include "planner_context.h"
#include "month_chooser.h"
#include "panel_frame.h"
#include "sheet_targets.h"
#include "store_api.h"

QDate panelToday(const StoreApi &store, QDate deviceToday)
{
    if (store.snapshot()) {
        // A snapshot whose date cannot be parsed falls through to the device's date, just as a
        // missing snapshot does.
        if (const std::optional<QDate> date = dateFromIso(store.snapshot()->today))
            return *date;
    }
    return deviceToday;
}

QWidget *planningPanel(PlannerContext &context, const QString &, const PanelRoute &route)
{
    StoreApi &store = context.store();
    PlannerContext *owner = &context;
    // Evaluated at each call, so a snapshot arriving later changes the date the panel sees.
    auto today = [owner, &store] { return panelToday(store, owner->today()); };
    switch (route.view) {
    case PanelView::Collection:
        return CollectionPanel::framed(store, route.collectionKind,
                                       [owner](const Item &record) { owner->openEditor(EditTarget{record}); }, today);
    case PanelView::Forecast:
        return new PanelFrame(QStringLiteral("A look ahead"),
                              new ForecastPanel(store, [owner] { return owner->today(); }));
    case PanelView::MonthChooser:
        return new PanelFrame(QStringLiteral("Choose your month"), new MonthChooser(store, context.today()));
    case PanelView::Coverage: {
        auto figures = [owner, &store] {
            // Everything is read afresh on each call, including whether the displayed month is the
            // present one, so the figures follow a month change.
            return coverageFigures(store.items(QStringLiteral("account")), store.safetyPlans(),
                                   owner->displayedMonth() == owner->presentMonth(), panelToday(store, owner->today()));
        };
        return CoveragePanel::framed(store, figures, today);
    }
    default:
        break;
    }
    return nullptr;
}
