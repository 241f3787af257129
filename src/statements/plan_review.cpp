/*
 * Lays out the plan sheet and carries the user's ticks and typed balance to the Store. The ticks
 * live in m_selected, apart from the check boxes, so the rows can be thrown away and rebuilt
 * whenever the Store reports new candidates. A new snapshot swaps between showing a known balance
 * and asking for one. Pressing the create button gathers both into a PlanChoice, locks the sheet
 * through m_saving and awaits the Store, whose reply closes the sheet or whose error unlocks it
 * for another try.
 */
#include "plan_review.h"

#include "busy_spinner.h"
#include "dates.h"
#include "keyboard_focus.h"
#include "look_kit.h"
#include "planner_context.h"
#include "money.h"
#include "panel_frame.h"
#include "plan_review_body.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "statement_look.h"
#include "store_api.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

PlanReview::PlanReview(StoreApi &store, std::function<void()> markSetupComplete, std::function<QString()> todayIso,
                       QWidget *parent)
    : QWidget(parent), m_store(store), m_markSetupComplete(std::move(markSetupComplete)),
      m_todayIso(std::move(todayIso))
{
    setObjectName(QStringLiteral("planReview"));
    setFixedSize(sheetSize);
    fillBackground(this, qColor(palette::canvas), qColor(palette::green));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(16);
    column->addWidget(statementText(QStringLiteral("Your plan is taking shape"), 25, QFont::Bold, this,
                                    TextRole::Primary));
    column->addWidget(statementText(QStringLiteral("Keep the regular bills and income you expect to continue. Untick anything else."),
                            14, QFont::Normal, this, TextRole::Primary));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("candidateList"));
    // The list scrolls for its ticks; the frame itself is no Tab stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    m_rows = scrollingColumn(scroll, 10);
    // The sheet's height is fixed and this is the column's one stretching entry, so a long list
    // scrolls instead of pushing the balance and the buttons out of view.
    column->addWidget(scroll, 1);

    buildBalanceFound(column);
    buildBalanceEntry(column);

    column->addWidget(statementText(QStringLiteral("Suggestions use the latest observed amount and payment pattern. Check dates "
                                           "and variable amounts before relying on the forecast. One-off payments stay "
                                           "in history."),
                            12, QFont::Normal, this, TextRole::Secondary));

    m_error = statementText(QString(), 13, QFont::Normal, this, TextRole::Warning);
    m_error->setObjectName(QStringLiteral("reviewError"));
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->hide();
    column->addWidget(m_error);

    buildBar(column);

    connect(m_later, &QPushButton::clicked, this, &PlanReview::later);
    // The lambda drops the returned task. A QCoro task keeps running after its handle is gone, so
    // createPlan must handle its own errors: nobody awaits it here.
    connect(m_create, &QPushButton::clicked, this, [this] { createPlan(); });
    onUnusedEscape(this, [this] { later(); });
    connect(&m_store, &StoreApi::candidatesChanged, this, &PlanReview::rebuildRows);
    connect(&m_store, &StoreApi::snapshotChanged, this, &PlanReview::rebuildBalance);

    // Every found payment starts ticked, each time the sheet is shown.
    for (const RecurringCandidate &candidate : m_store.candidates())
        m_selected.insert(candidate.id);
    // Comes after the loop above because the rows read their ticks from m_selected; built earlier,
    // they would all show unticked.
    rebuildRows();
    rebuildBalance();
    setOutsideDismiss(this, true, true);
}

// Both balance parts are built once and stay in the column; rebuildBalance fills this line and
// decides which of the two is visible.
void PlanReview::buildBalanceFound(QVBoxLayout *column)
{
    m_balanceFound = new QWidget(this);
    auto *foundLayout = new QVBoxLayout(m_balanceFound);
    foundLayout->setContentsMargins(0, 0, 0, 0);
    m_balanceFoundLine = statementText(QString(), 13, QFont::DemiBold, m_balanceFound, TextRole::Primary);
    m_balanceFoundLine->setObjectName(QStringLiteral("balanceFoundLine"));
    foundLayout->addWidget(m_balanceFoundLine);
    column->addWidget(m_balanceFound);
}

