#pragma once

// The planning panels the home screen opens by route: the collections
// ("accounts", "reserves" and "tools"), the cash forecast, the month chooser
// and the bills coverage. Any other view is left to the other views: the
// answer is nullptr.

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
