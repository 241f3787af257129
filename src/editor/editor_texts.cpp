#include "editor_texts.h"

QString editorTitle(const Item &item, bool onboarding)
{
    const QString &kind = item.kind;
    if (onboarding) {
        if (kind == QLatin1String("account"))
            return QStringLiteral("Step 1: Add your bank account");
        if (kind == QLatin1String("income"))
            return QStringLiteral("Step 2: Add regular income");
        return QStringLiteral("Step 3: Add a bill");
    }
    if (item.id)
        return item.title();
    if (kind == QLatin1String("bill"))
        return QStringLiteral("Add a bill");
    if (kind == QLatin1String("income"))
        return QStringLiteral("Add income");
    if (kind == QLatin1String("account"))
        return QStringLiteral("Add an account");
    if (kind == QLatin1String("goal"))
        return QStringLiteral("Add a savings goal");
    if (kind == QLatin1String("allocation"))
        return QStringLiteral("Add money to keep back");
    return QStringLiteral("Add an item");
}

QString editorHelpTopic(const QString &kind)
{
    if (kind == QLatin1String("account") || kind == QLatin1String("income"))
        return kind;
    return QStringLiteral("start");
}

QString nameCaption(const QString &kind)
{
    if (kind == QLatin1String("bill"))
        return QStringLiteral("2. Who is the bill from?");
    if (kind == QLatin1String("income"))
        return QStringLiteral("1. Who pays you regularly?");
    if (kind == QLatin1String("account"))
        return QStringLiteral("Add bank account name");
    return QStringLiteral("Name");
}

QString nameExample(const QString &kind)
{
    if (kind == QLatin1String("account"))
        return QStringLiteral("e.g. Barclays household account");
    if (kind == QLatin1String("income"))
        return QStringLiteral("e.g. Employer, pension provider or tenant");
    if (kind == QLatin1String("bill"))
        return QStringLiteral("e.g. Energy supplier or Netflix");
    return QStringLiteral("Enter a name");
}

QString choiceLabel(const QString &value)
{
    if (value == QLatin1String("Unknown"))
        return QStringLiteral("Not confirmed");
    if (value == QLatin1String("recurring"))
        return QStringLiteral("Ongoing bill");
    if (value == QLatin1String("debt"))
        return QStringLiteral("Old balance repayments");
    if (value == QLatin1String("instalments"))
        return QStringLiteral("Annual bill in instalments");
    if (value.isEmpty())
        return value;
    return value.left(1).toUpper() + value.mid(1);
}

QString deleteTitle(const QString &kind)
{
    QString word = QStringLiteral("entry");
    if (kind == QLatin1String("bill") || kind == QLatin1String("income") || kind == QLatin1String("account")
        || kind == QLatin1String("goal"))
        word = kind;
    else if (kind == QLatin1String("allocation"))
        word = QStringLiteral("reserve");
    return QStringLiteral("Delete ") + word;
}

bool offersPlannerPresence(const Item &item, bool onboarding)
{
    return !onboarding && item.kind != QLatin1String("settings") && item.id.has_value();
}

std::vector<std::pair<QString, qint64>> contributionOptions(const std::vector<Item> &currentBills)
{
    std::vector<std::pair<QString, qint64>> options{
        {QStringLiteral("Regular income (not a share)"), -1},
        {QStringLiteral("Household costs"), 0},
    };
    for (const Item &bill : currentBills) {
        if (bill.id)
            options.emplace_back(bill.title(), *bill.id);
    }
    return options;
}

bool isFinancial(const QString &kind)
{
    return kind == QLatin1String("bill") || kind == QLatin1String("income");
}
