#pragma once

// The marks that dress one ledger row: its icon and accent, the day tile and
// due text, the next-due mark of its category, the payment-status chip, the
// subtitle and the text read out for it. Pure functions; today and the
// shortfalls are arguments.

#include "palette.h"
#include "records.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

// Bill id to the projected shortfall in pence; covered bills have no entry.
using Shortfalls = QHash<qint64, Pence>;

// A symbol chosen from words in the lower-cased name (first match wins, so
// "Credit Card" is a car and "Parent Loan" a house).
QString billSymbol(const QString &name);
// The colour that goes with a row's symbol, whoever chose it.
PaletteColour symbolAccent(const QString &symbol);

// The day of the first listed date: its last two characters as a number,
// 0 when they are not one; absent without dates.
std::optional<int> firstDay(const PlanRow &row);

// "5 March", "5 March +2" with two more dates, the first date unchanged when
// it is not a date, "Date not set" without dates.
QString dueLabel(const PlanRow &row);

// The next unpaid due date (not before today) among the bills of the row's
// category in the displayed plan, given only to an unpaid row that falls due
// then. Only in the current month (`periodRelation` 0).
std::optional<QString> nextCategoryDate(const PlanRow &row, const MonthPlan *plan, const Snapshot *snapshot,
                                        QDate today, int periodRelation);

enum class StatusGroup { Shortfall, Settled, Waiting, Other };

struct StatusChip {
    QString text;
    StatusGroup group = StatusGroup::Other;
    bool tick = false; // a paid bill
};

// "Insufficient funds" whenever the bill has a shortfall, else the row's
// payment status.
StatusChip statusChip(const PlanRow &row, const Snapshot *snapshot, const Shortfalls &shortfalls, QDate today);

// The month's payment note of the record, else the paying account.
QString rowSubtitle(const Item *record, const QString &monthKey);

// Whether the subtitle is in the quiet colour: only for bills paid from the
// bills account.
bool quietSubtitle(const Item *record);

// What a screen reader says for the row.
QString rowAccessibleName(const PlanRow &row, const Item *record, const QString &monthKey, const QString &status,
                          std::optional<Pence> shortfall);

// The tooltip of the warning mark of a row with a shortfall.
QString shortfallHelp(Pence shortfall);
