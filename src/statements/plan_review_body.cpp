#include "plan_review_body.h"

#include "counted_noun.h"
#include "dates.h"
#include "money.h"
#include "text_trim.h"

#include <QJsonArray>

QJsonObject buildPlanBody(qint64 account, const QStringList &selected, const QString &balanceText,
                          const QString &todayIso)
{
    QJsonObject body;
    body.insert(QStringLiteral("account"), account);
    body.insert(QStringLiteral("selected"), QJsonArray::fromStringList(selected));
    if (!trimSpacesAndTabs(balanceText).isEmpty()) {
        // The reader trims and drops a leading "£" itself, so it gets the text
        // as typed; its message ends the build before anything is sent.
        if (const std::optional<Pence> balance = parseMoney(balanceText))
            body.insert(QStringLiteral("balance"), *balance);
        body.insert(QStringLiteral("balance_date"), todayIso);
    }
    return body;
}

QString candidateDetails(const RecurringCandidate &candidate)
{
    QString text = candidate.kind == u"income" ? QStringLiteral("Money in") : QStringLiteral("Bill");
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

QString planCreatedNotice(const Response &reply)
{
    return QStringLiteral("Plan created: %1 regular bills and income \u00B7 %2 past payments linked.\n"
                          "Check your plan and add anything missing.")
        .arg(reply.created.value_or(0))
        .arg(reply.linked.value_or(0));
}
