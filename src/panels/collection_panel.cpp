/*
 * Shows one of three faces, chosen by kind at construction, and keeps its rows in step with the
 * Store. Each build function lays out its face and sets m_rows, which refresh empties and fills
 * again when the snapshot changes; a hidden panel puts that off until showEvent. Clicking a row
 * hands a copy of its record to m_openRecord. The reserves face also saves the emergency buffer:
 * saveBuffer prepares the record and sendBuffer awaits the Store, allowing for the panel being
 * destroyed meanwhile.
 */
#include "collection_panel.h"

#include "look_kit.h"
#include "backup_controls.h"
#include "collection_lists.h"
#include "panel_frame.h"
#include "keyboard_focus.h"
#include "panel_look.h"
#include "planner_cards.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int deletedListMaxHeight = 150;

QFrame *divider(QWidget *parent)
{
    return ruleLine(qColor(palette::green, 0.18), parent);
}

// Taking index 0 moves the rest down, so the loop ends when the layout is empty. A taken item
// belongs to the caller and is deleted here, while its widget waits for the event loop, since a
// refresh may come from that button's own click. Only widget items are handled: a layout nested in
// m_rows would leave its widgets behind.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *child = layout->takeAt(0)) {
        if (QWidget *widget = child->widget())
            widget->deleteLater();
        delete child;
    }
}

// A row that opens one record: its title, a flexible gap, its amount and,
// on the accounts face, a chevron.
QPushButton *recordRow(const CollectionRow &row, bool chevron, int verticalPadding, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("recordRow"));
    // The button has no text of its own, only child labels, so assistive technology needs the
    // title and amount given here.
    button->setAccessibleName(row.title + QStringLiteral(", ") + row.amount);
    styleRowButton(button);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(6, verticalPadding, 6, verticalPadding);
    auto *title = panelLabel(row.title, 13, TextRole::Primary, QFont::Normal, false, button);
    title->setObjectName(QStringLiteral("rowTitle"));
    auto *amount = panelLabel(row.amount, 13, TextRole::Primary, QFont::Medium, false, button);
    amount->setObjectName(QStringLiteral("rowAmount"));
    // Without this the labels would take the mouse events, and hovering or pressing on the text
    // would not reach the button.
    for (QLabel *label : {title, amount})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(amount);
    if (chevron) {
        auto *icon = new QLabel(button);
        icon->setPixmap(symbolPixmap(QStringLiteral("chevron.right"), 12, qColor(palette::green)));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(icon);
    }
    // QPushButton works out its size hint from its own text and icon, not from a layout inside it,
    // so the height is set by hand. A title 17 high with padding 8 gives 17 + 16 + 4 = 37.
    button->setMinimumHeight(title->sizeHint().height() + 2 * verticalPadding + 4);
    return button;
}

} // namespace

CollectionPanel::CollectionPanel(StoreApi &store, const QString &kind, OpenRecord openRecord,
                                 std::function<QDate()> today, QWidget *parent)
    : QWidget(parent), m_store(store), m_kind(kind), m_openRecord(std::move(openRecord)), m_today(std::move(today))
{
    setObjectName(QStringLiteral("collectionPanel"));
    switch (collectionFace(kind)) {
    case CollectionFace::Accounts:
        buildAccounts();
        break;
    case CollectionFace::Reserves:
        buildReserves();
        break;
    case CollectionFace::Settings:
        buildSettings();
        break;
    }
    connect(&m_store, &StoreApi::snapshotChanged, this, &CollectionPanel::refresh);
    // Comes after the build function because refresh does nothing without m_rows. The panel is not
    // visible yet, but its rows are still empty, so refresh fills them at once.
    refresh();
}

PanelFrame *CollectionPanel::framed(StoreApi &store, const QString &kind, OpenRecord openRecord,
                                    std::function<QDate()> today)
{
    auto *panel = new CollectionPanel(store, kind, std::move(openRecord), std::move(today));
    PanelFrameOptions options;
    // Read now because a backup may already be running when the panel opens; the connection below
    // only covers later changes.
    options.canFinish = !store.backupBusy();
    auto *frame = new PanelFrame(collectionTitle(kind), panel, options);
    // While any backup runs, on every face, the panel cannot be closed.
    QObject::connect(&store, &StoreApi::backupChanged, frame,
                     [frame, &store] { frame->setCanFinish(!store.backupBusy()); });
    return frame;
}

