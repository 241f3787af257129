/*
 * Shows the accounts and savings pots with fields edited in place, saves them through the Store,
 * and states the money needed beyond the pots. Typing goes into m_drafts; Return, a change of
 * focus, a picked purpose or Done leads to saveBalances(), which plans the copies and sends them
 * one after another. Store signals lead to refresh(), which builds the rows anew from records and
 * drafts. Saves are coroutines, so the panel may be destroyed while one waits: each checks a
 * QPointer before touching members again. m_saving and m_addingPot keep saves and additions from
 * overlapping their own kind, and m_rebuilding stops a redraw from starting a save.
 */
#include "coverage_panel.h"

#include "look_kit.h"
#include "money.h"
#include "panel_frame.h"
#include "keyboard_focus.h"
#include "panel_look.h"
#include "sheet_host.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int listHeight = 430;
constexpr int balanceFieldWidth = 100;
constexpr int purposePickerMaxWidth = 270;
const char *const focusKeyProperty = "coverageFocusKey";

// "Any bills" (0) and then every current bill by its title.
void fillPurposes(QComboBox *picker, const std::vector<Item> &bills, std::optional<qint64> chosen)
{
    // Clearing and refilling move the current index; the blocker keeps those changes from reaching
    // slots as if someone had picked an entry.
    const QSignalBlocker quiet(picker);
    picker->clear();
    picker->addItem(QStringLiteral("Any bills"), qint64(0));
    for (const Item &bill : bills) {
        if (bill.id)
            picker->addItem(bill.title(), *bill.id);
    }
    // No choice is looked up as 0, which is the "Any bills" entry. With bills 3 and 5 listed and 7
    // chosen, the lookup fails and the extra entry lands at index 3.
    int index = picker->findData(chosen.value_or(0));
    if (index < 0 && chosen) {
        // A pot kept for a bill that was since deleted keeps that choice.
        picker->addItem(QStringLiteral("A deleted bill"), *chosen);
        index = picker->count() - 1;
    }
    picker->setCurrentIndex(std::max(index, 0));
}

QLabel *savingsHeading(QWidget *parent)
{
    return panelLabel(QStringLiteral("Savings bank"), 16, TextRole::Primary, QFont::DemiBold, false, parent);
}

} // namespace

// The order matters: refresh() fills layouts, labels and the picker that the build steps create,
// so it has to come last.
CoveragePanel::CoveragePanel(StoreApi &store, Figures figures, std::function<QDate()> today, QWidget *parent)
    : QWidget(parent), m_store(store), m_figures(std::move(figures)), m_today(std::move(today))
{
    setObjectName(QStringLiteral("coveragePanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildAccountsList());
    buildNotes(column);
    connectControls();
    connectStore();
    refresh();
}

// The scrolling list: the bank accounts, then the savings pots under their
// heading, and the form that adds a pot.
QWidget *CoveragePanel::buildAccountsList()
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("accountsList"));
    // The height is fixed so that a long list of accounts scrolls inside it and the notes below
    // keep their place.
    scroll->setFixedHeight(listHeight);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    clearOwnBackground(scroll);
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("accountsColumn"));
    clearOwnBackground(list);
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 6, 0);
    listColumn->setSpacing(8);
    m_bankRows = new QVBoxLayout;
    m_bankRows->setSpacing(8);
    listColumn->addLayout(m_bankRows);

    listColumn->addSpacing(8);
    buildSavingsHeading(list, listColumn);
    m_potRows = new QVBoxLayout;
    m_potRows->setSpacing(8);
    listColumn->addLayout(m_potRows);
    listColumn->addWidget(buildAddForm(list));
    listColumn->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

