/*
 * Shows one month's plan as a card and rebuilds its header and rows at each render instead of
 * patching them. What must outlive a rebuild, such as the filter, the open bill and the drag, is
 * kept in the shared LedgerState, and the widgets are built from it. Store signals are gathered by
 * scheduleRender into one later render, while clicks render at once. A drag goes from startDrag
 * through acceptBillMove and moveDraggedBill to endDrag, and rows replaced meanwhile are held in
 * m_retired until it ends.
 */
#include "ledger_card.h"

#include "item_words.h"
#include "look_kit.h"
#include "bill_details_lines.h"
#include "bill_details_panel.h"
#include "bill_document.h"
#include "bill_move.h"
#include "bill_row_model.h"
#include "bill_rules.h"
#include "category_heading.h"
#include "dates.h"
#include "depth_surface.h"
#include "history_header.h"
#include "home_look.h"
#include "import_figure.h"
#include "income_heading.h"
#include "keyboard_focus.h"
#include "ledger_state.h"
#include "ledger_total_row.h"
#include "money.h"
#include "month_records.h"
#include "pill_button.h"
#include "planner_bill_header.h"
#include "planner_context.h"
#include "shell_look.h"
#include "store_api.h"

#include <QComboBox>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor cardFill = qColor(palette::sage);
const QString footnote = QStringLiteral(
    "Plans use latest statement payments, not confirmed contracts. + excludes unconfirmed bills. Paid in year runs "
    "January to the selected month. Expand a bill for the evidence and payoff details.");

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    return makeLabel(text, font, colour, {}, parent);
}

QComboBox *picker(const QString &name, const QStringList &choices, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(choices);
    // Set before the choices are measured below, so the widths are those of the font actually
    // shown.
    combo->setFont(uiFont(12));
    // Wide enough for its longest choice whole (the arrow and padding
    // beside it), up to 180 where the row has room.
    int longest = 0;
    for (const QString &choice : choices)
        longest = std::max(longest, QFontMetrics(combo->font()).horizontalAdvance(choice));
    constexpr int arrowAndPadding = 44;
    combo->setMinimumWidth(longest + arrowAndPadding);
    // The maximum never falls below the minimum: a longest choice of 100 allows 144 to 180, while
    // one of 150 fixes the width at 194.
    combo->setMaximumWidth(std::max(180, longest + arrowAndPadding));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(16);
    return combo;
}

Item newRecord(const QString &kind)
{
    Item item;
    item.kind = kind;
    item.name = QString();
    item.frequency = QStringLiteral("monthly");
    item.active = true;
    // Only a new bill is marked essential here; other kinds keep the field's default.
    if (kind == itemKind::bill)
        item.essential = true;
    return item;
}

} // namespace