void PlanReview::buildBalanceEntry(QVBoxLayout *column)
{
    m_balanceEntry = new QWidget(this);
    m_balanceEntry->setObjectName(QStringLiteral("balanceEntry"));
    auto *entryLayout = new QVBoxLayout(m_balanceEntry);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->setSpacing(8);
    entryLayout->addWidget(statementText(QStringLiteral("Confirm current balance"), 14, QFont::DemiBold,
                                         m_balanceEntry, TextRole::Primary));
    auto *fieldRow = new QWidget(m_balanceEntry);
    fieldRow->setObjectName(QStringLiteral("balanceFieldRow"));
    fieldRow->setAttribute(Qt::WA_StyledBackground);
    setRoundedFill(fieldRow, surfaceColour(SurfaceRole::Card), 8);
    auto *fieldLayout = new QHBoxLayout(fieldRow);
    fieldLayout->setContentsMargins(10, 10, 10, 10);
    fieldLayout->addWidget(statementText(QStringLiteral("\u00A3"), 14, QFont::DemiBold, fieldRow, TextRole::Primary));
    m_balance = new QLineEdit(fieldRow);
    m_balance->setObjectName(QStringLiteral("balanceField"));
    m_balance->setPlaceholderText(QStringLiteral("0.00"));
    m_balance->setFont(uiFont(14));
    styleGoldRingField(m_balance);
    m_balance->setAccessibleName(QStringLiteral("Current balance in pounds"));
    fieldLayout->addWidget(m_balance, 1);
    entryLayout->addWidget(fieldRow);
    entryLayout->addWidget(statementText(QStringLiteral("Enter the current balance shown by your bank. If your statement provides "
                                                "a verified balance, we fill it automatically. You can also add a "
                                                "balance later."),
                                 12, QFont::Normal, m_balanceEntry, TextRole::Secondary));
    column->addWidget(m_balanceEntry);
}

void PlanReview::buildBar(QVBoxLayout *column)
{
    const QColor green = qColor(palette::green);
    auto *buttons = new QHBoxLayout;
    m_later = new QPushButton(QStringLiteral("Later"), this);
    m_later->setObjectName(QStringLiteral("laterButton"));
    // The way out: the sheet never opens on it.
    markClosesSheet(m_later);
    styleQuietButton(m_later);
    buttons->addWidget(m_later);
    buttons->addStretch(1);
    m_spinner = new BusySpinner(18, green, this);
    m_spinner->setObjectName(QStringLiteral("reviewSpinner"));
    // Shown and hidden by setSaving alone, in step with the two buttons.
    m_spinner->hide();
    buttons->addWidget(m_spinner);
    m_create = new QPushButton(QStringLiteral("Create my plan"), this);
    m_create->setObjectName(QStringLiteral("createPlanButton"));
    // In a dialog, Enter pressed in another field can trigger an auto-default button. Turning that
    // off keeps Enter in the balance field from starting the build that way.
    m_create->setAutoDefault(false);
    stylePrimaryButton(m_create);
    buttons->addWidget(m_create);
    column->addLayout(buttons);
}

// Walks the Store's candidates rather than the set, which gives a steady order and leaves out
// ticked ids the Store no longer offers. With A, B, C, B on offer and B, C, X ticked, the result
// is B, C: X is gone and the repeated B counts once.
QStringList PlanReview::selectedIds() const
{
    QStringList ids;
    for (const RecurringCandidate &candidate : m_store.candidates()) {
        if (m_selected.contains(candidate.id) && !ids.contains(candidate.id))
            ids.append(candidate.id);
    }
    return ids;
}