void CoveragePanel::buildSavingsHeading(QWidget *list, QVBoxLayout *listColumn)
{
    auto *heading = new QHBoxLayout;
    auto *icon = new QLabel(list);
    icon->setPixmap(symbolPixmap(QStringLiteral("building.columns.fill"), 16, qColor(palette::green)));
    heading->addWidget(icon);
    heading->addWidget(savingsHeading(list));
    heading->addStretch(1);
    m_showAdd = borderedButton(QStringLiteral("Add pot"), list);
    m_showAdd->setObjectName(QStringLiteral("showAddPotButton"));
    m_showAdd->setIcon(symbolIcon(QStringLiteral("plus.circle.fill")));
    heading->addWidget(m_showAdd);
    listColumn->addLayout(heading);
    listColumn->addWidget(panelLabel(QStringLiteral("Enter the money in each pot once. These amounts are separate "
                                                    "from the bank balance above."),
                                     11, TextRole::Secondary, QFont::Normal, true, list));
}

// The form a new pot is entered in, hidden until "Add pot" opens it.
QWidget *CoveragePanel::buildAddForm(QWidget *list)
{
    m_addForm = new QFrame(list);
    m_addForm->setObjectName(QStringLiteral("addPotForm"));
    setRoundedFill(m_addForm, qColor(palette::mint), 10);
    auto *form = new QVBoxLayout(m_addForm);
    form->setContentsMargins(12, 12, 12, 12);
    form->setSpacing(8);
    auto *formRow = new QHBoxLayout;
    m_newName = new QLineEdit(m_addForm);
    m_newName->setObjectName(QStringLiteral("newPotName"));
    m_newName->setPlaceholderText(QStringLiteral("Pot name"));
    m_newName->setAccessibleName(QStringLiteral("New pot name"));
    m_newAmount = new QLineEdit(m_addForm);
    m_newAmount->setObjectName(QStringLiteral("newPotAmount"));
    m_newAmount->setPlaceholderText(QStringLiteral("0.00"));
    m_newAmount->setAccessibleName(QStringLiteral("New pot balance in pounds"));
    m_newAmount->setFixedWidth(balanceFieldWidth);
    for (QLineEdit *field : {m_newName, m_newAmount}) {
        styleField(field);
        claimReturnKey(field);
    }
    formRow->addWidget(m_newName, 1);
    formRow->addWidget(panelLabel(QStringLiteral("£"), 13, TextRole::Primary, QFont::Normal, false, m_addForm));
    formRow->addWidget(m_newAmount);
    form->addLayout(formRow);
    auto *purposeRow = new QHBoxLayout;
    purposeRow->addWidget(panelLabel(QStringLiteral("Use for"), 12, TextRole::Primary, QFont::Normal, false, m_addForm));
    m_newPurpose = new QComboBox(m_addForm);
    m_newPurpose->setObjectName(QStringLiteral("newPotPurpose"));
    m_newPurpose->setAccessibleName(QStringLiteral("Use for"));
    purposeRow->addWidget(m_newPurpose, 1);
    form->addLayout(purposeRow);
    auto *formButtons = new QHBoxLayout;
    m_cancelAdd = borderedButton(QStringLiteral("Cancel"), m_addForm);
    m_cancelAdd->setObjectName(QStringLiteral("cancelAddPotButton"));
    m_addPot = prominentButton(QStringLiteral("Add pot"), m_addForm);
    m_addPot->setObjectName(QStringLiteral("addPotButton"));
    formButtons->addWidget(m_cancelAdd);
    formButtons->addStretch(1);
    formButtons->addWidget(m_addPot);
    form->addLayout(formButtons);
    m_addForm->hide();
    return m_addForm;
}