LedgerCard::LedgerCard(PlannerContext &context, std::shared_ptr<LedgerState> ledger, MonthPlan plan,
                       LedgerCardOptions options, QWidget *parent)
    : QWidget(parent), m_context(context), m_ledger(std::move(ledger)), m_plan(std::move(plan)),
      m_options(std::move(options)), m_rolls(new FigureRolls(this))
{
    setObjectName(QStringLiteral("ledgerCard"));
    // The rolls belong to the card and not to a row, so they carry on while rows are thrown away
    // and rebuilt; a row keeps only a guarded pointer to them.
    followImportFeedback(context.store(), m_rolls);
    // Fills in the two functions render() calls without checking, so this must come before the
    // first render. The default captures the context by reference, which therefore has to outlive
    // the card.
    if (!m_options.today)
        m_options.today = [&context] { return context.today(); };
    if (!m_options.insights)
        m_options.insights = ledgerInsights;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *surface = new DepthSurface(cardFill, 18, 5, false, this);
    outer->addWidget(surface);
    auto *inner = new QVBoxLayout(surface);
    const QMargins around = surface->contentsMargins();
    inner->setContentsMargins(around.left() + 12, around.top() + 12, around.right() + 12, around.bottom() + 12);
    inner->setSpacing(0);
    m_layout = inner;
    // The controls take the first place in this layout, and the cash line and footnote follow. The
    // first render puts the header at index 1 and the sections right after it, so a widget added
    // before the controls would upset that order.
    buildControls(inner);

    // The recorded cash of the month, then the footnote, always shown.
    auto *cash = new QWidget(surface);
    cash->setObjectName(QStringLiteral("recordedCash"));
    auto *cashRow = new QHBoxLayout(cash);
    cashRow->setContentsMargins(0, 10, 0, 10);
    const QColor ink = qColor(palette::ink);
    cashRow->addWidget(plainLabel(QStringLiteral("Recorded cash this month"), uiFont(12, QFont::DemiBold), ink, cash));
    cashRow->addStretch(1);
    m_cashIn = plainLabel(QString(), uiFont(13, QFont::Medium), ink, cash);
    m_cashIn->setObjectName(QStringLiteral("cashIn"));
    m_cashOut = plainLabel(QString(), uiFont(13, QFont::Medium), ink, cash);
    m_cashOut->setObjectName(QStringLiteral("cashOut"));
    m_cashNet = plainLabel(QString(), uiFont(13, QFont::Medium), ink, cash);
    m_cashNet->setObjectName(QStringLiteral("cashNet"));
    cashRow->addWidget(m_cashIn);
    cashRow->addSpacing(6);
    cashRow->addWidget(m_cashOut);
    cashRow->addSpacing(6);
    cashRow->addWidget(m_cashNet);
    cashRow->addSpacing(6);
    auto *transactions = new PillButton(QStringLiteral("Transactions"), QString(), cash);
    transactions->setObjectName(QStringLiteral("transactionsButton"));
    connect(transactions, &PillButton::clicked, this, [this] { m_context.openPanel(QStringLiteral("history")); });
    cashRow->addWidget(transactions);
    inner->addWidget(cash);
    QLabel *note = plainLabel(footnote, uiFont(11), textColour(TextRole::Secondary), surface);
    note->setObjectName(QStringLiteral("ledgerFootnote"));
    note->setWordWrap(true);
    inner->addWidget(note);

    StoreApi &store = context.store();
    // A plan change goes through storeChanged because the card holds its own copy of the plan. The
    // other signals concern data that is read afresh at each render.
    connect(&store, &StoreApi::planChanged, this, &LedgerCard::storeChanged);
    connect(&store, &StoreApi::snapshotChanged, this, &LedgerCard::scheduleRender);
    connect(&store, &StoreApi::nextPlanChanged, this, &LedgerCard::scheduleRender);
    connect(&store, &StoreApi::safetyPlansChanged, this, &LedgerCard::scheduleRender);
    connect(&store, &StoreApi::priorFundingChanged, this, &LedgerCard::scheduleRender);
    connect(&m_ledger->moves, &LedgerMoves::finished, this, &LedgerCard::scheduleRender);
    // Called directly, since scheduleRender would only mark a card that is not yet visible as
    // dirty and leave it without rows.
    render();
}

// Covers a card that goes away while replaced rows are still held for a drag. They are deleted
// while the card's members still exist; a pointer whose widget has already gone reads null, and
// deleting null does nothing.
LedgerCard::~LedgerCard()
{
    for (const QPointer<QWidget> &old : std::as_const(m_retired))
        delete old.data();
}

