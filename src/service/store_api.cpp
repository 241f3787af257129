#include "store_api.h"

void StoreApi::setMonth(QDate date)
{
    publishMonth(QDate(date.year(), date.month(), 1));
}

std::vector<Item> StoreApi::items(const QString &kind) const
{
    std::vector<Item> result;
    if (!m_snapshot)
        return result;
    for (const Item &item : m_snapshot->items) {
        if (item.kind == kind && item.current())
            result.push_back(item);
    }
    return result;
}

std::optional<Item> StoreApi::primaryAccount() const
{
    std::vector<Item> bankAccounts;
    for (Item &account : items(QStringLiteral("account"))) {
        // An account with `funding_bill` set is a savings pot, never the bank.
        if (!account.funding_bill)
            bankAccounts.push_back(std::move(account));
    }
    for (const Item &account : bankAccounts) {
        if (account.is_primary.value_or(false))
            return account;
    }
    if (bankAccounts.size() == 1)
        return bankAccounts.front();
    return std::nullopt;
}

void StoreApi::publishPriorFunding(std::optional<Pence> bills, std::optional<Pence> allBills, Pence income, bool incomplete)
{
    m_priorFundingBills = bills;
    m_priorAllFundingBills = allBills;
    m_priorFundingIncome = income;
    m_priorFundingIncomplete = incomplete;
    Q_EMIT priorFundingChanged();
}

void StoreApi::publishBackup(const QString &activity, const QString &result, bool isError, std::optional<QString> path)
{
    m_backupActivity = activity;
    m_backupResult = result;
    m_backupResultIsError = isError;
    m_lastBackupPath = std::move(path);
    Q_EMIT backupChanged();
}

AppError unreadableReply(const DecodeError &error)
{
    return AppError(QStringLiteral("Your local records service sent a reply Tallowmere could not read (%1).")
                        .arg(error.message()));
}

QCoro::Task<std::optional<BeforePaydayResult>> StoreApi::beforePayday()
{
    const QByteArray reply = co_await call(QStringLiteral("before-payday"), QByteArrayLiteral("{}"));
    try {
        co_return decodeBeforePaydayReply(reply);
    } catch (const DecodeError &error) {
        throw unreadableReply(error);
    }
}
