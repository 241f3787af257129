#pragma once

// The keys of the stored preferences, as stored files already hold them. Each
// describes one household, so all of them live in its data folder
// (household_settings.h).

#include <QString>
#include <QStringList>

namespace preference {
// The home screen's.
inline const QString noRegularIncome = QStringLiteral("noRegularIncome");
inline const QString setupComplete = QStringLiteral("setupComplete");
inline const QString statementFolder = QStringLiteral("statementFolder");
// The ledger's.
inline const QString ledgerDetailed = QStringLiteral("ledgerDetailed");
inline const QString billSortMode = QStringLiteral("billSortMode");
inline const QString billDisplayOrder = QStringLiteral("billDisplayOrder");

inline const QStringList householdKeys = {noRegularIncome, setupComplete,  statementFolder,
                                          ledgerDetailed,  billSortMode,   billDisplayOrder};
} // namespace preference
