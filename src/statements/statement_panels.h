#pragma once

// The home screen's factory for the statement panels: "history" and
// "everyday" (the transaction history) and "saved-statements". Any other id
// answers nullptr.

#include "panel_routes.h"

#include <QString>

class PlannerContext;
class QWidget;

QWidget *statementPanel(PlannerContext &context, const QString &id, const PanelRoute &route);