// Under the list: the save status, the money needed beyond the pots and how
// it is worked out.
void CoveragePanel::buildNotes(QVBoxLayout *column)
{
    m_status = panelLabel(QString(), 11, TextRole::Primary, QFont::Normal, true, this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    column->addWidget(m_status);
    column->addWidget(panelLabel(QStringLiteral("Bills account is calculated from imported statements. Savings pot "
                                                "balances are entered manually."),
                                 12, TextRole::Secondary, QFont::Normal, true, this));
    m_extra = panelLabel(QString(), 20, TextRole::Primary, QFont::Normal, true, this);
    m_extra->setObjectName(QStringLiteral("extraBeyondPots"));
    column->addWidget(m_extra);
    m_due = panelLabel(QString(), 13, TextRole::Primary, QFont::DemiBold, true, this);
    m_due->setObjectName(QStringLiteral("fundsDueLine"));
    column->addWidget(m_due);
    column->addWidget(panelLabel(
        QStringLiteral("Looks ahead 30 days from today, using future scheduled bills still unpaid and income with "
                       "known dates. Bill-specific pots cover their selected bill; Any bills pots can cover other "
                       "bills. Update balances after spending. Undated payments, overdue bills and other spending "
                       "may need additional money. + means the estimate is incomplete."),
        12, TextRole::Primary, QFont::Normal, true, this));
}

void CoveragePanel::connectControls()
{
    // A second press closes the form but keeps what was typed in it; cancelAdding() is the path
    // that clears the two fields.
    connect(m_showAdd, &QPushButton::clicked, this, [this] {
        m_adding = !m_adding;
        m_addForm->setVisible(m_adding);
    });
    connect(m_cancelAdd, &QPushButton::clicked, this, &CoveragePanel::cancelAdding);
    connect(m_newName, &QLineEdit::textChanged, this, &CoveragePanel::updateEnabled);
    connect(m_addPot, &QPushButton::clicked, this, [this] { addPot(); });
    // This signal covers the whole application, so focusChanged() also hears of widgets outside
    // the panel and has to filter them. The destructor cuts this connection for the same reason.
    connect(qApp, &QApplication::focusChanged, this, &CoveragePanel::focusChanged);
}

void CoveragePanel::connectStore()
{
    // A refresh may arrive while the user is typing or while a save waits. Typed text survives it
    // because the rows are filled from m_drafts first and from the records second.
    connect(&m_store, &StoreApi::snapshotChanged, this, &CoveragePanel::refresh);
    connect(&m_store, &StoreApi::planChanged, this, &CoveragePanel::refresh);
    connect(&m_store, &StoreApi::safetyPlansChanged, this, &CoveragePanel::refresh);
}

void CoveragePanel::cancelAdding()
{
    m_adding = false;
    m_addForm->hide();
    m_newName->clear();
    m_newAmount->clear();
    updateEnabled();
}

CoveragePanel::~CoveragePanel()
{
    // Deleting the fields moves the focus; that is no reason to save, and
    // this panel is no longer there to do it.
    disconnect(qApp, nullptr, this, nullptr);
}

// The panel is built before its frame, so the refresh in the constructor runs with no frame to
// talk to; updateEnabled() checks m_frame for that case and for a panel used without a frame.
PanelFrame *CoveragePanel::framed(StoreApi &store, Figures figures, std::function<QDate()> today)
{
    auto *panel = new CoveragePanel(store, std::move(figures), std::move(today));
    PanelFrameOptions options;
    options.onDone = [panel] { panel->finish(); };
    auto *frame = new PanelFrame(QStringLiteral("Keep your bills covered"), panel, options);
    panel->m_frame = frame;
    return frame;
}

void CoveragePanel::refresh()
{
    rebuildRows();
    // On the first call the picker is empty and falls to "Any bills". Later calls read the current
    // choice before the refill wipes it, so a store change does not reset a half-filled form.
    fillPurposes(m_newPurpose, m_store.items(QStringLiteral("bill")),
                 m_newPurpose->count() ? std::optional<qint64>(m_newPurpose->currentData().toLongLong()) : std::nullopt);
    updateStatus();
    updateEnabled();
}

void CoveragePanel::rebuildRows()
{
    // The field with the focus is found again after the rows are rebuilt.
    const QVariant focusKey = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget())
        ? QApplication::focusWidget()->property(focusKeyProperty)
        : QVariant();
    // Hiding a focused field moves the focus, and so does setFocus() below. Without this flag
    // focusChanged() would take either for the user leaving a field and start a save.
    m_rebuilding = true;
    // The buttons are deleted along with their rows, so the old pointers must go before
    // updateEnabled() next walks this list.
    m_removeButtons.clear();
    for (QVBoxLayout *rows : {m_bankRows, m_potRows}) {
        while (QLayoutItem *child = rows->takeAt(0)) {
            if (QWidget *widget = child->widget()) {
                // deleteLater() leaves the widget alive until the event loop runs again, so it is
                // hidden now: it vanishes at once and the focus search below can tell it from its
                // replacement. Deleting it directly could destroy a field whose own signal led
                // here.
                widget->hide();
                widget->deleteLater();
            }
            // takeAt() hands the layout item to the caller, and deleting the item does not delete
            // the widget it held.
            delete child;
        }
    }
    for (const Item &account : m_store.items(QStringLiteral("account"))) {
        // The row builders dereference the id and file drafts under it, so a record without one
        // gets no row.
        if (!account.id)
            continue;
        (isPot(account) ? m_potRows : m_bankRows)->addWidget(accountRow(account));
    }
    if (focusKey.isValid()) {
        for (QLineEdit *field : findChildren<QLineEdit *>()) {
            // Old and new fields carry the same key at this point. The visibility test passes over
            // the old ones, whose rows were hidden above.
            if (field->isVisibleTo(this) && field->property(focusKeyProperty) == focusKey) {
                field->setFocus();
                break;
            }
        }
    }
    m_rebuilding = false;
}