void LedgerCard::buildControls(QVBoxLayout *layout)
{
    auto *controls = new QWidget(this);
    controls->setObjectName(QStringLiteral("ledgerControls"));
    controls->setFixedHeight(32 + 6);
    auto *row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 6);
    row->setSpacing(8);
    // Read by the same index as ledgerFilters(), so every filter needs an object name here in the
    // same position.
    static const QStringList filterNames{QStringLiteral("allBillsFilter"), QStringLiteral("needsCheckingFilter"),
                                         QStringLiteral("subscriptionsFilter")};
    for (qsizetype i = 0; i < ledgerFilters().size(); ++i) {
        const QString filter = ledgerFilters().at(i);
        auto *button = new PillButton(filter, QString(), controls);
        button->setObjectName(filterNames.at(i));
        // The filter text is captured by value because the loop variable is gone by the time of a
        // click.
        connect(button, &PillButton::clicked, this, [this, filter] {
            m_ledger->billFilter = filter;
            render();
        });
        m_filterButtons.push_back(button);
        row->addWidget(button);
    }
    auto *newBill = new PillButton(QStringLiteral("New bill"), QStringLiteral("plus"), controls);
    newBill->setObjectName(QStringLiteral("newBillButton"));
    connect(newBill, &PillButton::clicked, this, [this] { m_context.openEditor(EditTarget{newRecord(QStringLiteral("bill"))}); });
    row->addWidget(newBill);
    auto *newIncome = new PillButton(QStringLiteral("New income"), QStringLiteral("plus"), controls);
    newIncome->setObjectName(QStringLiteral("newIncomeButton"));
    connect(newIncome, &PillButton::clicked, this,
            [this] { m_context.openEditor(EditTarget{newRecord(QStringLiteral("income"))}); });
    row->addWidget(newIncome);
    row->addStretch(1);
    row->addSpacing(8);

    const QColor ink = qColor(palette::ink);
    row->addWidget(plainLabel(QStringLiteral("View"), uiFont(12), ink, controls));
    m_viewPicker = picker(QStringLiteral("viewPicker"),
                          {QStringLiteral("Everyday"), QStringLiteral("History & comparison")}, controls);
    row->addWidget(m_viewPicker);
    row->addWidget(plainLabel(QStringLiteral("Order"), uiFont(12), ink, controls));
    m_orderPicker = picker(QStringLiteral("orderPicker"), {defaultBillSortMode, myOrder}, controls);
    row->addWidget(m_orderPicker);
    // The activated signal comes only from a choice by the user, so updateControls can set the
    // index without writing preferences or rendering again.
    connect(m_viewPicker, &QComboBox::activated, this, [this](int index) {
        m_ledger->preferences.setLedgerDetailed(index == 1);
        render();
    });
    connect(m_orderPicker, &QComboBox::activated, this, [this](int index) {
        // The shown text is itself the stored sort mode, so changing the wording of a choice
        // changes the saved value.
        m_ledger->preferences.setBillSortMode(m_orderPicker->itemText(index));
        render();
    });
    layout->addWidget(controls);
}

// Points into the Store's own snapshot, so it holds only until the Store replaces that. Callers
// ask again each time and do not keep it; null means no snapshot yet.
const Snapshot *LedgerCard::snapshot() const
{
    const std::optional<Snapshot> &snapshot = m_context.store().snapshot();
    return snapshot ? &*snapshot : nullptr;
}

// When the Store has no plan for the moment, the card keeps the last one and goes on showing its
// rows.
void LedgerCard::storeChanged()
{
    // A save or an import in the same month publishes a new plan of it.
    if (const std::optional<MonthPlan> &plan = m_context.store().plan())
        m_plan = *plan;
    scheduleRender();
}

void LedgerCard::scheduleRender()
{
    // The Store publishes several fields one after another; draw once.
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    // Runs once control is back in the event loop, and not at all if the card has been destroyed
    // by then. The flag is cleared before rendering, so a change that arrives during the render
    // queues another. A hidden card only notes that it is out of date.
    QTimer::singleShot(0, this, [this] {
        m_renderQueued = false;
        if (isVisible())
            render();
        else
            m_dirty = true;
    });
}

void LedgerCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // One render catches up, however many changes came while the card was hidden.
    if (m_dirty)
        render();
}

