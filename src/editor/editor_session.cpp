#include "editor_session.h"

#include "app_error.h"
#include "dates.h"
#include "item_words.h"
#include "money.h"
#include "item_from_form.h"
#include "platform_words.h"
#include "store_api.h"

#include <QPointer>

#include <QCoroTimer>

#include <chrono>

namespace {

// How often a save or delete looks again whether the one before it ended.
constexpr std::chrono::milliseconds waitStep(40);

} // namespace

EditorSession::EditorSession(StoreApi &store, Item item, QString month, bool onboarding, QObject *parent)
    : QObject(parent), m_store(store), m_item(std::move(item)), m_month(std::move(month)), m_onboarding(onboarding)
{
}

void EditorSession::load(QDate localToday)
{
    m_loaded = false;
    LoadContext context;
    context.month = m_month;
    context.onboarding = m_onboarding;
    if (m_store.snapshot())
        context.serviceToday = m_store.snapshot()->today;
    context.localToday = localToday;
    if (const std::optional<Item> primary = m_store.primaryAccount())
        context.primaryAccountId = primary->id;
    m_form = loadForm(m_item, context);
    m_savedSignature = signature();
    m_savedAlreadyRecorded = m_form.paymentAlreadyRecorded;
    m_loaded = true;
    Q_EMIT changed();
}

QCoro::Task<> EditorSession::waitWhileSaving()
{
    QPointer<EditorSession> self(this);
    while (self && self->m_saving)
        co_await QCoro::sleepFor(waitStep);
}

void EditorSession::fail(const QString &text)
{
    m_message = text;
    m_saveStatus = QStringLiteral("Not saved");
    m_saving = false;
    Q_EMIT changed();
}

QCoro::Task<bool> EditorSession::save()
{
    QPointer<EditorSession> self(this);
    if (m_removing)
        co_return false;
    co_await waitWhileSaving();
    if (!self || self->m_removing)
        co_return false;
    // A record that exists is sent only with a change in it, in the setup
    // too: building it from an untouched form would still rewrite fields
    // (the setup's form treats this month's amount as the regular one).
    const bool alreadyRecorded = m_form.paymentAlreadyRecorded;
    if (m_item.id && signature() == m_savedSignature
        && (!m_onboarding || alreadyRecorded == m_savedAlreadyRecorded))
        co_return true;

    m_saving = true;
    Item record;
    try {
        record = buildItem(m_form, m_item, m_month, m_onboarding);
    } catch (const AppError &error) {
        fail(error.message());
        co_return false;
    }
    // A regular amount changed from this month on may be stored as the
    // announced new price; the form shows what is sent.
    if (m_item.kind == itemKind::bill
        && (parseMoney(m_form.futureAmount) != record.future_amount
            || isoFromUKDate(m_form.futureFrom) != record.future_from)) {
        m_form.futureAmount = editMoney(record.future_amount);
        m_form.futureFrom = ukDate(record.future_from);
    }
    const QString sentSignature = signature();
    m_saveStatus = QStringLiteral("Saving…");
    Q_EMIT changed();

    StoreApi &store = m_store;
    std::optional<Item> stored;
    QString failure;
    try {
        stored = co_await store.save(std::move(record));
    } catch (const SavedButNotRefreshed &error) {
        // The record is stored; only the refresh after it failed. Adopting it
        // (with the id a new record was given) makes the next save an update
        // instead of a second copy.
        if (!self)
            co_return false;
        m_item = error.savedRecord();
        m_savedSignature = sentSignature;
        m_savedAlreadyRecorded = alreadyRecorded;
        m_message = error.message();
        m_saveStatus = savedOnThisComputerMessage();
        m_saving = false;
        Q_EMIT changed();
        co_return false;
    } catch (const AppError &error) {
        failure = error.message();
    }
    if (!self)
        co_return false;
    if (!stored) {
        fail(failure);
        co_return false;
    }
    m_item = *stored;
    m_savedSignature = sentSignature;
    m_savedAlreadyRecorded = alreadyRecorded;
    m_message.clear();
    m_saveStatus = savedOnThisComputerMessage();
    m_saving = false;
    Q_EMIT changed();
    co_return true;
}

void EditorSession::autosave()
{
    if (m_onboarding || !m_item.id || !m_loaded || m_removing || signature() == m_savedSignature
        || nameIsBlank(m_form.name))
        return;
    // Fire and forget: the outcome shows in the status and message.
    [](EditorSession *session) -> QCoro::Task<> { co_await session->save(); }(this);
}

bool EditorSession::commitDue() const
{
    return !m_onboarding && m_item.id && m_loaded && !m_removing && signature() != m_savedSignature;
}

QCoro::Task<bool> EditorSession::commit(bool fieldInFocus)
{
    QPointer<EditorSession> self(this);
    const bool wasSaving = m_saving;
    co_await waitWhileSaving();
    if (!self)
        co_return false;
    if (fieldInFocus && commitDue())
        co_return co_await save();
    // Only a save that was under way and failed leaves something behind.
    co_return !wasSaving || m_saveStatus != QStringLiteral("Not saved");
}

QCoro::Task<> EditorSession::setPlannerPresence(bool active)
{
    QPointer<EditorSession> self(this);
    if (m_removing)
        co_return;
    m_removing = true;
    m_loaded = false;
    Q_EMIT changed();
    co_await waitWhileSaving();
    if (!self)
        co_return;

    Item record = m_item;
    record.active = active;
    StoreApi &store = m_store;
    try {
        const Item stored = co_await store.save(std::move(record));
        if (!self)
            co_return;
        m_item = stored;
        Q_EMIT changed();
        Q_EMIT finished();
        co_return;
    } catch (const SavedButNotRefreshed &error) {
        if (!self)
            co_return;
        // Stored with the new state: the bar now offers the opposite action
        // rather than repeating this one, and a later save keeps the state.
        m_item = error.savedRecord();
        m_message = error.message();
        const bool clean = signature() == m_savedSignature;
        m_form.active = active;
        if (clean)
            m_savedSignature = signature();
    } catch (const AppError &error) {
        if (!self)
            co_return;
        m_message = error.message();
    }
    m_removing = false;
    m_loaded = true;
    Q_EMIT changed();
}
