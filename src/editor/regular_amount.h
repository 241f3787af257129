#pragma once

// A monthly bill's or income's amount month by month as the engine plans it:
// the month's own amount, else the regular amount, or the announced new
// price for a payment on or after the day it starts. And the change of the
// regular amount from one month on that leaves every earlier month planned
// as it was.

#include "records.h"

#include <QDate>
#include <QString>

#include <optional>

// The day of `month` ("yyyy-MM") a monthly record is paid on: its day, else
// its first payment's day, moved back to the month's last day; none outside
// its first and last payment dates, or without a day to go by.
std::optional<QDate> monthlyPaymentDate(const Item &item, const QString &month);

// The amount planned for `month` when it has no own amount: for a monthly
// record, the new price when the month's payment falls on or after the day
// it starts; else the regular amount.
std::optional<Pence> regularAmountIn(const Item &item, const QString &month);

// The amount planned for `month`: its own amount, else the regular one.
std::optional<Pence> plannedAmountIn(const Item &item, const QString &month);

// Writes into `record` (built from `item`) a regular amount of `amount` from
// `month` on, keeping what each earlier month was planned at. Where the
// regular amount already applies it changes nothing; otherwise the new
// amount is stored as the announced new price from the first of `month`,
// and earlier months the old announced price covered keep it as their own
// amount. An announced price that starts after `month` stays, and the months
// up to it take the new amount as their own. A record without a regular
// amount or without a payment day simply takes the new amount.
void setRegularAmountFrom(Item &record, const Item &item, const QString &month, Pence amount);
