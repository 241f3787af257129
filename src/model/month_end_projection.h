#pragma once

// The Bills account walked payment by payment: from its balance to the end of
// the current calendar month, and through a later month from the money carried
// into it. The application's header and panels show these figures and the
// engine's household answer is worked out from them, so both programs share
// this one rule and the card and the header cannot disagree.

#include "records.h"

#include <QDate>
#include <QString>

#include <optional>
#include <span>
#include <vector>

// The Bills account from today to the end of the current month.
struct MonthEndProjection {
    Pence bills = 0;             // Bills-account bills still to pay
    std::optional<Pence> amount; // the balance expected at month end
    bool incomplete = false;     // the figures rest on incomplete data: "*"
    Pence income = 0;            // income still to come this month
    std::optional<Pence> add;    // money to add so the balance never goes below zero
    std::optional<QString> by;   // the first day the balance would be below zero
};

// One payment of the Bills account on a "yyyy-MM-dd" date: a bill negative,
// income positive.
struct CountedPayment {
    QString date;
    Pence value = 0;
};

// The payments taken in date order, every bill of a day before any income
// that day and the largest bill first, from `opening`.
struct PaymentWalk {
    Pence closing = 0;
    Pence lowest = 0;          // the opening itself included
    std::optional<QString> by; // the first payment after which the balance is below zero
};

PaymentWalk walkPayments(Pence opening, std::vector<CountedPayment> payments);

// The payments the projection walks over one month's rows: the Bills-account
// bills still unpaid on or before the month's end (one from an earlier day
// falls due today, one without dates counts its whole `left` today) and the
// income still to come from today, dated and signed; `incomplete` when a row
// leaves them an estimate. The engine's cash forecast counts the current
// month with these, so its month-end point is the projection's figure.
struct MonthEndPayments {
    std::vector<CountedPayment> payments;
    bool incomplete = false;
};
MonthEndPayments monthEndPayments(std::span<const PlanRow> rows, std::span<const Item> records, QDate today);

// The current month whatever month is displayed: of `plans` only those of
// today's month are read. `records` are the items a row's record is looked up
// in, `currentBills` the bill records not deleted. Without a Bills-account
// balance the projection has no figures (amount and add absent, incomplete).
MonthEndProjection monthEndProjection(const Item *billsAccount, std::span<const Item> currentBills,
                                      std::span<const MonthPlan> plans, std::span<const Item> records, QDate today);

// A later month's Bills-account money as the carry-over into it counts it:
// what is still to pay on the bills paid from the Bills account, and what is
// still to come of the income, whichever account it is paid into.
struct LaterMonthMoney {
    Pence bills = 0;
    Pence income = 0;
    bool unplanned = false;               // a Bills-account bill without a planned amount
    std::vector<CountedPayment> payments; // the same money, dated
};

// `month` is the first day of the month the rows belong to: a bill without
// dates falls on it, income without dates on the month's last day.
LaterMonthMoney laterMonthMoney(std::span<const PlanRow> rows, std::span<const Item> records, QDate month);
