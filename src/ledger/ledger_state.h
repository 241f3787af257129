#pragma once

// What the ledger keeps beyond one card: the open row, the filter, a drag
// under way, the user's bill order, the preferences and the saves of moved
// bills. The planner page builds a new card for every page change, so the
// factory of the cards holds this and hands it to each card it makes.

#include "ledger_moves.h"
#include "ledger_preferences.h"

#include <QList>
#include <QString>

#include <optional>

class QSettings;

class LedgerState {
public:
    // The user's bill order starts as stored in `settings`.
    explicit LedgerState(QSettings &settings);

    LedgerPreferences preferences;
    LedgerMoves moves;

    std::optional<qint64> draggingBill;
    std::optional<QString> dropCategory;
    QList<qint64> manualBillOrder;
    std::optional<qint64> expandedBill;
    QString billFilter = QStringLiteral("All bills");
};
