#pragma once

// Every view's factories handed to the home screen, as the entry hands them:
// the entry editor, the insight tiles and cards, the ledger and each side
// panel. A binary that includes it links every view library.

#include "example_preview.h"
#include "home_factories.h"
#include "home_guide.h"
#include "insight_factories.h"
#include "item_editor_sheet.h"
#include "ledger_card.h"
#include "ledger_state.h"
#include "planning_panels.h"
#include "statement_panels.h"

#include <QSettings>

#include <memory>

inline void addViewParts(HomeFactories &parts, QSettings &settings)
{
    parts.editor = itemEditorSheet;
    addInsightParts(parts);
    parts.billCard = ledgerBillCards(std::make_shared<LedgerState>(settings));
    parts.panel = [](PlannerContext &context, const QString &id, const PanelRoute &route) -> QWidget * {
        for (const auto make : {&insightPanel, &statementPanel, &planningPanel, &guidePanel, &examplePanel}) {
            if (QWidget *panel = make(context, id, route))
                return panel;
        }
        return nullptr;
    };
}
