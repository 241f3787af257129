/*
 * Works out a savings bar's fill and prepares blank records for the editor.
 */
#include "planner_cards.h"

#include "dates.h"

#include <algorithm>

double savingsProgress(std::optional<Pence> paid, std::optional<Pence> target)
{
    // At least one penny, so the division never meets zero: 50 of 200 gives 0.25, and 250 of 200
    // is capped at 1.
    const double total = double(std::max<Pence>(1, target.value_or(1)));
    return std::clamp(double(paid.value_or(0)) / total, 0.0, 1.0);
}

Item newBankAccount(QDate today)
{
    Item item;
    item.kind = QStringLiteral("account");
    item.name = QString(QLatin1String(""));
    item.active = true;
    item.balance_date = iso(today);
    return item;
}

Item newSavingsGoal()
{
    Item item;
    item.kind = QStringLiteral("goal");
    item.name = QString(QLatin1String(""));
    item.active = true;
    return item;
}
