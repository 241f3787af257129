#pragma once

// The five insight panels in the common panel frame: month-end funding,
// monthly gap (also the selected-month deposit), weekly outgoings and bill
// insights. Each follows the Store while it is open.

#include "panel_routes.h"

#include <QString>

class PlannerContext;
class QWidget;

// The panel for one of those ids; nullptr for any other.
QWidget *insightPanel(PlannerContext &context, const QString &id, const PanelRoute &route);
