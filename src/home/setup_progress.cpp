/*
 * Turns what is known of the user's records into flags for the three setup steps, and those flags
 * into texts and card data. setupProgress works out each flag once, and setupSteps reads them
 * without judging the records again. The status line needs nothing but the canFinish flag.
 */
#include "setup_progress.h"

// An empty primaryAccount is allowed: it is tested before its fields are read, and leaves the bank
// step open.
SetupProgress setupProgress(const std::optional<Item> &primaryAccount, bool hasIncome, bool hasBills,
                            bool noRegularIncome)
{
    SetupProgress progress;
    // Only the presence of both fields counts: a balance of zero or below
    // with its date is a finished step.
    progress.bankDone = primaryAccount && primaryAccount->balance && primaryAccount->balance_date;
    progress.hasIncome = hasIncome;
    progress.hasBills = hasBills;
    // Ticking that there is no income completes step 2 but leaves hasIncome false, so its card is
    // complete while the detail still asks who pays the user.
    progress.incomeDone = hasIncome || noRegularIncome;
    // Must come after the flags above, which it combines. Bills have no opt-out like the one for
    // income.
    progress.canFinish = progress.bankDone && progress.hasBills && progress.incomeDone;
    return progress;
}

QString setupStatusLine(bool canFinish)
{
    return canFinish ? QStringLiteral("Your starting figures are ready. You can keep adding bills later.")
                     : QStringLiteral("Save your bank balance and at least one bill. Add regular income, or tick that you have none.");
}

std::array<SetupStep, 3> setupSteps(const SetupProgress &progress)
{
    return {
        SetupStep{1, QStringLiteral("Add bank account"),
                  progress.bankDone ? QStringLiteral("Bank balance saved") : QStringLiteral("Bank name and current balance"),
                  QStringLiteral("building.columns.fill"), palette::gold, progress.bankDone,
                  SetupAction::EditPrimaryAccount},
        SetupStep{2, QStringLiteral("Add regular income"),
                  progress.hasIncome ? QStringLiteral("Income saved · add more") : QStringLiteral("Who pays you, and how much?"),
                  QStringLiteral("sterlingsign.circle.fill"), PaletteColour{0.35, 0.65, 0.57, 1.0}, progress.incomeDone,
                  SetupAction::NewIncome},
        SetupStep{3, QStringLiteral("Add your bills"),
                  progress.hasBills ? QStringLiteral("Bills saved · add more") : QStringLiteral("Provider, amount and payment date"),
                  QStringLiteral("calendar.badge.clock"), PaletteColour{0.42, 0.57, 0.76, 1.0}, progress.hasBills,
                  SetupAction::NewBill},
    };
}

Item newSetupItem(const QString &kind)
{
    Item item;
    item.kind = kind;
    item.name = QString();
    item.active = true;
    item.frequency = QStringLiteral("monthly");
    return item;
}
