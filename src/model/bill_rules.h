#pragma once

// The shared judgements of a bill that several views must agree on: its
// category, whether it is a subscription, which account pays it, the
// payment-status word of a plan row and the row's dated payments. All are
// pure functions of the records they are given; "today" is an argument.

#include "records.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// In display order; the ledger groups by it and the editor offers it.
const QStringList &billCategories();

// The stored category when it is spelled exactly as one of billCategories(),
// else the first keyword group found anywhere in the lower-cased title.
QString categoryFor(const Item &item);

// The subscription flag when set, else the title's keywords.
bool subscriptionService(const Item *item);

// Whether the bill is paid from the bills account (also when nobody said).
bool fundsFromPrimary(const Item *item);

// "Bills account · Direct Debit" style text naming the account and method.
QString paymentSource(const Item *item);

// The payment-status word of a plan row ("Paid", "Upcoming", "Needs
// statement", ...). Today is the snapshot's `today`; without a snapshot it is
// `todayWithoutSnapshot`.
QString rowPaymentStatus(const PlanRow &row, const Snapshot *snapshot, QDate todayWithoutSnapshot);

// The first snapshot item whose id is the row's, deleted ones included.
const Item *itemForRow(const PlanRow &row, const Snapshot *snapshot);
// The same among `items`.
const Item *itemForRow(const PlanRow &row, std::span<const Item> items);

struct ScheduledPayment {
    QString date;
    Pence amount = 0;

    friend bool operator==(const ScheduledPayment &, const ScheduledPayment &) = default;
};

// The row's payments in date order. With `unpaid` each amount is what is still
// to pay on that date (what was paid is taken off the earliest dates first);
// without it, the full schedule.
std::vector<ScheduledPayment> rowSchedule(const PlanRow &row, bool unpaid = true);
