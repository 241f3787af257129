/*
 * Formats the answer's amounts and copies its reasons in one pass, filling the figure even when
 * the answer isn't ready, so callers must check ready before showing it.
 */
#include "payday_answer.h"

#include "dates.h"
#include "money.h"

PaydayView paydayView(const BeforePaydayResult &answer)
{
    PaydayView view;
    if (answer.next_date) {
        view.until = QStringLiteral("Until ") + displayRecordDate(answer.next_date) + QStringLiteral(" · ")
            + answer.payer.value_or(QStringLiteral("Next income"));
    }
    view.ready = answer.ready;
    // A missing, zero or negative shortfall counts as none and the figure shows the safe amount
    // instead.
    view.shortfall = answer.shortfall.value_or(0) > 0;
    if (view.shortfall)
        view.figure = QStringLiteral("Add ") + currency(answer.shortfall);
    else
        view.figure = currency(answer.safe) + QStringLiteral(" left after planned bills");
    view.reasons = answer.reasons;
    view.balance = currency(answer.balance);
    view.reserved = currency(answer.reserved);
    view.buffer = currency(answer.buffer);
    return view;
}