void CollectionPanel::buildAccounts()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    auto *add = borderedButton(QStringLiteral("Add an account"), this);
    add->setObjectName(QStringLiteral("addAccountButton"));
    column->addSpacing(8);
    column->addWidget(add, 0, Qt::AlignLeft);
    // The date is asked for at the click, not when the panel is built, so a panel left open past
    // midnight uses the new day.
    connect(add, &QPushButton::clicked, this, [this] { m_openRecord(newBankAccount(m_today())); });
}

void CollectionPanel::buildReserves()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(panelLabel(QStringLiteral("An emergency buffer stays untouched in your forecast."), 13,
                                 TextRole::Primary, QFont::Normal, true, this));

    auto *bufferRow = new QHBoxLayout;
    bufferRow->setSpacing(8);
    bufferRow->addWidget(panelLabel(QStringLiteral("Emergency buffer (£)"), 13, TextRole::Primary));
    m_buffer = new QLineEdit(this);
    m_buffer->setObjectName(QStringLiteral("bufferField"));
    m_buffer->setPlaceholderText(QStringLiteral("Optional"));
    m_buffer->setAccessibleName(QStringLiteral("Emergency buffer in pounds"));
    styleField(m_buffer);
    bufferRow->addWidget(m_buffer, 1);
    m_setBuffer = borderedButton(QStringLiteral("Set buffer"), this);
    m_setBuffer->setObjectName(QStringLiteral("setBufferButton"));
    bufferRow->addWidget(m_setBuffer);
    column->addLayout(bufferRow);
    column->addWidget(divider(this));

    m_rows = new QVBoxLayout;
    m_rows->setSpacing(2);
    column->addLayout(m_rows);
    auto *add = borderedButton(QStringLiteral("Keep back money for something"), this);
    add->setObjectName(QStringLiteral("addAllocationButton"));
    column->addWidget(add, 0, Qt::AlignLeft);
    column->addWidget(panelLabel(QStringLiteral("Reservations only. No money is transferred."), 12, TextRole::Secondary,
                                 QFont::Normal, true, this));
    // Successes ("Saved") share the failure line and its colour.
    m_message = panelLabel(QString(), 13, TextRole::Error, QFont::Normal, true, this);
    m_message->setObjectName(QStringLiteral("messageLine"));
    m_message->hide();
    column->addWidget(m_message);

    connect(add, &QPushButton::clicked, this, [this] { m_openRecord(newAllocationRecord()); });
    connect(m_setBuffer, &QPushButton::clicked, this, &CollectionPanel::saveBuffer);
    // Return in the field saves here and does not reach the frame's "Done".
    claimReturnKey(m_buffer);
    connect(m_buffer, &QLineEdit::returnPressed, this, &CollectionPanel::saveBuffer);
}

void CollectionPanel::buildSettings()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // BackupControls follows backupChanged by itself, so refresh in this panel deals only with the
    // deleted entries.
    column->addWidget(new BackupControls(m_store, this));
    column->addWidget(divider(this));
    auto *heading = panelLabel(QStringLiteral("Deleted entries"), 15, TextRole::Primary, QFont::DemiBold);
    column->addWidget(heading);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("deletedEntries"));
    // Lets the scroll area resize the list as refresh adds and removes rows; the height limit
    // below then makes a long list scroll instead of stretching the panel.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(deletedListMaxHeight);
    clearOwnBackground(scroll);
    auto *list = new QWidget(scroll);
    clearBackground(list);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(10);
    m_rows->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(list);
    column->addWidget(scroll);
    column->addWidget(panelLabel(QStringLiteral("Deleted entries keep their transaction history. Open one and choose "
                                                "Restore to planner to bring it back."),
                                 12, TextRole::Secondary, QFont::Normal, true, this));
}

void CollectionPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each opening makes a new panel; the field is loaded when it first
    // shows and not again while it stays open (a sheet stacked above hides
    // and shows it), so a typed amount is never overwritten.
    if (m_buffer && !m_bufferLoaded) {
        // Set before the text is loaded and not cleared here, so later shows skip this block. The
        // other faces have no buffer field and skip it too.
        m_bufferLoaded = true;
        m_buffer->setText(bufferFieldText(m_store.snapshot() ? m_store.snapshot()->items : std::vector<Item>{}));
    }
    // A snapshot arrived while the panel was hidden. The widget already counts as visible inside
    // showEvent, so refresh gets past its own check and rebuilds.
    if (m_dirty)
        refresh();
}

