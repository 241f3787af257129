/*
 * Decides what the coverage panel shows for each account and what it sends to be saved, working
 * only on records and text passed in. Stored values and the user's drafts meet here: a draft filed
 * under the account's id wins over the stored value, both in the text shown and in the plan of
 * saves. Problems come back as AppError values inside a variant, so errors thrown while parsing
 * money are caught here and returned to the caller.
 */
#include "coverage_balances.h"

#include "dates.h"
#include "money.h"
#include "text_trim.h"

namespace {

const QString potNameNeeded = QStringLiteral("Enter a name for each pot.");
const QString newPotNeeded = QStringLiteral("Enter a pot name and a balance of zero or more.");

} // namespace

bool readOnlyBalance(const Item &account)
{
    return account.balance_source == u"statements" || account.balance_source == u"unavailable";
}

bool isPot(const Item &account)
{
    // Zero still counts as a value, so a pot kept for any bill is a pot; an account with no
    // funding_bill at all is not.
    return account.funding_bill.has_value();
}

QString balanceDateLine(const Item &account)
{
    const QString lead = account.balance_source == u"statements" ? QStringLiteral("Calculated through ")
                                                                 : QStringLiteral("Updated ");
    return lead + account.balance_date.value_or(QStringLiteral("date not set"));
}

QString potNameText(const Item &pot, const BalanceDrafts &drafts)
{
    // Presence in the map decides, not the text, so a name the user has cleared stays empty
    // instead of springing back to the stored one.
    if (pot.id && drafts.names.contains(*pot.id))
        return drafts.names.value(*pot.id);
    return pot.title().remove(QStringLiteral("Savings "));
}

QString balanceText(const Item &account, const BalanceDrafts &drafts)
{
    if (account.id && drafts.balances.contains(*account.id))
        return drafts.balances.value(*account.id);
    return editMoney(account.balance);
}

std::variant<std::vector<Item>, AppError> planBalanceSaves(const std::vector<Item> &accounts,
                                                           const BalanceDrafts &drafts,
                                                           std::optional<qint64> confirm, QDate today)
{
    std::vector<Item> saves;
    for (const Item &account : accounts) {
        if (!account.id || readOnlyBalance(account))
            continue;
        const qint64 id = *account.id;
        std::optional<Pence> amount;
        try {
            // Parses the same text the field shows, so an untouched account is read back from its
            // stored balance.
            amount = parseMoney(balanceText(account, drafts));
        } catch (const AppError &error) {
            return error;
        }
        if (!amount)
            return AppError(QStringLiteral("Enter a balance for ") + account.title() + QStringLiteral("."));
        if (isPot(account) && *amount < 0)
            return AppError(QStringLiteral("The pot balance cannot be negative."));
        const bool typedName = drafts.names.contains(id);
        const QString name = trimSpacesAndTabs(typedName ? drafts.names.value(id) : account.title());
        if (name.isEmpty())
            return AppError(potNameNeeded);
        const std::optional<qint64> purpose =
            drafts.purposes.contains(id) ? std::optional<qint64>(drafts.purposes.value(id)) : account.funding_bill;

        // An empty `confirm` equals no id, so a save started without one confirms nothing.
        const bool confirmed = confirm == id;
        // With 1250 pence stored, "12.50" in the field and nothing else changed, no copy is made;
        // if `confirm` names the account, the copy goes out with today's date.
        if (account.balance == amount && !confirmed && name == account.title() && purpose == account.funding_bill)
            continue;
        Item copy = account;
        copy.balance = amount;
        if (typedName)
            copy.name = name;
        copy.funding_bill = purpose;
        // The date belongs to the balance, so a new name or purpose alone leaves it as it was.
        if (!account.balance || account.balance != amount || confirmed)
            copy.balance_date = iso(today);
        saves.push_back(std::move(copy));
    }
    return saves;
}

std::variant<Item, AppError> newPotRecord(const QString &name, const QString &amount, qint64 purpose, QDate today)
{
    const QString trimmed = trimSpacesAndTabs(name);
    if (trimmed.isEmpty())
        return AppError(newPotNeeded);
    std::optional<Pence> balance;
    try {
        balance = parseMoney(amount);
    } catch (const AppError &error) {
        return error;
    }
    if (!balance || *balance < 0)
        return AppError(newPotNeeded);
    Item pot;
    pot.kind = QStringLiteral("account");
    pot.name = trimmed;
    pot.active = true;
    pot.balance = balance;
    pot.balance_date = iso(today);
    pot.pot_bank = QStringLiteral("Savings");
    // Set even when the purpose is 0, since having a value here is what makes isPot() true for the
    // record.
    pot.funding_bill = purpose;
    return pot;
}

ToneText coverageStatus(const QString &issue, const QString &saved)
{
    if (!issue.isEmpty())
        return {issue, palette::coral};
    if (!saved.isEmpty())
        return {saved, palette::green};
    return {QStringLiteral("Edit an amount here. Press Return, leave the field or choose Done to save."), palette::green};
}

ToneText extraBeyondPots(std::optional<Pence> amount, bool incomplete)
{
    QString text = QStringLiteral("Next 30 days · extra beyond pots: ") + currency(amount);
    if (incomplete)
        text += QStringLiteral("+");
    // An unknown amount takes green, just as zero does.
    return {text, amount && *amount > 0 ? palette::coral : palette::green};
}

QString fundsDueLine(const std::optional<QString> &due)
{
    if (!due)
        return QString();
    return QStringLiteral("Have the funds available before ") + *due + QStringLiteral(".");
}
