/*
 * Turns the household summary of a month plan into the words and tones of the answer card. A ready
 * summary gives the closing figure, its breakdown and the top-up advice; a missing or unready one
 * gives prompts to enter data. The result depends on the arguments and the formatting helpers, and
 * no state is kept here.
 */
#include "household_answer_texts.h"

#include "dates.h"
#include "money.h"

HouseholdAnswer householdAnswer(const MonthPlan *plan, const std::optional<Item> &primary, QDate displayedMonth)
{
    const HouseholdSummary *summary = plan && plan->household ? &*plan->household : nullptr;
    const bool ready = summary && summary->ready;
    HouseholdAnswer answer;
    answer.title = QStringLiteral("Your household bill plan · ") + monthLabel(displayedMonth);
    answer.leftFigure = ready ? currency(summary->closing) : QStringLiteral("Set your opening balance");
    // The colour follows `closing` alone, whichever text is shown.
    answer.leftTone = summary ? figureTone(summary->closing) : Tone::Green;
    if (ready) {
        answer.breakdown = currency(summary->opening) + QStringLiteral(" carried forward + ") + currency(summary->income)
            + QStringLiteral(" income − ") + currency(summary->bills) + QStringLiteral(" bills");
        // A missing top-up counts as 0. An amount of 1 gives "Add" in coral; 0 or nothing gives
        // "No top-up needed" in green.
        const bool topUp = summary->top_up.value_or(0) > 0;
        answer.rightFigure = topUp ? QStringLiteral("Add ") + currency(summary->top_up) : QStringLiteral("No top-up needed");
        answer.rightTone = topUp ? Tone::Coral : Tone::Green;
        if (summary->by)
            answer.dateLine = QStringLiteral("Have it in your bills account before ") + displayRecordDate(summary->by);
        else if (!topUp)
            answer.dateLine = QStringLiteral("Your entered bills are covered for this month.");
        // A top-up without a date: saying "covered" beside it would contradict
        // the figure, so the date line stays empty.
    } else {
        answer.request = QStringLiteral("Add your balance, income and bills to see the dates.");
    }
    // The summary's account name is used even when the summary is not ready; the primary account's
    // title serves only without a summary.
    const QString account = summary ? summary->account : (primary ? primary->title() : QStringLiteral("Not selected"));
    answer.accountLine = QStringLiteral("Bills account: ") + account
        + QStringLiteral(" · No top-ups are assumed. Other spending is excluded.");
    answer.estimate = summary && summary->incomplete;
    return answer;
}