void LedgerCard::render()
{
    m_dirty = false;
    // Worked out once for each render and shared by the filter counts and the rows, so the two
    // cannot disagree.
    const LedgerInsights insights = m_options.insights(m_context, m_options.today());
    updateControls(insights);
    // Comes before the sections, which are placed by the header's index the first time.
    updateHeader();

    // Has to be noted while the old rows still exist and hold the focus.
    const FocusMemo focus = m_sections ? rememberFocus(m_sections) : FocusMemo();
    QWidget *sections = buildSections(insights);
    auto *surfaceLayout = m_layout;
    if (m_sections) {
        // Inserting at the old index pushes the old sections one place down; removing them then
        // leaves the new ones exactly where they were.
        const int at = surfaceLayout->indexOf(m_sections);
        surfaceLayout->insertWidget(at, sections);
        surfaceLayout->removeWidget(m_sections);
        // The focus moves to the new rows before the old ones hide: a hidden
        // row holding it would pass it on down the page.
        sections->show();
        returnFocus(sections, focus, sections);
        m_sections->hide();
        // The old rows may be inside their own event handler (a click, or a
        // drag still running): they go only once control is back.
        if (m_dragging)
            m_retired.append(m_sections);
        else
            m_sections->deleteLater();
    } else {
        surfaceLayout->insertWidget(surfaceLayout->indexOf(m_header) + 1, sections);
    }
    m_sections = sections;
    // Children added to a card already on screen stay hidden until shown.
    sections->show();
    // Comes after the new rows and totals have been given the rolls and shown; any earlier and
    // none of them would be on screen yet.
    m_rolls->forgetUnshown();

    // These figures come from the month's records, not from the plan. Net is in less out and can
    // be negative: 2,000 in and 2,150 out give -150.
    const MoneyFlow flow = moneyFlow(monthRecords(m_context.store().snapshot(), m_context.displayedMonth()));
    m_cashIn->setText(QStringLiteral("In  ") + currency(flow.moneyIn));
    m_cashOut->setText(QStringLiteral("Out  ") + currency(flow.moneyOut));
    m_cashNet->setText(QStringLiteral("Net  ") + currency(flow.moneyIn - flow.moneyOut));
}

void LedgerCard::updateControls(const LedgerInsights &insights)
{
    for (qsizetype i = 0; i < ledgerFilters().size(); ++i) {
        const QString filter = ledgerFilters().at(i);
        // Each button counts its own filter over the whole plan, whichever filter is selected.
        const std::size_t count = filteredBills(m_plan, filter, snapshot(), insights.needsChecking).size();
        PillButton *button = m_filterButtons[std::size_t(i)];
        button->setText(filter + QStringLiteral("  ") + QString::number(count));
        button->setAccessibleName(button->text());
        button->setSelected(m_ledger->billFilter == filter);
        // The count can change the text's width, so the layout is told to ask for the size again.
        button->updateGeometry();
    }
    // The pickers follow the preferences, and the blockers keep them silent until the function
    // returns.
    const QSignalBlocker viewBlock(m_viewPicker);
    m_viewPicker->setCurrentIndex(m_ledger->preferences.ledgerDetailed() ? 1 : 0);
    const QSignalBlocker orderBlock(m_orderPicker);
    // Any mode other than the user's own order shows as the first choice.
    m_orderPicker->setCurrentIndex(m_ledger->preferences.billSortMode() == myOrder ? 1 : 0);
}

// A new header is made each time because its column set, month and order caption are fixed when it
// is built.
void LedgerCard::updateHeader()
{
    QWidget *header = nullptr;
    if (m_ledger->preferences.ledgerDetailed())
        header = new HistoryHeader(m_context.displayedMonth(), m_ledger->preferences.billSortMode());
    else
        header = new PlannerBillHeader;
    auto *wrapper = new QWidget;
    wrapper->setObjectName(QStringLiteral("ledgerHeader"));
    auto *layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 3);
    layout->addWidget(header);
    if (m_header) {
        m_layout->insertWidget(m_layout->indexOf(m_header), wrapper);
        m_layout->removeWidget(m_header);
        m_header->deleteLater();
    } else {
        // First render only: index 1 is the place straight after the controls.
        m_layout->insertWidget(1, wrapper);
    }
    m_header = wrapper;
    wrapper->show();
}

