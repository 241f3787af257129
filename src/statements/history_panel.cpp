/*
 * Builds the history view and keeps its parts in step with the filter and the Store. A chip or the
 * account picker changes the panel's own category or account, which is written into the model's
 * filter; the model resets and reports its totals, and the summary, the empty text and the list's
 * height follow from that. A match chosen in a row goes to the queue instead, and comes back as a
 * new snapshot or as an issue line. The constructor makes the model, the delegate and the picker
 * before it connects their signals.
 */
#include "history_panel.h"

#include "history_model.h"
#include "history_row_delegate.h"
#include "look_kit.h"
#include "match_queue.h"
#include "money.h"
#include "panel_frame.h"
#include "saved_statement_rows.h"
#include "shell_look.h"
#include "statement_look.h"
#include "store_api.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The key is the category the filter understands. The name becomes the button's object name, by
// which setCategory() finds the segment again, so names must differ from one another.
struct Segment {
    QString key;
    QString text;
    QString name;
};

const Segment segments[] = {
    {historyCategory::all, QStringLiteral("All payments"), QStringLiteral("allSegment")},
    {historyCategory::regular, QStringLiteral("Regular bills & income"), QStringLiteral("regularSegment")},
    {historyCategory::everyday, QStringLiteral("Everyday & one-off"), QStringLiteral("everydaySegment")},
};

// Space or Return on a row opens its picker, as a click does.
class HistoryList : public QListView
{
public:
    using QListView::QListView;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // While a picker is open, or with no current row, these keys take the list view's usual
        // path.
        const int key = event->key();
        if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && currentIndex().isValid()
            && state() != EditingState) {
            edit(currentIndex());
            return;
        }
        QListView::keyPressEvent(event);
    }
};

} // namespace

HistoryPanel::HistoryPanel(StoreApi &store, HistoryPanelOptions options, QWidget *parent)
    : QWidget(parent), m_store(store), m_options(std::move(options)), m_category(m_options.initialCategory)
{
    setObjectName(QStringLiteral("historyPanel"));
    // Must come before buildList(), which copies the account into the model's first filter.
    if (m_options.statement)
        m_account = m_options.statement->account;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    buildSegments(column);

    m_everydayNote = statementText(QStringLiteral("Spending not linked to a regular bill. Kept in history, not repeated in "
                                                  "your forecast. You can link any payment below if it belongs to a bill."),
                                   12, QFont::Normal, this, TextRole::Secondary, QStringLiteral("everydayNote"));
    column->addWidget(m_everydayNote);

    buildAccountRow(column);

    m_summary = statementText(QString(), 12, QFont::Normal, this, TextRole::Primary, QStringLiteral("historySummary"));
    column->addWidget(m_summary);

    buildList(column);

    m_empty = statementText(QStringLiteral("Drop a statement on the home page to add your transactions."), 13,
                            QFont::Normal, this, TextRole::Secondary, QStringLiteral("historyEmpty"));
    column->addWidget(m_empty);
    m_issueLine = statementText(QString(), 13, QFont::Normal, this, TextRole::Error,
                                QStringLiteral("historyIssue"));
    m_issueLine->hide();
    column->addWidget(m_issueLine);

    // The panel passes itself along as the origin of the change, so that showIssue() can tell its
    // own failures from those of another panel using the same queue.
    MatchQueue &queue = MatchQueue::of(m_store);
    connect(m_delegate, &HistoryRowDelegate::matchChosen, this,
            [this, &queue](qint64 transaction, qint64 choice) { queue.enqueue(transaction, choice, this); });
    connect(&queue, &MatchQueue::failed, this, &HistoryPanel::showIssue);
    connect(m_model, &HistoryModel::totalsChanged, this, &HistoryPanel::updateSummary);
    // A model reset clears the view's current index, so the row is noted just before and set again
    // just after.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &HistoryPanel::rememberCurrentRow);
    connect(m_model, &QAbstractItemModel::modelReset, this, &HistoryPanel::restoreCurrentRow);
    connect(&m_store, &StoreApi::snapshotChanged, this, &HistoryPanel::fillAccounts);
    // Filling the picker does not come back here as a choice, because fillAccounts() blocks its
    // signals.
    connect(m_accounts, &QComboBox::currentIndexChanged, this,
            [this] { setAccountFilter(m_accounts->currentData().toLongLong()); });

    // The model loaded itself in its constructor, before its signals were connected, so the first
    // accounts and summary are asked for here.
    fillAccounts();
    updateSummary();
    m_everydayNote->setVisible(m_category == historyCategory::everyday);
}

