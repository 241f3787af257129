#include "statement_panels.h"

#include "history_panel.h"
#include "home.h"
#include "saved_statements_panel.h"
#include "sheet_host.h"

#include <QDesktopServices>

QWidget *statementPanel(Home &home, const QString &, const PanelRoute &route)
{
    switch (route.view) {
    case PanelView::History: {
        HistoryPanelOptions options;
        options.initialCategory = route.historyCategory;
        options.monthFilter = route.historyMonth;
        return historyPanelSheet(home.store(), options);
    }
    case PanelView::SavedStatements: {
        SavedStatementsActions actions;
        actions.presentSheet = [&home](QWidget *sheet) { home.sheetHost()->present(sheet); };
        actions.openFile = [](const QUrl &file) { QDesktopServices::openUrl(file); };
        return savedStatementsSheet(home.store(), actions);
    }
    default:
        return nullptr;
    }
}