QWidget *LedgerCard::buildSections(const LedgerInsights &insights)
{
    // Has no parent yet; the card's layout adopts it when render() inserts it.
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("ledgerSections"));
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    addSection(layout, QStringLiteral("OUTGOINGS"), QStringLiteral("bill"), insights, container);
    addSection(layout, QStringLiteral("INCOME"), QStringLiteral("income"), insights, container);
    return container;
}

void LedgerCard::addSection(QVBoxLayout *layout, const QString &title, const QString &kind,
                            const LedgerInsights &insights, QWidget *parent)
{
    const std::optional<MonthPlan> &next = m_context.store().nextPlan();
    // Holds pointers to the card's plan and the Store's data, and is used only within this call.
    SectionInputs inputs;
    inputs.plan = &m_plan;
    inputs.snapshot = snapshot();
    inputs.nextPlan = next ? &*next : nullptr;
    inputs.filter = m_ledger->billFilter;
    inputs.order = LedgerOrder{m_ledger->preferences.billSortMode(), m_ledger->manualBillOrder};
    inputs.dragging = m_ledger->draggingBill.has_value();
    inputs.needsChecking = insights.needsChecking;
    const LedgerSection section = ledgerSection(kind, inputs);
    const bool bills = kind == itemKind::bill;
    const bool detailed = m_ledger->preferences.ledgerDetailed();
    const QDate month = m_context.displayedMonth();

    // Income has one heading for the whole section, while bills get one for each category below.
    if (!bills)
        layout->addWidget(new IncomeHeading(title, int(section.rows.size()), parent));
    if (!section.emptyMessage.isEmpty()) {
        QLabel *empty = plainLabel(section.emptyMessage, uiFont(13), textColour(TextRole::Secondary), parent);
        empty->setObjectName(QStringLiteral("emptyMessage"));
        empty->setContentsMargins(0, 15, 0, 15);
        layout->addWidget(empty);
    }
    for (const LedgerGroup &group : section.groups) {
        if (bills) {
            // The highlight is passed in because a render during a drag replaces the heading under
            // the pointer, and the new one must look the same.
            auto *heading = new CategoryHeading(group.title, group.symbol, int(group.rows.size()),
                                                m_ledger->dropCategory == group.title, parent);
            connect(heading, &CategoryHeading::targetChanged, this, &LedgerCard::setDropCategory);
            // A drop on the heading names no row to go before; a drop on a bill row, further down,
            // passes one along.
            connect(heading, &CategoryHeading::dropped, this,
                    [this](const QString &text, const QString &category) { acceptBillMove(text, category, std::nullopt); });
            layout->addWidget(heading);
            if (group.rows.empty()) {
                QLabel *hint = plainLabel(QStringLiteral("Drop a bill onto this category to move it here"), uiFont(11),
                                          textColour(TextRole::Secondary), parent);
                hint->setObjectName(QStringLiteral("dropHint"));
                hint->setContentsMargins(10, 5, 10, 5);
                layout->addWidget(hint);
            }
        }
        for (const PlanRow &row : group.rows) {
            auto *line = new BillRow(rowModel(row, bills, group.title, section.nextRows, insights), parent);
            line->setFigureRolls(m_rolls);
            // The id is captured by value, since the row belongs to the local section and is gone
            // when this function returns.
            connect(line, &BillRow::clicked, this, [this, id = row.id] { toggleRow(id); });
            connect(line, &BillRow::dragRequested, this, &LedgerCard::startDrag);
            connect(line, &BillRow::dropped, this,
                    [this](const QString &text, const QString &category, qint64 before) {
                        acceptBillMove(text, category, before);
                    });
            layout->addWidget(line);
            const Item *record = itemForRow(row, snapshot());
            // At most one row matches, because the state holds a single open id, and an empty one
            // equals no id. A row without a record has nothing to show and stays closed.
            if (m_ledger->expandedBill == row.id && record) {
                auto *details = new BillDetailsPanel(billDetailsLines(*record, row, snapshot(), month), parent);
                connect(details, &BillDetailsPanel::editRequested, this, [this, id = row.id] { m_context.open(id); });
                connect(details, &BillDetailsPanel::documentRequested, this, [this](const QString &path) {
                    if (m_options.openDocument)
                        m_options.openDocument(path);
                });
                layout->addWidget(details);
            }
        }
        // Only bill categories have subtotals; income goes straight to the section total.
        if (bills) {
            auto *subtotal = new LedgerTotalRow(group.title + QStringLiteral(" total"),
                                                ledgerTotals(group.rows, section.nextRows, snapshot(), month), detailed,
                                                false, m_rolls, parent);
            layout->addWidget(spacedTotalRow(subtotal, parent));
        }
    }
    auto *total = new LedgerTotalRow(section.totalTitle, ledgerTotals(section.rows, section.nextRows, snapshot(), month),
                                     detailed, true, m_rolls, parent);
    layout->addWidget(spacedTotalRow(total, parent));
}