// Expects an account with an id. The row has no parent yet; adding it to a layout in rebuildRows()
// gives it one.
QWidget *CoveragePanel::accountRow(const Item &account)
{
    const bool pot = isPot(account);
    auto *row = new QFrame;
    row->setObjectName(pot ? QStringLiteral("potRow") : QStringLiteral("bankRow"));
    row->setProperty("accountId", *account.id);
    setRoundedFill(row, qColor(pot ? palette::mint : palette::canvas), 10);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);

    auto *left = new QVBoxLayout;
    left->setSpacing(3);
    if (pot) {
        buildPotFields(row, left, account);
    } else {
        auto *title = panelLabel(account.title(), 14, TextRole::Primary, QFont::DemiBold, false, row);
        title->setObjectName(QStringLiteral("accountTitle"));
        left->addWidget(title);
    }
    auto *date = panelLabel(balanceDateLine(account), 11, TextRole::Secondary, QFont::Normal, false, row);
    date->setObjectName(QStringLiteral("balanceDate"));
    left->addWidget(date);
    layout->addLayout(left, 1);
    layout->addSpacing(6);

    // A read-only balance gets a plain label, so it has neither a draft nor a focus key and can
    // never be typed over.
    layout->addWidget(readOnlyBalance(account) ? balanceFigure(row, account) : balanceBox(row, account));
    if (pot)
        layout->addWidget(removePotButton(row, account));
    return row;
}

// A pot's name and what it is kept for, both changed in place.
void CoveragePanel::buildPotFields(QWidget *row, QVBoxLayout *left, const Item &account)
{
    const qint64 id = *account.id;
    auto *name = new QLineEdit(potNameText(account, m_drafts), row);
    name->setObjectName(QStringLiteral("potName"));
    name->setPlaceholderText(QStringLiteral("Pot name"));
    name->setAccessibleName(QStringLiteral("Pot name"));
    name->setFont(uiFont(14, QFont::DemiBold));
    name->setFrame(false);
    styleInPlaceField(name, 4, true);
    // The name field uses the negated id and the balance field the id itself, so one property
    // tells a pot's two fields apart: pot 4 has -4 and 4. This relies on ids being above zero.
    name->setProperty(focusKeyProperty, -id);
    claimReturnKey(name);
    // textEdited fires for the user's typing but not for text set by code, so building a row
    // creates no draft. Clearing m_saved takes the last success message away as soon as something
    // new is typed.
    connect(name, &QLineEdit::textEdited, this, [this, id](const QString &text) {
        m_drafts.names[id] = text;
        m_saved.clear();
        updateStatus();
    });
    connect(name, &QLineEdit::returnPressed, this, [this] { startSave(std::nullopt); });
    left->addWidget(name);

    auto *purposeRow = new QHBoxLayout;
    purposeRow->addWidget(panelLabel(QStringLiteral("Use for"), 11, TextRole::Primary, QFont::Normal, false, row));
    auto *purpose = new QComboBox(row);
    purpose->setObjectName(QStringLiteral("potPurpose"));
    purpose->setAccessibleName(QStringLiteral("Use for"));
    purpose->setFont(uiFont(11));
    purpose->setMaximumWidth(purposePickerMaxWidth);
    // A drafted purpose comes before the stored one, so a rebuild during a save does not flip the
    // picker back to the old bill.
    fillPurposes(purpose, m_store.items(QStringLiteral("bill")),
                 m_drafts.purposes.contains(id) ? std::optional<qint64>(m_drafts.purposes.value(id))
                                                : account.funding_bill);
    // `activated` reports a choice made by the user, not an index set by code. The choice is put
    // in the drafts first because the save reads it from there.
    connect(purpose, &QComboBox::activated, this, [this, id, purpose](int index) {
        m_drafts.purposes[id] = purpose->itemData(index).toLongLong();
        startSave(std::nullopt);
    });
    purposeRow->addWidget(purpose, 1);
    left->addLayout(purposeRow);
}

