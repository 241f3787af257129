#pragma once

// The home screen's factory for the statement panels: "history" and
// "everyday" (the transaction history) and "saved-statements". Any other id
// answers nullptr.

#include "panel_routes.h"

#include <QString>

class Home;
class QWidget;

QWidget *statementPanel(Home &home, const QString &id, const PanelRoute &route);