BillRowModel LedgerCard::rowModel(const PlanRow &row, bool bill, const QString &category,
                                  const std::vector<PlanRow> &nextRows, const LedgerInsights &insights) const
{
    // Only borrows what it points to, which need last no longer than the billRowModel call.
    RowRecords records;
    records.plan = &m_plan;
    records.snapshot = snapshot();
    records.nextRows = &nextRows;
    records.insights = &insights;
    records.displayedMonth = m_context.displayedMonth();
    records.today = m_options.today();
    records.periodRelation = m_context.periodRelation();
    BillRowModel model = billRowModel(row, bill, category, records);
    // These two depend on the view and not on the records, so billRowModel leaves them to the
    // caller.
    model.detailed = m_ledger->preferences.ledgerDetailed();
    model.expanded = m_ledger->expandedBill == row.id;
    return model;
}

void LedgerCard::toggleRow(qint64 id)
{
    // One bill is open at a time: with 7 open, clicking 7 closes it, and clicking 9 opens 9 and
    // closes 7. The render is immediate, so the search below finds the new rows.
    m_ledger->expandedBill = m_ledger->expandedBill == id ? std::nullopt : std::optional<qint64>(id);
    render();
    // Keep the keyboard on the row just toggled, now redrawn.
    for (BillRow *row : m_sections->findChildren<BillRow *>()) {
        if (row->billId() == id) {
            row->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

QString LedgerCard::beginDrag(qint64 rowId)
{
    const auto found = std::find_if(m_plan.rows.cbegin(), m_plan.rows.cend(),
                                    [&](const PlanRow &row) { return row.id == rowId; });
    // The end check comes first because an id missing from the plan gives nothing to read. Only a
    // bill becomes the dragged bill; otherwise the payload is empty.
    const bool bill = found != m_plan.rows.cend() && found->kind == itemKind::bill;
    m_ledger->draggingBill = bill ? std::optional<qint64>(rowId) : std::nullopt;
    return bill ? billPayload(rowId) : QString();
}

void LedgerCard::endDrag()
{
    // Cleared before the render below, so the rows that render replaces are deleted the usual way
    // and not held back.
    m_dragging = false;
    // A completed move has already emptied both and queued its own render, so this redraw is for a
    // drag that was cancelled or refused.
    const bool stale = m_ledger->draggingBill || m_ledger->dropCategory;
    m_ledger->draggingBill.reset();
    m_ledger->dropCategory.reset();
    if (stale)
        render();
    // Deletion is still deferred here, because the mouse handler that began the drag may not have
    // returned yet.
    for (const QPointer<QWidget> &old : std::as_const(m_retired)) {
        if (old)
            old->deleteLater();
    }
    m_retired.clear();
}

void LedgerCard::startDrag(qint64 id)
{
    // Marks the dragged bill in the shared state first, so the render below already draws the
    // ledger as it looks during a drag.
    const QString payload = beginDrag(id);
    // Set before the render, which replaces the very row whose handler led here; that row then
    // waits in m_retired and is not deleted while still in use.
    m_dragging = true;
    render();
    // The card is the drag's source, not the row, because rows may be replaced while it runs. The
    // drag takes ownership of the data set on it.
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setText(payload);
    drag->setMimeData(data);
    // Blocks until the bill is dropped or the drag is given up; drops and Store changes are
    // handled inside this call.
    drag->exec(Qt::MoveAction);
    endDrag();
}

// A leave clears the category only while it is still the current one: if B has been entered before
// the leave of A arrives, B stays. No render is needed, as the heading repaints itself.
void LedgerCard::setDropCategory(const QString &category, bool targeted)
{
    if (targeted)
        m_ledger->dropCategory = category;
    else if (m_ledger->dropCategory == category)
        m_ledger->dropCategory.reset();
}

bool LedgerCard::acceptBillMove(const QString &text, const QString &category, std::optional<qint64> before)
{
    const std::optional<qint64> id = billIdFromPayload(text);
    if (!id)
        return false;
    // The id in the dropped text decides which bill moves, whatever the state held before.
    m_ledger->draggingBill = *id;
    moveDraggedBill(category, before);
    return true;
}

bool LedgerCard::moveDraggedBill(const QString &category, std::optional<qint64> before)
{
    if (!m_ledger->draggingBill)
        return false;
    const qint64 dragged = *m_ledger->draggingBill;
    const Item *record = billRecord(snapshot(), dragged);
    // Refuses a bill dropped on itself. An empty `before`, from a heading, equals no id and
    // passes. The drag state is left as it is for endDrag to clear.
    if (!record || before == dragged)
        return false;
    m_ledger->draggingBill.reset();
    m_ledger->dropCategory.reset();
    LedgerMoves &moves = m_ledger->moves;
    // The Store's plan is preferred as the newer one; the card's copy serves when the Store has
    // none.
    const std::optional<MonthPlan> &plan = m_context.store().plan();
    const QList<qint64> order = movedBillOrder(moves.baseOrder(), plan ? &*plan : &m_plan, *snapshot(), dragged,
                                               category, before);
    // A hand-picked position only means something in the user's own order, so each accepted move
    // switches to it, even one that just changes the category.
    m_ledger->preferences.setBillSortMode(myOrder);
    // The snapshot is read-only here, so the new category goes on a copy, which is then handed
    // over for saving.
    Item moved = *record;
    moved.category = category;
    moves.save(m_context.store(), std::move(moved), order);
    // Queued and not immediate, because this can run inside the drop handler of a row or heading
    // that a render would replace.
    scheduleRender();
    return true;
}

std::function<QWidget *(PlannerContext &, const MonthPlan &)> ledgerBillCards(std::shared_ptr<LedgerState> ledger)
{
    // The state is captured as a shared pointer, so each card made here uses the same one and the
    // filter and open bill carry over from card to card.
    return [ledger](PlannerContext &context, const MonthPlan &plan) -> QWidget * {
        LedgerCardOptions options;
        // Copied out of the Store, so opening a document later does not need the context.
        const QString dataDirectory = context.store().dataDirectory().path;
        options.openDocument = [dataDirectory](const QString &path) { openBillDocument(dataDirectory, path); };
        return new LedgerCard(context, ledger, plan, std::move(options));
    };
}