// A balance worked out from statements: shown, not typed.
QWidget *CoveragePanel::balanceFigure(QWidget *row, const Item &account)
{
    auto *figure = panelLabel(currency(account.balance), 19, TextRole::Primary, QFont::DemiBold, false, row);
    figure->setObjectName(QStringLiteral("balanceFigure"));
    figure->setToolTip(QStringLiteral("Latest reconciled PDF closing balance plus subsequent imported transactions. "
                                      "Not a live bank connection."));
    return figure;
}

// A hand-entered balance: a pounds field that saves on Return and when the
// focus leaves it.
QWidget *CoveragePanel::balanceBox(QWidget *row, const Item &account)
{
    const qint64 id = *account.id;
    auto *box = new QFrame(row);
    box->setObjectName(QStringLiteral("balanceBox"));
    styleWhiteFieldBox(box);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(8, 8, 8, 8);
    boxLayout->setSpacing(3);
    boxLayout->addWidget(panelLabel(QStringLiteral("£"), 19, TextRole::Primary, QFont::DemiBold, false, box));
    auto *field = new QLineEdit(balanceText(account, m_drafts), box);
    field->setObjectName(QStringLiteral("balanceField"));
    field->setPlaceholderText(QStringLiteral("0.00"));
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(balanceFieldWidth);
    field->setFont(uiFont(19, QFont::DemiBold));
    field->setFrame(false);
    styleInPlaceField(field, 3, false);
    field->setAccessibleName(account.title() + QStringLiteral(" balance in pounds"));
    field->setProperty(focusKeyProperty, id);
    claimReturnKey(field);
    connect(field, &QLineEdit::textEdited, this, [this, id](const QString &text) {
        m_drafts.balances[id] = text;
        m_saved.clear();
        updateStatus();
    });
    // Return confirms this balance: it is re-dated even when unchanged.
    connect(field, &QLineEdit::returnPressed, this, [this, id] { startSave(id); });
    boxLayout->addWidget(field);
    return box;
}

QWidget *CoveragePanel::removePotButton(QWidget *row, const Item &account)
{
    auto *remove = new QPushButton(row);
    remove->setObjectName(QStringLiteral("removePotButton"));
    remove->setIcon(symbolIcon(QStringLiteral("trash")));
    remove->setToolTip(QStringLiteral("Remove pot · restore later in Settings"));
    remove->setAccessibleName(QStringLiteral("Remove pot"));
    styleRowButton(remove);
    // The click comes long after this call has returned, when the reference may no longer be
    // valid, so the lambda keeps its own copy. That copy is the record as it was when the row was
    // built, without any drafts.
    const Item stored = account;
    connect(remove, &QPushButton::clicked, this, [this, stored] { removePot(stored); });
    m_removeButtons.push_back(remove);
    return remove;
}

