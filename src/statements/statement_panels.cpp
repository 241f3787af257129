/*
 * Builds the sheet for a panel route, choosing by the route's view alone; a view with no sheet
 * here gives nullptr.
 */
#include "statement_panels.h"

#include "history_panel.h"
#include "planner_context.h"
#include "saved_statements_panel.h"
#include "sheet_host.h"

#include <QDesktopServices>

QWidget *statementPanel(PlannerContext &context, const QString &, const PanelRoute &route)
{
    switch (route.view) {
    case PanelView::History: {
        HistoryPanelOptions options;
        options.initialCategory = route.historyCategory;
        options.monthFilter = route.historyMonth;
        return historyPanelSheet(context.store(), options);
    }
    case PanelView::SavedStatements: {
        SavedStatementsActions actions;
        // Holds the context by reference and runs on a later click, so the context must outlive
        // the panel.
        actions.presentSheet = [&context](QWidget *sheet) { context.presentSheet(sheet); };
        actions.openFile = [](const QUrl &file) { QDesktopServices::openUrl(file); };
        return savedStatementsSheet(context.store(), actions);
    }
    default:
        return nullptr;
    }
}