void HistoryPanel::buildSegments(QVBoxLayout *column)
{
    auto *segmentRow = new QHBoxLayout;
    segmentRow->setSpacing(4);
    auto *viewLabel = statementText(QStringLiteral("View"), 13, QFont::Normal, this, TextRole::Primary,
                                    QStringLiteral("viewLabel"));
    segmentRow->addWidget(viewLabel);
    m_segments = new QButtonGroup(this);
    m_segments->setExclusive(true);
    for (const Segment &segment : segments) {
        // "&" would mark a keyboard mnemonic; doubled it shows as itself.
        auto *button = new QPushButton(QString(segment.text).replace(u'&', QStringLiteral("&&")), this);
        button->setObjectName(segment.name);
        button->setCheckable(true);
        // In a dialog an auto-default button would answer Return, which here is meant to open a
        // row's picker.
        button->setAutoDefault(false);
        styleSegmentChip(button);
        button->setChecked(segment.key == m_category);
        const QString key = segment.key;
        connect(button, &QPushButton::clicked, this, [this, key] { setCategory(key); });
        m_segments->addButton(button);
        segmentRow->addWidget(button);
    }
    segmentRow->addStretch(1);
    column->addLayout(segmentRow);
}

void HistoryPanel::buildAccountRow(QVBoxLayout *column)
{
    auto *accountRow = new QHBoxLayout;
    auto *accountLabel = statementText(QStringLiteral("Account"), 13, QFont::Normal, this, TextRole::Primary,
                                       QStringLiteral("accountLabel"));
    accountLabel->setWordWrap(false);
    accountRow->addWidget(accountLabel);
    m_accounts = new QComboBox(this);
    m_accounts->setObjectName(QStringLiteral("accountPicker"));
    m_accounts->setAccessibleName(QStringLiteral("Account"));
    accountLabel->setBuddy(m_accounts);
    accountRow->addWidget(m_accounts, 1);
    column->addLayout(accountRow);
}

void HistoryPanel::buildList(QVBoxLayout *column)
{
    // The file hash and the month are set here once; applyFilter() starts from the model's filter
    // and so carries them along unchanged.
    HistoryFilter filter;
    filter.account = m_account;
    if (m_options.statement)
        filter.fileHash = m_options.statement->file_hash;
    filter.month = m_options.monthFilter;
    filter.category = m_category;
    m_model = new HistoryModel(m_store, filter, this);
    m_delegate = new HistoryRowDelegate(*m_model, this);
    m_list = new HistoryList(this);
    m_list->setObjectName(QStringLiteral("historyList"));
    m_list->setAccessibleName(QStringLiteral("Transactions"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // The view then measures one row instead of all of them, which holds only while the delegate
    // gives every row the same height.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Only the edit key is left to the view itself; clicks, Space and Return call edit() directly,
    // so adding a click trigger here would ask for the picker twice.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fillBackground(m_list->viewport(), qColor(palette::canvas));
    // A row is mostly its picker: a click anywhere on it opens the picker.
    connect(m_list, &QListView::clicked, m_list, [this](const QModelIndex &index) { m_list->edit(index); });
    column->addWidget(m_list, 1);
}

void HistoryPanel::setCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    // The chips are set from the category, not from the click, so they also follow a call made
    // from code. In an exclusive group the checked button ignores setChecked(false) and is
    // released when another is checked, so the order of the loop does not matter.
    for (QAbstractButton *button : m_segments->buttons()) {
        const QSignalBlocker quiet(button);
        const auto match = std::find_if(std::begin(segments), std::end(segments),
                                        [button](const Segment &s) { return s.name == button->objectName(); });
        button->setChecked(match != std::end(segments) && match->key == category);
    }
    m_everydayNote->setVisible(category == historyCategory::everyday);
    applyFilter();
    Q_EMIT titleChanged(title());
}

void HistoryPanel::setAccountFilter(qint64 account)
{
    // Choosing the account already in force stops here and spares a reload, which would reset the
    // list.
    if (account == m_account)
        return;
    m_account = account;
    fillAccounts();
    applyFilter();
}

void HistoryPanel::applyFilter()
{
    HistoryFilter filter = m_model->filter();
    filter.account = m_account;
    filter.category = m_category;
    m_model->setFilter(filter);
}

void HistoryPanel::fillAccounts()
{
    // Filling moves the picker's current entry. With account 7 in force, adding "All accounts" to
    // the emptied picker would make it current, and the signal would set the filter to 0.
    const QSignalBlocker quiet(m_accounts);
    m_accounts->clear();
    m_accounts->addItem(QStringLiteral("All accounts"), qint64(0));
    for (const Item &account : m_store.items(QStringLiteral("account")))
        m_accounts->addItem(account.title(), account.id.value_or(0));
    int position = m_accounts->findData(m_account);
    if (position < 0) {
        // A statement's account that was deleted keeps its name here, so the
        // picker never claims to show every account while it filters one.
        m_accounts->addItem(statementAccountName(m_store.snapshot(), m_account), m_account);
        position = m_accounts->count() - 1;
    }
    m_accounts->setCurrentIndex(position);
}

void HistoryPanel::rememberCurrentRow()
{
    // Both are kept because either may fail to lead back: the id when the payment leaves the list,
    // the row when others are added above it. Row -1 means there was no cursor to restore.
    const QModelIndex current = m_list->currentIndex();
    m_currentRow = current.isValid() ? current.row() : -1;
    m_currentTransaction = current.isValid() ? current.data(HistoryModel::TransactionIdRole).toLongLong() : 0;
}

void HistoryPanel::restoreCurrentRow()
{
    // The store publishes a new snapshot after every saved match, which
    // reloads the rows: the cursor stays on the payment the user was on, so
    // Down goes on to the next one and never back to the top (where the next
    // Return would change a match nobody meant to touch). A payment that left
    // the list (matched out of "Everyday & one-off") hands the cursor to the
    // row that took its place.
    if (m_currentRow < 0 || m_model->rowCount() == 0)
        return;
    int row = -1;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (m_model->index(i).data(HistoryModel::TransactionIdRole).toLongLong() == m_currentTransaction) {
            row = i;
            break;
        }
    }
    // If row 4 of 10 left, row 4 is now the payment that followed it. If the last one, row 9,
    // left, the smaller of 9 and 8 gives the new last row.
    if (row < 0)
        row = std::min(m_currentRow, m_model->rowCount() - 1);
    m_list->setCurrentIndex(m_model->index(row));
}

