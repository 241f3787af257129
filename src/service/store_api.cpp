/*
 * Implements the parts of the Store interface that need no engine knowledge of their own: lookups
 * over the published snapshot, grouped publishing of related fields, and operations built on the
 * virtual `call`, `refresh` and `save`. Requests go out through `call` or `request`, and a reply
 * that does not decode becomes an AppError. Some operations let that error reach the caller, while
 * others turn it into the published `error` text and a false result.
 */
#include "store_api.h"

#include "month_bounds.h"

void StoreApi::setMonth(QDate date)
{
    publishMonth(firstOfMonth(date));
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
    // `items` returns fresh copies, so moving out of them leaves the snapshot untouched.
    for (Item &account : items(QStringLiteral("account"))) {
        // An account with `funding_bill` set is a savings pot, never the bank.
        if (!account.funding_bill)
            bankAccounts.push_back(std::move(account));
    }
    for (const Item &account : bankAccounts) {
        if (account.is_primary.value_or(false))
            return account;
    }
    // With no primary marked, a lone account is unambiguous; two unmarked accounts give nullopt
    // rather than a guess.
    if (bankAccounts.size() == 1)
        return bankAccounts.front();
    return std::nullopt;
}

void StoreApi::publishPriorFunding(std::optional<Pence> bills, std::optional<Pence> allBills, Pence income, bool incomplete)
{
    // All four values are set before the one signal, so a slot never reads a mix of old and new.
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
        // Only decoding is inside the try: an AppError from `call` passes through with its own
        // message.
        co_return decodeBeforePaydayReply(reply);
    } catch (const DecodeError &error) {
        throw unreadableReply(error);
    }
}

QCoro::Task<bool> StoreApi::reload()
{
    try {
        co_await refresh();
        co_return true;
    } catch (const AppError &error) {
        setError(error.message());
    }
    co_return false;
}

QCoro::Task<> StoreApi::buildPlan(PlanChoice choice, std::function<void(const Response &)> built)
{
    const QJsonObject body = planBody(choice);
    const Response reply = co_await request<Response>(QStringLiteral("build-plan"), body);
    // The plan is built: the review ends here whatever the reload says.
    std::optional<QString> reloadFailure;
    try {
        co_await refresh(false);
    } catch (const AppError &error) {
        // Held back rather than published here, so the candidates, `built` and the notice are
        // still handled first.
        reloadFailure = error.message();
    }
    setCandidates({});
    if (built)
        built(reply);
    setNotice(planCreatedNotice(reply));
    if (reloadFailure)
        setError(*reloadFailure);
}

QCoro::Task<> StoreApi::matchTransaction(qint64 transactionId, qint64 choice)
{
    const QJsonObject body = matchBody(transactionId, choice);
    // The decoded reply is discarded, but an unreadable one still throws.
    co_await request<Response>(QStringLiteral("transaction-match"), body);
}

QCoro::Task<bool> StoreApi::moveBill(Item record)
{
    try {
        co_await save(std::move(record));
        co_return true;
    } catch (const AppError &error) {
        setError(QStringLiteral("Could not move bill: ") + error.message());
    }
    co_return false;
}