// Replaces the whole list from the Store's candidates. Unticking a payment survives this, since
// its state comes back from m_selected by id.
void PlanReview::rebuildRows()
{
    clearColumn(m_rows);
    QWidget *list = m_rows->parentWidget();
    for (const RecurringCandidate &candidate : m_store.candidates()) {
        auto *row = new QWidget(list);
        row->setObjectName(QStringLiteral("candidateRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        setRoundedFill(row, qColor(palette::quietMint), 10);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 12, 12, 12);
        auto *tick = new QCheckBox(row);
        tick->setObjectName(QStringLiteral("candidateTick"));
        styleListTick(tick);
        // Set before the toggled signal is connected, so restoring a tick does not run the handler
        // that edits m_selected.
        tick->setChecked(m_selected.contains(candidate.id));
        tick->setAccessibleName(candidate.name);
        // The handler runs long after this loop, when the candidate reference may no longer be
        // valid, so it captures a copy of the id.
        const QString id = candidate.id;
        connect(tick, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on)
                m_selected.insert(id);
            else
                m_selected.remove(id);
        });
        layout->addWidget(tick);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        QLabel *name = statementText(candidate.name, 13, QFont::DemiBold, row, TextRole::Primary);
        name->setObjectName(QStringLiteral("candidateName"));
        texts->addWidget(name);
        QLabel *details = statementText(candidateDetails(candidate), 11, QFont::Normal, row, TextRole::Secondary);
        details->setObjectName(QStringLiteral("candidateDetails"));
        texts->addWidget(details);
        layout->addLayout(texts, 1);
        QLabel *amount = statementText(currency(candidate.amount), 13, QFont::Bold, row, TextRole::Primary);
        amount->setWordWrap(false);
        layout->addWidget(amount);
        m_rows->addWidget(row);
    }
    // Takes up the spare height, so a few rows sit together at the top.
    m_rows->addStretch(1);
}

// A balance counts as found only when there is a primary account and it carries one; the line's
// text is built only then, as it dereferences the account.
void PlanReview::rebuildBalance()
{
    const std::optional<Item> primary = m_store.primaryAccount();
    const bool found = primary && primary->balance;
    m_balanceFound->setVisible(found);
    m_balanceEntry->setVisible(!found);
    if (found)
        m_balanceFoundLine->setText(balanceFoundLine(*primary));
}

// Every path that sets this to true must later set it to false while the sheet exists, or its
// buttons stay disabled.
void PlanReview::setSaving(bool saving)
{
    m_saving = saving;
    m_later->setEnabled(!saving);
    m_create->setEnabled(!saving);
    m_spinner->setVisible(saving);
    setOutsideDismiss(this, !saving, true);
}

// An empty message hides the line.
void PlanReview::showError(const QString &message)
{
    m_errorText = message;
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

// Escape arrives here too, past the disabled button, so the saving check is needed to keep the
// sheet open during a build.
void PlanReview::later()
{
    if (!m_saving)
        dismissSheet(this);
}

QCoro::Task<> PlanReview::createPlan()
{
    const std::optional<Item> primary = m_store.primaryAccount();
    // A press does nothing while a build is running, or when there is no primary account with an
    // id to attach the plan to.
    if (m_saving || !primary || !primary->id)
        co_return;
    setSaving(true);
    // The sheet may close while the engine works; the Store outlives it.
    QPointer<PlanReview> self(this);
    // Taken as locals, with the callback below, because members cannot be touched once the sheet
    // may have been destroyed.
    StoreApi *store = &m_store;
    const std::function<void()> markSetupComplete = m_markSetupComplete;

    PlanChoice choice;
    try {
        // Runs before the first suspension, so members are still usable. Blank balance text sends
        // neither balance nor date; unreadable text throws, and the sheet unlocks with nothing
        // sent.
        choice = planChoice(*primary->id, selectedIds(), m_balance->text(), m_todayIso());
    } catch (const AppError &error) {
        showError(error.message());
        setSaving(false);
        co_return;
    }

    // Setup is marked before the check on self, so it is recorded even if the sheet has closed. A
    // reply with 3 created marks it; 0 or no count just closes the sheet.
    const std::function<void(const Response &)> built = [self, markSetupComplete](const Response &reply) {
        if (reply.created.value_or(0) > 0 && markSetupComplete)
            markSetupComplete();
        if (self) {
            self->setSaving(false);
            dismissSheet(self);
        }
    };
    try {
        co_await store->buildPlan(std::move(choice), built);
    } catch (const AppError &error) {
        // On failure the ticks and typed balance are left as they were, ready for another press.
        if (self) {
            self->showError(error.message());
            self->setSaving(false);
        }
    }
}

// Both lambdas hold the context by reference, so it must outlive the sheet. The date is read at
// the press, not at opening: a sheet left open past midnight sends the new day. The widget has no
// parent yet, so the caller takes charge of it.
QWidget *planReviewSheet(PlannerContext &context)
{
    return new PlanReview(
        context.store(), [&context] { context.markSetupComplete(); }, [&context] { return iso(context.today()); });
}
