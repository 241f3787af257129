#pragma once

// Which records hold the household's bank money and what is kept back from
// it. Every rule takes the records it reads; nothing here reads the clock.

#include "records.h"

#include <QDate>

#include <optional>
#include <vector>

// Kind "account" without `funding_bill`: a pot reserved for a bill is never
// bank money.
bool isBankAccount(const Item &item);
// A bill whose `payment_account` is absent, "Unknown" or "Bills account" is
// paid from the primary account.
bool fundsFromPrimary(const Item &item);
// Among current bank accounts by ascending id: the first marked primary, else
// the only one, else none. Gives an index into `items`.
std::optional<std::size_t> primaryAccountIndex(const std::vector<Item> &items);
// The settings buffer plus every current allocation: money the household
// keeps back from spending.
Pence keptBack(const std::vector<Item> &items);
// A balance is stale once its date is more than a week before today.
inline constexpr int staleAfterDays = 7;
bool isStale(const QDate &balanceDate, const QDate &today);
