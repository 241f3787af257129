#pragma once

// The bills coverage panel's rules as plain functions: which balances are
// typed by hand, what a save of balances sends, how a new savings pot is
// made, and the panel's lines.

#include "app_error.h"
#include "palette.h"
#include "records.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// What the user typed and chose, by account id; nothing here until a field
// or picker is touched.
struct BalanceDrafts {
    QMap<qint64, QString> balances;
    QMap<qint64, QString> names;
    QMap<qint64, qint64> purposes;
};

// A balance kept by the engine from imported statements: shown, never edited
// or sent.
bool readOnlyBalance(const Item &account);
bool isPot(const Item &account);
// "Calculated through <date>" for a balance from statements, else
// "Updated <date>"; "date not set" stands in for a missing date.
QString balanceDateLine(const Item &account);
// A pot's name field: what was typed, else its title without "Savings ".
QString potNameText(const Item &pot, const BalanceDrafts &drafts);
// A balance field: what was typed, else the stored balance as "%.2f".
QString balanceText(const Item &account, const BalanceDrafts &drafts);

// The copies of the accounts to save, in order, or the first problem found;
// nothing is sent when any account fails. `confirm` re-dates that account
// even when its balance is unchanged. A stored name is kept as it is unless
// the user typed a new one, so a nameless account never gets "Untitled"
// written into it.
std::variant<std::vector<Item>, AppError> planBalanceSaves(const std::vector<Item> &accounts,
                                                           const BalanceDrafts &drafts,
                                                           std::optional<qint64> confirm, QDate today);

// The new pot from the add form, or "Enter a pot name and a balance of zero
// or more." (or the amount's own message).
std::variant<Item, AppError> newPotRecord(const QString &name, const QString &amount, qint64 purpose, QDate today);

struct ToneText {
    QString text;
    PaletteColour tone;
};
// The status line: the failure in `coral`, else the last success, else the hint.
ToneText coverageStatus(const QString &issue, const QString &saved);
// "Next 30 days · extra beyond pots: " with the amount, "+" when incomplete;
// `coral` only for an amount above zero.
ToneText extraBeyondPots(std::optional<Pence> amount, bool incomplete);
// "Have the funds available before <due>.", empty without a date.
QString fundsDueLine(const std::optional<QString> &due);
