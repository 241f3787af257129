// Refreshing: the records and the month plans the views show, fetched
// together and published only when they are at least as fresh as what is
// shown; and moving the displayed month.

#include "store.h"

#include "dates.h"
#include "month_bounds.h"
#include "prior_funding.h"
#include "store_detail.h"

#include <QJsonObject>
#include <QThreadPool>


#include <memory>

using namespace std::chrono_literals;
using namespace store_detail;

namespace {

// Frees a value on the thread pool: the records of a large household take
// tens of milliseconds to free.
template <class T>
void releaseOffThread(T value)
{
    QThreadPool::globalInstance()->start([released = std::make_shared<T>(std::move(value))]() mutable {
        released.reset();
    });
}

// Waits for a fetch whose outcome no longer matters.
template <class T>
QCoro::Task<> settle(QCoro::Task<T> &task)
{
    try {
        co_await task;
    } catch (...) {
        passOnClosing();
        // The refresh already failed with an earlier error, which is the one
        // reported.
    }
}

} // namespace

QCoro::Task<MonthPlan> Store::monthPlanFor(QDate date, bool useCache)
{
    const QString key = monthKey(date);
    if (useCache) {
        const auto cached = m_monthPlanCache.constFind(key);
        if (cached != m_monthPlanCache.constEnd())
            co_return *cached;
    }
    // Bodies are built before the co_await: GCC 12 cannot keep an
    // initializer list alive across a suspension.
    const QJsonObject body{{QStringLiteral("month"), key}};
    MonthPlan plan = co_await request<MonthPlan>(QStringLiteral("month"), body);
    m_monthPlanCache.insert(key, plan);
    co_return plan;
}

QCoro::Task<Store::FetchedSnapshot> Store::refreshSnapshot(bool useCache)
{
    if (useCache && snapshot())
        co_return FetchedSnapshot{*snapshot(), m_recordsPublished.generation};
    const HttpReply reply = co_await exchange(QStringLiteral("state"), std::nullopt);
    // The month replies keep arriving while the snapshot decodes.
    OwnedFuture<Snapshot> decoding = offThread(this, [body = reply.body] { return decodeOrThrow<Snapshot>(body); });
    Snapshot records = co_await decoding;
    co_return FetchedSnapshot{std::move(records), reply.generation.value_or(0)};
}

bool Store::publishes(PublishStamp &published, const PublishStamp &candidate)
{
    if (candidate.isOlderThan(published) || (candidate.generation == published.generation
                                             && candidate.sequence == published.sequence))
        return false;
    published = candidate;
    return true;
}

QCoro::Task<> Store::refresh(bool useCache)
{
    const quint64 sequence = ++m_refreshesStarted;
    if (!useCache)
        m_monthPlanCache.clear();
    const QDate start = month();
    const QDate today = now().date();

    // The five fetches run together; each is awaited in this order.
    QCoro::Task<FetchedSnapshot> snapshotFetch = refreshSnapshot(useCache);
    QCoro::Task<MonthPlan> planFetch = monthPlanFor(start, useCache);
    QCoro::Task<MonthPlan> nextPlanFetch = monthPlanFor(start.addMonths(1), useCache);
    QCoro::Task<MonthPlan> currentFetch = monthPlanFor(today, useCache);
    QCoro::Task<MonthPlan> afterCurrentFetch = monthPlanFor(today.addMonths(1), useCache);
    bool snapshotAwaited = false;
    bool currentAwaited = false;
    bool afterCurrentAwaited = false;
    bool planAwaited = false;
    bool nextPlanAwaited = false;

    std::exception_ptr failure;
    try {
        snapshotAwaited = true;
        FetchedSnapshot fetched = co_await snapshotFetch;
        Snapshot &records = fetched.snapshot;
        const PublishStamp stamp{fetched.generation, sequence};
        currentAwaited = true;
        MonthPlan current = co_await currentFetch;
        afterCurrentAwaited = true;
        MonthPlan afterCurrent = co_await afterCurrentFetch;
        if (publishes(m_safetyPublished, stamp)) {
            publishSafetyPlans({std::move(current), std::move(afterCurrent)});
        }

        const QString startKey = monthKey(start);
        const int monthsAhead = monthsBetween(firstOfMonth(today), start);
        PriorFunding prior = priorFundingWithoutMonths(monthsAhead);
        if (monthsAhead > 1 && monthsAhead <= maxMonthsCarried) {
            PriorFundingSum sum;
            // One month at a time, in order; QDate::addMonths keeps the day
            // where the month has it and otherwise takes the month's last day.
            for (int k = 1; k < monthsAhead; ++k) {
                const MonthPlan between = co_await monthPlanFor(today.addMonths(k), useCache);
                sum.add(between, records.items);
            }
            prior = sum.result();
        }
        if (monthKey(month()) == startKey && publishes(m_priorPublished, stamp)) {
            publishPriorFunding(prior.bills, prior.allBills, prior.income, prior.incomplete);
        }

        planAwaited = true;
        MonthPlan plan = co_await planFetch;
        nextPlanAwaited = true;
        MonthPlan nextPlan = co_await nextPlanFetch;
        if (plan.month == monthKey(month()) && publishes(m_recordsPublished, stamp)) {
            releaseOffThread(replaceSnapshot(std::move(records)));
            publishPlan(std::move(plan));
            publishNextPlan(std::move(nextPlan));
            setError(QString());
        }
    } catch (...) {
        passOnClosing();
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The fetches not yet awaited are let finish before the failure is passed
    // on, so none of them outlives the refresh that started it. Only the first
    // failure is reported.
    if (!snapshotAwaited)
        co_await settle(snapshotFetch);
    if (!currentAwaited)
        co_await settle(currentFetch);
    if (!afterCurrentAwaited)
        co_await settle(afterCurrentFetch);
    if (!planAwaited)
        co_await settle(planFetch);
    if (!nextPlanAwaited)
        co_await settle(nextPlanFetch);
    std::rethrow_exception(failure);
}

// ---- Month moves -------------------------------------------------------------

void Store::moveMonth(int months)
{
    if (changingMonth())
        return;
    const std::optional<QDate> target = monthsAfter(month(), months);
    if (!target || !monthAllowed(*target))
        return;
    const QDate previous = month();
    publishChangingMonth(true);
    publishMonth(*target);
    runMonthMove(previous);
}

QCoro::Task<> Store::runMonthMove(QDate previous)
{
    // Let the views draw the new month before the refresh starts.
    co_await OwnedPause(this, 0ms);
    std::exception_ptr failure;
    try {
        co_await refresh(true);
    } catch (...) {
        passOnClosing();
        failure = std::current_exception();
    }
    if (failure) {
        publishMonth(previous);
        setError(describe(failure));
    }
    publishChangingMonth(false);
}

QCoro::Task<std::optional<QString>> Store::refreshAfterWrite()
{
    std::optional<QString> failure;
    try {
        co_await refresh(false);
    } catch (...) {
        failure = describeCaught();
    }
    co_return failure;
}
