#include "plan_review_body.h"

#include "counted_noun.h"
#include "dates.h"
#include "item_words.h"
#include "money.h"
#include "text_trim.h"

PlanChoice planChoice(qint64 account, const QStringList &selected, const QString &balanceText,
                      const QString &todayIso)
{
    PlanChoice choice{account, selected, std::nullopt, std::nullopt};
    if (!trimSpacesAndTabs(balanceText).isEmpty()) {
        // The reader trims and drops a leading "£" itself, so it gets the text
        // as typed; its message ends the build before anything is sent.
        choice.balance = parseMoney(balanceText);
        choice.balanceDate = todayIso;
    }
    return choice;
}

QString candidateDetails(const RecurringCandidate &candidate)
{
    QString text = candidate.kind == itemKind::income ? QStringLiteral("Money in") : QStringLiteral("Bill");
    text += QStringLiteral(" \u00B7 ") + candidate.frequency;
    text += QStringLiteral(" \u00B7 ") + countedNoun(candidate.count, QStringLiteral("payment")) + QStringLiteral(" found");
    if (candidate.variable)
        text += QStringLiteral(" \u00B7 amount varies");
    return text;
}

QString balanceFoundLine(const Item &account)
{
    return QStringLiteral("Balance found: ") + currency(account.balance) + QStringLiteral(" \u00B7 ")
        + displayRecordDate(account.balance_date);
}

