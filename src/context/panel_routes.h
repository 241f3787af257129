#pragma once

// Which view each panel id opens, with what it is given, and whether a click
// outside the panel's sheet closes it. Ids are compared exactly, in table
// order; an id that matches none opens no panel.

#include <QString>

#include <optional>
#include <vector>

enum class PanelView {
    ExamplePreview,
    Help,
    HomeGuide,
    Forecast,
    SavedStatements,
    History,
    BillInsights,
    MonthlyGap,
    WeeklyOutgoings,
    SelectedDeposit,
    MonthFunding,
    MonthChooser,
    Collection,
    Coverage,
    // No panel has that id.
    None,
};

struct PanelRoute {
    PanelView view = PanelView::None;
    // HomeGuide: the tab to open on, empty for the guide's default tab.
    QString guideTab;
    // History: the initial category ("All" when not given) and the month the
    // list is limited to.
    QString historyCategory = QStringLiteral("All");
    std::optional<QString> historyMonth;
    // Collection: the kind ("accounts", "reserves" or "tools").
    QString collectionKind;
    bool closesOnOutsideClick = false;
};

// `displayedMonthKey` is read once, when the panel is built: the everyday
// history stays on the month shown at that moment.
PanelRoute panelRoute(const QString &id, const QString &displayedMonthKey);

// The ids with a route of their own, in the order they are compared.
const std::vector<QString> &routedPanelIds();