// Runs on each edit as well as after saves, and asks m_figures afresh each time. The drafts are
// not passed to it, so typing alone does not feed into the figures from here.
void CoveragePanel::updateStatus()
{
    const ToneText status = coverageStatus(m_issue, m_saved);
    m_status->setText(status.text);
    setLabelColour(m_status, qColor(status.tone));
    // coverageStatus() returns either coral or green, so one channel is enough to tell them apart
    // as long as their red values differ.
    m_status->setProperty("tone", status.tone.red == palette::coral.red ? QStringLiteral("coral") : QStringLiteral("green"));

    const CoverageFigures figures = m_figures();
    const ToneText extra = extraBeyondPots(figures.amount, figures.incomplete);
    m_extra->setText(extra.text);
    setLabelColour(m_extra, qColor(extra.tone));
    m_extra->setProperty("tone", extra.tone.red == palette::coral.red ? QStringLiteral("coral") : QStringLiteral("green"));
    const QString due = fundsDueLine(figures.due);
    m_due->setText(due);
    // Hidden when empty, so the line takes no space in the column while there is no date to state.
    m_due->setVisible(!due.isEmpty());
}

void CoveragePanel::updateEnabled()
{
    m_showAdd->setEnabled(!m_saving);
    // Both flags are needed: saveBalances() clears m_saving before the new pot itself is sent, and
    // m_addingPot covers that second wait. Spaces alone do not count as a name.
    m_addPot->setEnabled(!m_saving && !m_addingPot && !m_newName->text().trimmed().isEmpty());
    for (QPushButton *remove : m_removeButtons)
        remove->setEnabled(!m_saving);
    // Done is blocked during a save, since finish() would be refused by saveBalances() and the
    // sheet would stay open anyway.
    if (m_frame)
        m_frame->setCanFinish(!m_saving);
}

void CoveragePanel::setSaving(bool saving)
{
    m_saving = saving;
    updateEnabled();
}

void CoveragePanel::focusChanged(QWidget *old, QWidget *now)
{
    if (m_rebuilding)
        return;
    const auto keyOf = [this](QWidget *widget) {
        // Widgets outside the panel, and those inside without a key such as the new pot's fields,
        // all give an invalid value and so look the same to the test below.
        return widget && isAncestorOf(widget) ? widget->property(focusKeyProperty) : QVariant();
    };
    const QVariant from = keyOf(old);
    const QVariant to = keyOf(now);
    // Going from pot 4's name (-4) to its balance (4) saves, and so does going from a field to a
    // button. Moving between two widgets without keys does not.
    if ((from.isValid() || to.isValid()) && from != to)
        startSave(std::nullopt);
}

void CoveragePanel::startSave(std::optional<qint64> confirm)
{
    // The lambda captures nothing and takes its values as parameters, because parameters are
    // copied into the coroutine while captures would die with this temporary lambda. The task is
    // dropped: callers do not wait, and the outcome shows in the status line.
    [](QPointer<CoveragePanel> self, std::optional<qint64> confirm) -> QCoro::Task<> {
        co_await self->saveBalances(confirm);
    }(this, confirm);
}

