/*
 * Turns a record's kind, its id and the editor's mode into the words the sheet shows, and decides
 * which options and actions it offers. The functions keep no state, and the text look-ups end in a
 * general answer for kinds or words they do not name.
 */
#include "editor_texts.h"

#include "item_words.h"

QString editorTitle(const Item &item, bool onboarding)
{
    const QString &kind = item.kind;
    // The setup comes before the id, so a saved record opened there keeps its step title. A kind
    // other than account or income gets the bill step.
    if (onboarding) {
        if (kind == itemKind::account)
            return QStringLiteral("Step 1: Add your bank account");
        if (kind == itemKind::income)
            return QStringLiteral("Step 2: Add regular income");
        return QStringLiteral("Step 3: Add a bill");
    }
    if (item.id)
        return item.title();
    if (kind == itemKind::bill)
        return QStringLiteral("Add a bill");
    if (kind == itemKind::income)
        return QStringLiteral("Add income");
    if (kind == itemKind::account)
        return QStringLiteral("Add an account");
    if (kind == itemKind::goal)
        return QStringLiteral("Add a savings goal");
    if (kind == itemKind::allocation)
        return QStringLiteral("Add money to keep back");
    return QStringLiteral("Add an item");
}

QString editorHelpTopic(const QString &kind)
{
    if (kind == itemKind::account || kind == itemKind::income)
        return kind;
    return QStringLiteral("start");
}

QString nameCaption(const QString &kind)
{
    // The leading numbers follow the order of the sheet's rows: a bill has its category grid as 1
    // and so its name as 2, while an income begins with the name.
    if (kind == itemKind::bill)
        return QStringLiteral("2. Who is the bill from?");
    if (kind == itemKind::income)
        return QStringLiteral("1. Who pays you regularly?");
    if (kind == itemKind::account)
        return QStringLiteral("Add bank account name");
    return QStringLiteral("Name");
}

QString nameExample(const QString &kind)
{
    if (kind == itemKind::account)
        return QStringLiteral("e.g. Barclays household account");
    if (kind == itemKind::income)
        return QStringLiteral("e.g. Employer, pension provider or tenant");
    if (kind == itemKind::bill)
        return QStringLiteral("e.g. Energy supplier or Netflix");
    return QStringLiteral("Enter a name");
}

QString choiceLabel(const QString &value)
{
    // "Unknown" reads "Not confirmed" in the account choices too.
    if (std::optional<QString> label = wordLabel(value, methodWord::words))
        return *label;
    // The first table that knows the word wins; the bill types are asked only when the payment
    // methods have no label for it.
    if (std::optional<QString> label = wordLabel(value, billTypeWord::words))
        return *label;
    if (value.isEmpty())
        return value;
    // A word in neither table only gains a capital, so "monthly" would become "Monthly".
    return value.left(1).toUpper() + value.mid(1);
}

QString deleteTitle(const QString &kind)
{
    QString word = QStringLiteral("entry");
    // These kinds serve as the noun themselves. An allocation is called a reserve on screen, and a
    // kind not named here gives "Delete entry".
    if (kind == itemKind::bill || kind == itemKind::income || kind == itemKind::account
        || kind == itemKind::goal)
        word = kind;
    else if (kind == itemKind::allocation)
        word = QStringLiteral("reserve");
    return QStringLiteral("Delete ") + word;
}

bool offersPlannerPresence(const Item &item, bool onboarding)
{
    return !onboarding && item.kind != itemKind::settings && item.id.has_value();
}

std::vector<std::pair<QString, qint64>> contributionOptions(const std::vector<Item> &currentBills)
{
    // -1 and 0 are the two values of EditorForm::contributionFor that name no bill; -1 is also the
    // form's default.
    std::vector<std::pair<QString, qint64>> options{
        {QStringLiteral("Regular income (not a share)"), -1},
        {QStringLiteral("Household costs"), 0},
    };
    for (const Item &bill : currentBills) {
        // A bill without an id cannot be the target of a link, so it is left out.
        if (bill.id)
            options.emplace_back(bill.title(), *bill.id);
    }
    return options;
}

bool isFinancial(const QString &kind)
{
    return kind == itemKind::bill || kind == itemKind::income;
}
