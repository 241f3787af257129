#include "store.h"

#include "dates.h"
#include "device_clock.h"
#include "month_bounds.h"
#include "store_detail.h"

#include <QCoreApplication>
#include <QProcess>

using namespace store_detail;

namespace {

const QString unexpectedFailureMessage = QStringLiteral("Something went wrong in Tallowmere. Please try again.");

// The record `sent` as the engine stored it, from the snapshot the engine
// answered `item` with.
Item savedRecordIn(const QByteArray &reply, const Item &sent)
{
    const Snapshot stored = decodeOrThrow<Snapshot>(reply);
    const Item *found = nullptr;
    if (sent.id) {
        for (const Item &item : stored.items) {
            if (item.id == sent.id) {
                found = &item;
                break;
            }
        }
    } else {
        // A new record: the engine gives it the largest id of its kind.
        for (const Item &item : stored.items) {
            if (item.kind == sent.kind && (!found || item.id.value_or(0) > found->id.value_or(0)))
                found = &item;
        }
    }
    // A saved record missing from the reply is not replaced by another of its
    // kind: the editor would go on editing, and then overwrite, the wrong one.
    if (!found)
        throw AppError(QStringLiteral("Could not find the saved record."));
    return *found;
}

} // namespace

QString store_detail::describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &error) {
        return error.message();
    } catch (const DecodeError &error) {
        return unreadableReply(error).message();
    } catch (...) {
        return unexpectedFailureMessage;
    }
}

Store::Store(StoreOptions options, QObject *parent)
    : StoreApi(parent)
    , m_options(std::move(options))
    , m_port(enginePortFrom(m_options.environment))
    , m_dataDirectory(dataDirectoryFrom(m_options.environment))
{
    m_sessionToken = freshToken();
    const QString applicationDirectory = QCoreApplication::applicationDirPath();
    m_engineExecutable = m_options.engineExecutable.isEmpty()
        ? applicationDirectory + QStringLiteral("/tallowmere-engine")
        : m_options.engineExecutable;
    m_applicationDirectory =
        m_options.applicationDirectory.isEmpty() ? applicationDirectory : m_options.applicationDirectory;
    publishMonth(firstOfMonth(now().date()));
}

Store::~Store()
{
    // Work still waiting is ended first, while everything it may touch on its
    // way out still exists.
    closeSuspensions(this);
    if (launchedEngineRunning()) {
        m_server->terminate();
        if (!m_server->waitForFinished(5000))
            m_server->kill();
    }
}

QDateTime Store::now() const
{
    return m_options.clock ? m_options.clock() : deviceClock();
}

QString Store::url() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
}

// ---- Saving and the forecast -------------------------------------------------

QCoro::Task<Item> Store::save(Item record)
{
    const QByteArray reply = co_await call(QStringLiteral("item"), toJsonBytes(toJson(record)));
    // The reply is the whole snapshot.
    OwnedFuture<Item> finding = offThread(this, [reply, record] { return savedRecordIn(reply, record); });
    const Item saved = co_await finding;

    const std::optional<QString> refreshFailure = co_await refreshAfterWrite();
    if (refreshFailure)
        throw SavedButNotRefreshed(*refreshFailure, saved);
    co_return saved;
}

QCoro::Task<Forecast> Store::forecast(int days, Pence extra)
{
    const QDate today = now().date();
    const QJsonObject body{
        {QStringLiteral("start"), iso(today)},
        {QStringLiteral("end"), iso(today.addDays(days - 1))},
        {QStringLiteral("extra"), extra},
    };
    co_return co_await request<Forecast>(QStringLiteral("forecast"), body);
}
