#pragma once

// Everything the money insights hand the home screen: the header's tiles and
// values, the planner page's cards and the insight panels.

#include "accounts_card.h"
#include "headline_tiles.h"
#include "household_answer_card.h"
#include "insight_figures.h"
#include "insight_panel.h"
#include "savings_card.h"

struct HomeFactories;

// Fills in the header's tiles and values and the planner page's cards; the
// panels are served by insightPanel() among the panel factories.
void addInsightParts(HomeFactories &parts);