// Gives true when every planned copy was stored or there was nothing to send, and false on a bad
// draft, a failed save, a save already under way or a destroyed panel.
QCoro::Task<bool> CoveragePanel::saveBalances(std::optional<qint64> confirm)
{
    // A second call is turned away, not queued. finish() then leaves the sheet open and addPot()
    // adds nothing.
    if (m_saving)
        co_return false;
    QPointer<CoveragePanel> self(this);
    StoreApi *store = &m_store;
    // Each later return has to clear this flag, except the one for a destroyed panel; otherwise
    // the buttons stay disabled and every further save is refused.
    setSaving(true);
    const std::variant<std::vector<Item>, AppError> plan =
        planBalanceSaves(store->items(QStringLiteral("account")), m_drafts, confirm, m_today());
    if (const AppError *error = std::get_if<AppError>(&plan)) {
        m_issue = error->message();
        setSaving(false);
        updateStatus();
        co_return false;
    }
    // Refers into `plan`, which lives in the coroutine's own frame and so stays valid across the
    // waits below.
    const std::vector<Item> &copies = std::get<std::vector<Item>>(plan);
    // Copies go out one at a time. A failure ends the loop: those already stored are not undone,
    // and the rest are not sent.
    for (const Item &copy : copies) {
        QString failure;
        try {
            co_await store->save(copy);
        } catch (const AppError &error) {
            // Only the text is kept here, so that success and failure both pass the `self` check
            // before any member is touched.
            failure = error.message();
        }
        if (!self)
            co_return false;
        if (!failure.isEmpty()) {
            m_issue = failure;
            setSaving(false);
            updateStatus();
            co_return false;
        }
        // The draft becomes the amount that was sent, so "12.5" typed by the user comes back as
        // "12.50" when the rows are rebuilt.
        m_drafts.balances[*copy.id] = editMoney(copy.balance);
    }
    if (!copies.empty()) {
        m_saved = QStringLiteral("Saved · shortfall updated");
        // The rows show the saved amounts in their "%.2f" form.
        rebuildRows();
    }
    // Reached also when nothing needed saving, so correcting a bad entry back to its stored value
    // removes the old failure message.
    m_issue.clear();
    setSaving(false);
    updateStatus();
    co_return true;
}

// Closes the sheet only after a successful save; on a failure it stays open with the reason in the
// status line and the typed text still in its field.
QCoro::Task<> CoveragePanel::finish()
{
    QPointer<CoveragePanel> self(this);
    const bool saved = co_await saveBalances(std::nullopt);
    if (saved && self)
        dismissSheet(self);
}

// Works in two steps: the balances already typed are saved first, and only if that succeeds is the
// new pot checked and sent.
QCoro::Task<> CoveragePanel::addPot()
{
    if (m_addingPot)
        co_return;
    QPointer<CoveragePanel> self(this);
    StoreApi *store = &m_store;
    // Set before the first wait, so a second click while either step is running returns at the top
    // and cannot add the pot twice.
    m_addingPot = true;
    updateEnabled();
    const bool ready = co_await saveBalances(std::nullopt);
    if (!self)
        co_return;
    if (ready) {
        // The form is read after the balances are saved, so what counts is what the fields hold at
        // this moment, not at the click.
        const std::variant<Item, AppError> pot = newPotRecord(m_newName->text(), m_newAmount->text(),
                                                              m_newPurpose->currentData().toLongLong(), m_today());
        QString failure;
        bool added = false;
        if (const AppError *error = std::get_if<AppError>(&pot)) {
            failure = error->message();
        } else {
            try {
                co_await store->save(std::get<Item>(pot));
                added = true;
            } catch (const SavedButNotRefreshed &error) {
                // Stored, only the reload failed: the form must not offer
                // to add the same pot a second time.
                failure = error.message();
                added = true;
            } catch (const AppError &error) {
                failure = error.message();
            }
            if (!self)
                co_return;
        }
        // Runs also when the pot was stored but the reload failed. Then m_saved and m_issue are
        // both set, and coverageStatus() shows the issue.
        if (added) {
            m_newName->clear();
            m_newAmount->clear();
            m_newPurpose->setCurrentIndex(0);
            m_adding = false;
            m_addForm->hide();
            m_saved = QStringLiteral("Pot added · shortfall updated");
        }
        // An empty `failure` clears an earlier message. When the balances could not be saved this
        // is skipped, so the reason set by saveBalances() stays in view.
        m_issue = failure;
    }
    m_addingPot = false;
    updateEnabled();
    updateStatus();
}

// Takes the record by value because a reference might not outlive the wait. Removing means saving
// the pot with `active` off, which keeps the record for a later restore. On success nothing is
// drawn here; the row changes when the store's signals reach refresh().
QCoro::Task<> CoveragePanel::removePot(Item pot)
{
    QPointer<CoveragePanel> self(this);
    StoreApi *store = &m_store;
    pot.active = false;
    try {
        co_await store->save(std::move(pot));
    } catch (const AppError &error) {
        if (!self)
            co_return;
        m_issue = error.message();
        updateStatus();
    }
}
