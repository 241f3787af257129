#pragma once

// The planning panels the home screen opens by id: "accounts", "reserves" and
// "tools" (the collections), "forecast" (the cash forecast), "year" (the
// month chooser) and "coverage" (the bills coverage). Any other id is left to
// the other views: the answer is nullptr.

#include "panel_routes.h"

#include <QDate>
#include <QString>

class PlannerContext;
class QWidget;
class StoreApi;

QWidget *planningPanel(PlannerContext &context, const QString &id, const PanelRoute &route);

// Today for the panels: the engine's date from the last snapshot, so panels
// agree with the figures it computed; `deviceToday` before the first one.
QDate panelToday(const StoreApi &store, QDate deviceToday);
