#pragma once

// The fictional household of the example preview: ten fixed bills, one
// monthly income of £1,500 and a walk over October to December 2026 that
// carries each month's closing balance into the next. Nothing here touches
// the user's records; every figure is worked out again when asked for.

#include "records.h"

#include <QString>

#include <optional>
#include <vector>

struct ExampleBill {
    QString id; // the name shown; unique in the list
    qint64 day = 1;
    Pence amount = 0;
    QString symbol;

    // "Bank transfer", "Card" or "Direct Debit".
    QString method() const;
    // "Subscriptions & leisure", "Other" or "Household".
    QString category() const;
};

// The ten bills in their fixed order, which is not by day: the walk and the
// ledger follow it.
const std::vector<ExampleBill> &exampleBills();

struct ExampleMonthPlan {
    Pence opening = 0;
    std::vector<ExampleBill> bills;
    Pence closing = 0;
    // How far the running balance dips below zero at its lowest; never below 0.
    Pence shortfall = 0;
    // The day of the first bill after which the balance is below zero.
    std::optional<qint64> by;
    // The running balance just after each of `bills`, in the same order.
    std::vector<Pence> balances;
};

inline constexpr int exampleMonthCount = 3;
inline constexpr Pence exampleIncome = 150000;

// Month 0 is October 2026, 1 November, 2 December.
ExampleMonthPlan examplePlan(int month);

// The figures of one displayed month of the preview.
class ExampleMonth {
public:
    explicit ExampleMonth(int month);

    int index() const { return m_month; }
    const ExampleMonthPlan &plan() const { return m_plan; }

    // What was recorded as paid for the bill this month: every October bill,
    // the November bills due on days 1 to 5, no December bill.
    Pence recorded(const ExampleBill &bill) const;
    Pence paid() const;
    Pence total() const;
    // The unpaid bills of the month by payment day.
    std::vector<ExampleBill> remainingBills() const;
    Pence bankBalance() const;
    QString dateLabel() const;
    QString monthName() const;
    // The overall balance left on the annual bill and the old energy balance.
    std::optional<Pence> overall(const ExampleBill &bill) const;
    bool isAtRisk(const ExampleBill &bill) const;
    // How far below zero the balance is just after a bill at risk is paid;
    // absent for a bill not at risk.
    std::optional<Pence> shortfall(const ExampleBill &bill) const;

private:
    int m_month;
    ExampleMonthPlan m_plan;
};