void CollectionPanel::refresh()
{
    if (!m_rows)
        return;
    // A hidden panel with rows only notes that they are out of date. One without rows carries on,
    // which is how the constructor's call fills a panel that has not been shown.
    if (!isVisible() && m_rows->count() > 0) {
        m_dirty = true;
        return;
    }
    m_dirty = false;
    clearLayout(m_rows);
    // Without a snapshot the list is empty, so earlier rows disappear instead of lingering.
    const std::vector<Item> items = m_store.snapshot() ? m_store.snapshot()->items : std::vector<Item>{};
    const CollectionFace face = collectionFace(m_kind);
    if (face == CollectionFace::Settings) {
        for (const CollectionRow &row : deletedRows(items)) {
            // Created without a parent; addWidget below hands it to the list widget inside the
            // scroll area.
            QPushButton *button = borderedButton(row.title);
            button->setObjectName(QStringLiteral("deletedEntry"));
            // The handler needs its own copy, because row refers into a temporary vector that is
            // gone when the loop ends.
            const Item record = row.record;
            connect(button, &QPushButton::clicked, this, [this, record] { m_openRecord(record); });
            m_rows->addWidget(button, 0, Qt::AlignHCenter);
        }
        return;
    }
    // Accounts have taller rows with a chevron; money kept back is a plain list.
    const bool accounts = face == CollectionFace::Accounts;
    for (const CollectionRow &row : accounts ? accountRows(items) : allocationRows(items)) {
        QPushButton *button = recordRow(row, accounts, accounts ? 8 : 2, this);
        const Item record = row.record;
        connect(button, &QPushButton::clicked, this, [this, record] { m_openRecord(record); });
        m_rows->addWidget(button);
    }
}

void CollectionPanel::saveBuffer()
{
    // Drops a second click or Return while a save is awaited. With no settings record yet, both
    // would otherwise send a new one.
    if (m_savingBuffer)
        return;
    std::vector<Item> items = m_store.snapshot() ? m_store.snapshot()->items : std::vector<Item>{};
    // A settings record this panel created whose refresh failed is not in
    // the snapshot yet: the next save updates it rather than making another.
    if (!settingsRecord(items) && m_savedSettings)
        items.push_back(*m_savedSettings);
    std::variant<Item, AppError> record = bufferRecord(items, m_buffer->text());
    // Unreadable text stops here with m_savingBuffer still false, so a corrected amount can be
    // sent straight away.
    if (const AppError *error = std::get_if<AppError>(&record)) {
        m_message->setText(error->message());
        m_message->show();
        return;
    }
    sendBuffer(std::get<Item>(std::move(record)));
}

// Takes the record by value, since the coroutine goes on after saveBuffer has returned. It runs at
// once up to the await, so m_savingBuffer is already set when control returns to the event loop.
QCoro::Task<> CollectionPanel::sendBuffer(Item record)
{
    QPointer<CollectionPanel> self(this);
    m_savingBuffer = true;
    QString outcome = QStringLiteral("Saved");
    std::optional<Item> saved;
    try {
        saved = co_await m_store.save(std::move(record));
    } catch (const SavedButNotRefreshed &error) {
        // The record was saved and only the refresh after it failed, so it is kept along with the
        // message. A plain AppError leaves saved empty and m_savedSettings as it was.
        outcome = error.message();
        saved = error.savedRecord();
    } catch (const AppError &error) {
        outcome = error.message();
    }
    // The panel may have been closed and deleted during the await. The QPointer lives in the
    // coroutine's own frame, so it can be tested without touching any member.
    if (!self)
        co_return;
    // Kept for the next saveBuffer. If 250 was saved as a first buffer but the refresh failed,
    // typing 300 then changes this record, not a second new one.
    if (saved)
        m_savedSettings = saved;
    // Reached after success and after either caught error, so the field can be saved again.
    m_savingBuffer = false;
    m_message->setText(outcome);
    m_message->show();
}