void HistoryPanel::updateSummary()
{
    // Runs on the model's totals signal, which follows the reset, so text, visibility and height
    // all come from the same rows.
    m_summary->setText(historySummary(m_model->totals()));
    m_empty->setVisible(m_model->rowCount() == 0);
    // An empty list shows nothing, so it is no Tab stop either.
    m_list->setVisible(m_model->rowCount() > 0);
    updateListHeight();
}

void HistoryPanel::updateListHeight()
{
    // As tall as its rows, up to the list's limit, and short enough that the
    // sheet's buttons stay in a small window.
    constexpr int besideTheList = 360;
    // A panel that is its own window has no surrounding height to fit into and keeps the plain
    // limit. Otherwise a window 600 high leaves 240 for the list, before the bounds apply; one 360
    // high leaves 0 and is raised to two rows.
    int limit = listMaxHeight;
    if (window() != this)
        limit = std::clamp(window()->height() - besideTheList, HistoryRowDelegate::rowHeight * 2, listMaxHeight);
    m_list->setFixedHeight(std::min(limit, m_model->rowCount() * HistoryRowDelegate::rowHeight));
}

void HistoryPanel::showEvent(QShowEvent *event)
{
    // The height may have been worked out before the panel stood in its final window, so it is
    // worked out again on showing.
    QWidget::showEvent(event);
    updateListHeight();
}

void HistoryPanel::showIssue(QObject *origin, const QString &message)
{
    // The queue belongs to the Store, so a failure signal can stem from a change made elsewhere.
    if (origin != this)
        return;
    m_issue = message;
    m_issueLine->setText(message);
    // An empty message takes the line away again.
    m_issueLine->setVisible(!message.isEmpty());
}

QWidget *historyPanelSheet(StoreApi &store, HistoryPanelOptions options)
{
    auto *panel = new HistoryPanel(store, std::move(options));
    auto *frame = new PanelFrame(panel->title(), panel);
    // The frame gets its title as plain text once; this connection lets it follow a change of
    // category. Without a label of that name the first title simply stays.
    if (auto *title = frame->findChild<QLabel *>(QStringLiteral("panelTitle"))) {
        QObject::connect(panel, &HistoryPanel::titleChanged, title, &QLabel::setText);
    }
    return frame;
}
