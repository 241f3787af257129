/*
 * Shows the sample household as a sheet that can be explored while its figures stay as they are.
 * What is on view hangs on a few members: the month, the open detail card, the open bill and two
 * flags for the tour steps. Click handlers change these and call render(), which builds a whole
 * new column and swaps it into the scroll area. The banner, the scroll area and the pinned header
 * are made once in the constructor and outlive each swap. The anchor and ledger pointers belong to
 * the current column, so each render sets them afresh for scrolling and pinning.
 */
#include "example_preview.h"

#include "bill_row.h"
#include "card_button.h"
#include "category_heading.h"
#include "look_kit.h"
#include "control_style.h"
#include "example_ledger_rows.h"
#include "example_story.h"
#include "planner_context.h"
#include "home_look.h"
#include "keyboard_focus.h"
#include "ledger_total_row.h"
#include "ledger_totals.h"
#include "money.h"
#include "panel_frame.h"
#include "panel_routes.h"
#include "planner_bill_header.h"
#include "platform_words.h"
#include "look_kit.h"
#include "sheet_fit.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Shared by the column's layout and by placePinnedHeader(), which uses it as the pinned header's
// x. The two must stay equal, or the pinned headings no longer line up with the ledger beneath
// them.
constexpr int columnMargin = 22;

// Wrapping is off unless asked for, so a caller with a sentence that may outgrow its space has to
// pass true as the last argument.
QLabel *text(const QString &content, qreal pixelSize, QFont::Weight weight = QFont::Normal,
             const QColor &colour = qColor(palette::green), bool wrap = false)
{
    LabelLook look;
    look.wrap = wrap;
    return makeLabel(content, uiFont(pixelSize, weight), colour, look);
}

QLabel *symbol(const QString &name, int pixelSize, const QColor &colour = qColor(palette::green))
{
    return symbolLabel(name, pixelSize, colour);
}

QWidget *symbolText(const QString &name, const QString &content, qreal pixelSize, QFont::Weight weight,
                    const QColor &colour = qColor(palette::green))
{
    return symbolTextRow(name, content, uiFont(pixelSize, weight), colour);
}

QPushButton *namedButton(const QString &title, const QString &symbolName, const QString &objectName,
                         qreal pixelSize = 13)
{
    QPushButton *button = styledButton(title, ButtonStyle::Secondary, symbolName, pixelSize);
    button->setObjectName(objectName);
    return button;
}

QPushButton *prominentButton(const QString &title, const QString &objectName)
{
    QPushButton *button = styledButton(title, ButtonStyle::Primary, QString(), 14);
    button->setObjectName(objectName);
    return button;
}

} // namespace

// The order matters: render() reads the scroll bar and ends in placePinnedHeader(), which uses the
// pinned header without a null check. Both therefore have to exist before the first render, and
// the header before the scroll bar is connected.
ExamplePreview::ExamplePreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("examplePreview"));
    fitSheetToWindow(this, {sheetWidth, sheetHeight});
    fillBackground(this, qColor(palette::warmPaper), qColor(palette::green));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Sits above the scroll area rather than in it, so the banner stays in view while the column
    // scrolls and is not rebuilt by render(). Nothing in it may depend on the month or on what is
    // open.
    layout->addWidget(buildBanner());

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("exampleScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The column takes the viewport's width and there is no sideways scrolling.
    // placePinnedHeader() relies on this, as it places the header at a fixed x and follows the
    // vertical position alone.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    // A child of the viewport, not of the column: it keeps its place while the rows move, and it
    // survives when render() discards the old column.
    m_pinnedHeader = new PlannerBillHeader(m_scroll->viewport());
    m_pinnedHeader->setObjectName(QStringLiteral("pinnedBillHeader"));
    fillBackground(m_pinnedHeader, qColor(palette::warmPaper));
    m_pinnedHeader->hide();
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ExamplePreview::placePinnedHeader);

    // The create and close buttons end in finish() too, so leaving by the keyboard takes the same
    // path and also emits finished().
    onUnusedEscape(this, [this] { finish(); });

    render();
}

// The month is held within 0 to exampleMonthCount - 1, so 3 becomes 2 and -1 becomes 0. The open
// detail card and the open bill are closed, as the new month starts folded up. Step 1 counts as
// explored after any call, even one that the clamp leaves on the same month.
void ExamplePreview::changeMonth(int month)
{
    m_month = std::clamp(month, 0, exampleMonthCount - 1);
    m_expanded.reset();
    m_detail.reset();
    m_exploredMonth = true;
    render();
}

// At most one detail card is open, since m_detail holds a single key. Pressing the card whose key
// is already there empties it; pressing another replaces it. An empty m_detail equals no key, so
// the first press opens.
void ExamplePreview::toggleDetail(const QString &key)
{
    if (m_detail == key)
        m_detail.reset();
    else
        m_detail = key;
    render();
}

void ExamplePreview::closeDetail()
{
    m_detail.reset();
    render();
}

// Works like toggleDetail(), but for the ledger rows: one bill open at a time, and a second click
// closes it.
void ExamplePreview::toggleRow(const QString &billId)
{
    if (m_expanded == billId)
        m_expanded.reset();
    else
        m_expanded = billId;
    // Set on closing as well as on opening, and not cleared again here, so step 2 stays marked as
    // done once a row has been clicked.
    m_exploredBill = true;
    render();
}

// Scrolls twice on purpose. The first brings the cards into view before the rebuild, and render()
// carries that position over. The second must read m_monthAnchor again, because render() has
// replaced the cards it pointed to.
void ExamplePreview::exploreMonthStep()
{
    scrollTo(m_monthAnchor);
    // Goes from 0 to 1 to 2, then back to 1, so further presses switch between 1 and 2. Each press
    // therefore shows another month, where simply adding one would stay on month 2 because of the
    // clamp.
    changeMonth(m_month == 2 ? 1 : m_month + 1);
    scrollTo(m_monthAnchor);
}

// The text has to match a bill's id exactly, since addLedger() compares the two to decide which
// row is open. With no match the page would still scroll to the ledger, but no story would show.
// The scroll comes after render(), which sets m_billsAnchor to the new heading.
void ExamplePreview::openBillStep()
{
    // Opens the row; pressed again it leaves it open.
    m_expanded = QStringLiteral("Council tax");
    m_exploredBill = true;
    render();
    scrollTo(m_billsAnchor);
}

void ExamplePreview::finish()
{
    // Listeners hear of the end before the sheet is dismissed, so their slots, if directly
    // connected, run while the preview is still there.
    Q_EMIT finished();
    dismissSheet(this);
}

void ExamplePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePinnedHeader();
}

// The anchor must lie inside m_column, as mapTo() works only towards an ancestor. Its y in the
// column is also the scroll value that brings it to the top: an anchor at 640 asks for 640. The
// scroll bar limits the value, so an anchor near the end of the page stops lower in the view.
void ExamplePreview::scrollTo(QWidget *anchor)
{
    if (!anchor || !m_column)
        return;
    // Applies any pending layout first; just after a rebuild the anchor's position could otherwise
    // be out of date.
    m_column->layout()->activate();
    m_scroll->verticalScrollBar()->setValue(anchor->mapTo(m_column, QPoint(0, 0)).y());
}

// Runs after each scroll, resize and render, as all three can change where the ledger lies in the
// view. Positions are measured in the column, where the scroll value is the y of the first visible
// line.
void ExamplePreview::placePinnedHeader()
{
    if (!m_ledgerHeader || !m_ledgerEnd || !m_column) {
        m_pinnedHeader->hide();
        return;
    }
    // The ledger's column headings stay at the top while its rows scroll under.
    const int offset = m_scroll->verticalScrollBar()->value();
    const int top = m_ledgerHeader->mapTo(m_column, QPoint(0, 0)).y();
    // The lower edge of the grand total row, so the headings stay up past the last bill and over
    // the totals.
    const int bottom = m_ledgerEnd->mapTo(m_column, QPoint(0, m_ledgerEnd->height())).y();
    // Pinned from the moment the real header starts to leave the top until too little of the
    // ledger is left to sit under it. With the header at 600, 40 high, and the ledger ending at
    // 1400, that is from 601 to 1359; at 1360 the copy would cover all that remains.
    const bool pinned = offset > top && offset < bottom - m_ledgerHeader->height();
    if (pinned) {
        m_pinnedHeader->setGeometry(columnMargin, 0, m_ledgerHeader->width(), m_ledgerHeader->height());
        // Each render puts a new column into the viewport, and a later sibling is stacked on top.
        // Without raise() the rows would hide the header.
        m_pinnedHeader->raise();
    }
    m_pinnedHeader->setVisible(pinned);
}

// Rebuilds the whole column from the members instead of updating widgets, so a handler only has to
// set its state and call this. Everything that should outlast the rebuild, such as focus and
// scroll position, is saved at the start and put back at the end.
void ExamplePreview::render()
{
    // Worked out once and lent by reference to the builders below. It is gone when render()
    // returns, so a click handler must not capture it or anything inside it.
    const ExampleMonth month(m_month);
    // Taken while the old column is still in place, because the widget that has the focus may be
    // about to go with it.
    const FocusMemo focus = rememberFocus(this);
    const int scrollValue = m_scroll->verticalScrollBar()->value();

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("exampleColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(columnMargin, columnMargin, columnMargin, columnMargin);
    layout->setSpacing(18);

    layout->addWidget(buildTour());
    QWidget *cards = buildHeadlineCards(month);
    m_monthAnchor = cards;
    layout->addWidget(cards);
    // buildDetailCard() dereferences m_detail, so it may be called only when a key is set. The
    // card goes directly under the headline cards that open it.
    if (m_detail)
        layout->addWidget(buildDetailCard(month));
    layout->addWidget(buildMonthNavigation(month));
    layout->addWidget(buildForecastStory(month));
    QWidget *heading = buildLedgerHeading();
    m_billsAnchor = heading;
    layout->addWidget(heading);
    layout->addWidget(text(QStringLiteral("The number on the left is the payment day. Due and Paid are for this "
                                          "month; Left to pay is the overall balance of an annual bill or repayment "
                                          "plan."),
                           13, QFont::Normal, qColor(palette::green), true));
    addLedger(layout, month);
    layout->addWidget(buildIncomeBand(month));
    layout->addWidget(buildWeekly(month));
    layout->addWidget(buildClosing());

    // render() is often called from the click of a button inside the old column. Deleting that
    // column at once would destroy the button while its signal is still being handled, so deletion
    // waits for the event loop.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    column->setAutoFillBackground(false);
    // Set before setWidget(), which can move the scroll bar and so call placePinnedHeader(). By
    // then the ledger pointers already lead into the new column, and mapping them needs the
    // matching m_column.
    m_column = column;
    m_scroll->setWidget(column);
    // Settles the new column's layout before the old scroll position is restored. If the column
    // has become shorter, say by closing a story, the scroll bar cuts the value down: 900 with a
    // maximum of 700 gives 700.
    layout->activate();
    m_scroll->verticalScrollBar()->setValue(scrollValue);

    // A month button that the change disabled hands the focus to the other
    // one beside it, never to a way out of the preview.
    restoreFocus(this, focus);
    placePinnedHeader();
}

QWidget *ExamplePreview::buildBanner()
{
    auto *banner = new RoundedPanel(qColor(palette::sunshine, 0.3), 0);
    banner->setObjectName(QStringLiteral("previewBanner"));
    auto *layout = new QHBoxLayout(banner);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(12);
    layout->addWidget(symbol(QStringLiteral("sparkles"), 27));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(5);
    titles->addWidget(text(QStringLiteral("Make yourself at home with your money."), 24, QFont::Bold));
    titles->addWidget(text(QStringLiteral("Explore a finished example · Fictional figures · Your own records stay "
                                          "untouched"),
                           12));
    layout->addLayout(titles);
    layout->addStretch();
    QPushButton *create = prominentButton(QStringLiteral("Create my own planner"), QStringLiteral("bannerCreateButton"));
    markClosesSheet(create);
    connect(create, &QPushButton::clicked, this, &ExamplePreview::finish);
    layout->addWidget(create);
    auto *close = new QPushButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(symbolIcon(QStringLiteral("xmark")));
    // The button shows just an icon, so the tooltip and the accessible name are what put its
    // purpose into words.
    close->setToolTip(QStringLiteral("Back to setup"));
    close->setAccessibleName(QStringLiteral("Back to setup"));
    applyButtonStyle(close, ButtonStyle::Link);
    markClosesSheet(close);
    connect(close, &QPushButton::clicked, this, &ExamplePreview::finish);
    layout->addWidget(close);
    return banner;
}

QWidget *ExamplePreview::buildTour()
{
    auto *tour = new QWidget;
    auto *layout = new QHBoxLayout(tour);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Wording and icon follow the flag, but the object name is the same in both cases, so the
    // button can be found by name before and after the step is done.
    QPushButton *step1 = m_exploredMonth
        ? namedButton(QStringLiteral("Step 1 · Month explored"), QStringLiteral("checkmark.circle.fill"),
                         QStringLiteral("stepOneButton"), 12)
        : namedButton(QStringLiteral("Step 1 · Explore your month"), QStringLiteral("calendar"),
                         QStringLiteral("stepOneButton"), 12);
    connect(step1, &QPushButton::clicked, this, &ExamplePreview::exploreMonthStep);
    QPushButton *step2 = m_exploredBill
        ? namedButton(QStringLiteral("Step 2 · Bill explored"), QStringLiteral("checkmark.circle.fill"),
                         QStringLiteral("stepTwoButton"), 12)
        : namedButton(QStringLiteral("Step 2 · Open a bill"), QStringLiteral("doc.text.magnifyingglass"),
                         QStringLiteral("stepTwoButton"), 12);
    connect(step2, &QPushButton::clicked, this, &ExamplePreview::openBillStep);
    QPushButton *step3 = namedButton(QStringLiteral("Step 3 · Create my own planner"), QString(),
                                        QStringLiteral("stepThreeButton"), 12);
    markClosesSheet(step3);
    connect(step3, &QPushButton::clicked, this, &ExamplePreview::finish);
    layout->addWidget(step1);
    layout->addWidget(step2);
    layout->addStretch();
    layout->addWidget(text(QStringLiteral("Try it at your own pace"), 11, QFont::Normal, textColour(TextRole::Secondary)));
    layout->addWidget(step3);
    return tour;
}

// Puts the three metric cards and the wider balance card in one row. The metrics are used by
// position, so exampleMetrics() has to return at least three, in the order in which they are to
// appear.
QWidget *ExamplePreview::buildHeadlineCards(const ExampleMonth &month)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("headlineCards"));
    row->setFixedHeight(155);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    const std::vector<ExampleMetric> metrics = exampleMetrics(month);
    // Makes one metric card, with a thicker green border if its detail is open. The layout
    // declared inside belongs to the card and hides the row's layout of the same name.
    auto metricCard = [this](const ExampleMetric &metric) {
        const bool selected = m_detail == metric.key;
        auto *card = new CardButton(Qt::white, 14);
        card->setObjectName(QStringLiteral("metricCard_") + metric.key);
        card->setBorder(selected ? qColor(palette::green) : qColor(palette::gold, 0.6), selected ? 2 : 1);
        card->setToolTip(metric.prompt);
        card->setAccessibleName(metric.title + QStringLiteral(": ") + metric.value + QStringLiteral(". ") + metric.caption);
        auto *layout = new QVBoxLayout(card);
        layout->setContentsMargins(14, 14, 14, 14);
        layout->setSpacing(10);
        layout->addWidget(symbolText(metric.symbol, metric.title, 12, QFont::Bold));
        QLabel *value = text(metric.value, 27, QFont::Bold);
        value->setObjectName(QStringLiteral("metricValue"));
        layout->addWidget(value);
        QLabel *caption = text(metric.caption, 11, QFont::Normal, qColor(palette::green), true);
        caption->setObjectName(QStringLiteral("metricCaption"));
        layout->addWidget(caption);
        layout->addWidget(symbolText(QStringLiteral("chevron.right"), metric.prompt, 11, QFont::DemiBold));
        layout->addStretch();
        card->passClicksThroughChildren();
        // Copied for the handler, as metric refers to an element of a vector that is gone by the
        // time the card is clicked.
        const QString key = metric.key;
        connect(card, &CardButton::clicked, this, [this, key] { toggleDetail(key); });
        return card;
    };

    // Built apart from the lambda because it shows two figures side by side, the bank balance and
    // the month-end forecast. Its click goes through toggleDetail() like the others, under the
    // forecast key.
    const ExampleBalanceCard balance = exampleBalanceCard(month);
    auto *balanceCard = new CardButton(Qt::white, 14);
    balanceCard->setObjectName(QStringLiteral("metricCard_forecast"));
    balanceCard->setBorder(qColor(palette::gold, 0.6), 1);
    balanceCard->setAccessibleName(balance.label + QStringLiteral(" ") + balance.balance
                                   + QStringLiteral(", month-end forecast ") + balance.closing);
    auto *balanceLayout = new QVBoxLayout(balanceCard);
    balanceLayout->setContentsMargins(14, 14, 14, 14);
    balanceLayout->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->addWidget(symbolText(QStringLiteral("building.columns.fill"), balance.label, 12, QFont::Bold));
    header->addSpacing(8);
    header->addStretch();
    header->addWidget(text(QStringLiteral("Month-end forecast"), 11, QFont::DemiBold));
    balanceLayout->addLayout(header);
    auto *figures = new QHBoxLayout;
    QLabel *bank = text(balance.balance, 27, QFont::Bold);
    bank->setObjectName(QStringLiteral("bankBalanceValue"));
    QLabel *closing = text(balance.closing, 27, QFont::Bold);
    closing->setObjectName(QStringLiteral("monthEndValue"));
    figures->addWidget(bank);
    figures->addStretch();
    figures->addWidget(closing);
    balanceLayout->addLayout(figures);
    QLabel *through = text(balance.through, 11);
    through->setObjectName(QStringLiteral("balanceThrough"));
    balanceLayout->addWidget(through);
    balanceLayout->addWidget(symbolText(QStringLiteral("chevron.right"), QStringLiteral("See how it’s worked out"), 11,
                                        QFont::DemiBold));
    balanceLayout->addStretch();
    balanceCard->passClicksThroughChildren();
    connect(balanceCard, &CardButton::clicked, this, [this] { toggleDetail(example_keys::forecast); });

    // The last arguments are shares of the spare width, not pixels. They add up to 97, so the
    // balance card gets about 36/97, a little over a third.
    layout->addWidget(metricCard(metrics[0]), 23);
    layout->addWidget(balanceCard, 36);
    layout->addWidget(metricCard(metrics[1]), 17);
    layout->addWidget(metricCard(metrics[2]), 21);
    return row;
}

// Needs m_detail to be set; render() checks this before calling.
QWidget *ExamplePreview::buildDetailCard(const ExampleMonth &month)
{
    const ExampleDetail detail = exampleDetail(*m_detail, month);
    auto *card = new RoundedPanel(qColor(palette::mint), 14);
    card->setObjectName(QStringLiteral("detailCard"));
    card->setBorder(qColor(palette::green, 0.15));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(10);
    auto *header = new QHBoxLayout;
    QWidget *title = symbolText(detail.symbol, detail.title, 16, QFont::Bold);
    title->setObjectName(QStringLiteral("detailTitle"));
    header->addWidget(title);
    header->addStretch();
    auto *close = new QPushButton;
    close->setObjectName(QStringLiteral("closeDetailButton"));
    close->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill")));
    close->setToolTip(QStringLiteral("Close card details"));
    close->setAccessibleName(QStringLiteral("Close card details"));
    applyButtonStyle(close, ButtonStyle::Link);
    connect(close, &QPushButton::clicked, this, &ExamplePreview::closeDetail);
    header->addWidget(close);
    layout->addLayout(header);

    // The weekly detail has tiles in place of text lines. buildWeekly() makes a new block each
    // time, so this one can be on show together with the one further down the column.
    if (detail.weekly) {
        layout->addWidget(buildWeekly(month));
        return card;
    }
    for (const ExampleDetailLine &line : detail.lines) {
        // A line with no trailing text is a paragraph and may wrap over the full width. One with
        // trailing text becomes a row, with the words on the left and the figure pushed to the
        // right edge.
        if (line.trailing.isEmpty()) {
            QLabel *label = text(line.text, line.pixelSize, QFont::Normal, qColor(palette::green), true);
            label->setObjectName(QStringLiteral("detailLine"));
            layout->addWidget(label);
            continue;
        }
        auto *row = new QHBoxLayout;
        QLabel *label = text(line.text, line.pixelSize);
        label->setObjectName(QStringLiteral("detailLine"));
        row->addWidget(label);
        row->addStretch();
        row->addWidget(text(line.trailing, line.pixelSize, QFont::DemiBold));
        layout->addLayout(row);
    }
    return card;
}

QWidget *ExamplePreview::buildMonthNavigation(const ExampleMonth &month)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->setSpacing(16);
    QPushButton *previous = namedButton(QStringLiteral("Previous month"), QStringLiteral("chevron.left"),
                                           QStringLiteral("previousMonthButton"));
    // Each button is disabled at its end of the range: at month 0 there is no previous one, at
    // month 2 no next one. changeMonth() clamps as well, so the range holds for other callers too.
    previous->setEnabled(m_month > 0);
    connect(previous, &QPushButton::clicked, this, [this] { changeMonth(m_month - 1); });
    QPushButton *next = namedButton(QStringLiteral("Next month"), QStringLiteral("chevron.right"),
                                       QStringLiteral("nextMonthButton"));
    // Reversing the direction puts the icon after the text, so that the chevron points outwards on
    // the right, mirroring the previous button.
    next->setLayoutDirection(Qt::RightToLeft);
    next->setEnabled(m_month < exampleMonthCount - 1);
    connect(next, &QPushButton::clicked, this, [this] { changeMonth(m_month + 1); });
    auto *middle = new QVBoxLayout;
    middle->setSpacing(3);
    QLabel *name = text(month.monthName(), 23, QFont::Bold);
    name->setObjectName(QStringLiteral("monthName"));
    name->setAlignment(Qt::AlignCenter);
    QLabel *hint = text(QStringLiteral("Explore another month · see how your plan changes"), 11);
    hint->setAlignment(Qt::AlignCenter);
    middle->addWidget(name);
    middle->addWidget(hint);
    layout->addWidget(previous);
    layout->addStretch();
    layout->addLayout(middle);
    layout->addStretch();
    layout->addWidget(next);
    return row;
}

// Answers two questions in columns of equal width, what is left at the end of the month and when
// money is needed, with the month's note across the full width below.
QWidget *ExamplePreview::buildForecastStory(const ExampleMonth &month)
{
    const ExampleStory story = exampleStory(month);
    auto *card = new RoundedPanel(Qt::white, 16);
    card->setObjectName(QStringLiteral("forecastStory"));
    card->setBorder(qColor(palette::gold, 0.45));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(14);

    auto *top = new QHBoxLayout;
    top->setSpacing(24);
    auto *left = new QVBoxLayout;
    left->setSpacing(7);
    left->addWidget(text(QStringLiteral("After my bills, how much will I have left?"), 16, QFont::Bold));
    QLabel *closing = text(story.closing, 31, QFont::Bold);
    closing->setObjectName(QStringLiteral("storyClosing"));
    left->addWidget(closing);
    left->addWidget(text(QStringLiteral("Month-end estimate · before everyday spending"), 12));
    left->addStretch();
    auto *rule = new RoundedPanel(dividerColour(), 0);
    rule->setFixedSize(1, 90);
    auto *right = new QVBoxLayout;
    right->setSpacing(7);
    right->addWidget(text(QStringLiteral("When do I need to put money in?"), 16, QFont::Bold));
    QLabel *answer = text(story.answer, 26, QFont::Bold, story.shortfall ? qColor(palette::coral) : qColor(palette::green));
    answer->setObjectName(QStringLiteral("storyAnswer"));
    // Repeats the choice of colour as a property, so the tone can be read from the widget without
    // comparing colours. Both tests use story.shortfall and have to stay in step.
    answer->setProperty("tone", story.shortfall ? QStringLiteral("coral") : QStringLiteral("green"));
    right->addWidget(answer);
    right->addWidget(text(story.answerNote, 12, QFont::Normal, qColor(palette::green), true));
    right->addStretch();
    top->addLayout(left, 1);
    // The divider has a fixed height of 90, so it is aligned to the top to start level with the
    // two questions however tall the columns grow.
    top->addWidget(rule, 0, Qt::AlignTop);
    top->addLayout(right, 1);
    layout->addLayout(top);

    auto *note = new RoundedPanel(qColor(palette::mint), 10);
    auto *noteLayout = new QVBoxLayout(note);
    noteLayout->setContentsMargins(12, 12, 12, 12);
    QLabel *noteText = text(story.monthNote, 12, QFont::Medium, qColor(palette::green), true);
    noteText->setObjectName(QStringLiteral("monthNote"));
    noteLayout->addWidget(noteText);
    layout->addWidget(note);
    return card;
}

QWidget *ExamplePreview::buildLedgerHeading()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("ledgerHeading"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(symbolText(QStringLiteral("house.fill"), QStringLiteral("Your household bills"), 19, QFont::Bold));
    layout->addStretch();
    layout->addWidget(text(QStringLiteral("Click a bill to see the story behind it"), 12));
    return row;
}

// Adds the header, then for each section a heading, its rows and a total, and finally the grand
// total. The open bill's story goes straight after its row. It also sets m_ledgerHeader and
// m_ledgerEnd, the two edges between which placePinnedHeader() keeps the headings up.
void ExamplePreview::addLedger(QVBoxLayout *column, const ExampleMonth &month)
{
    auto *ledger = new QWidget;
    ledger->setObjectName(QStringLiteral("exampleLedger"));
    auto *layout = new QVBoxLayout(ledger);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    auto *header = new PlannerBillHeader;
    auto *headerBox = new QWidget;
    fillBackground(headerBox, qColor(palette::warmPaper));
    auto *headerLayout = new QVBoxLayout(headerBox);
    headerLayout->setContentsMargins(0, 6, 0, 6);
    headerLayout->addWidget(header);
    layout->addWidget(headerBox);
    m_ledgerHeader = headerBox;

    // The planner's own rows, headings and totals over the example's
    // records. The example is read-only: a row only opens its story, and
    // nothing takes a dragged bill.
    const ExampleRecords records = exampleRecords(month);
    // Gathers the rows of all sections, so that the grand total is worked out from the rows
    // themselves rather than by adding up the section totals.
    std::vector<PlanRow> all;
    for (const ExampleSection &section : exampleSections(month, records)) {
        auto *heading = new CategoryHeading(section.name, section.symbol, int(section.rows.size()), false);
        heading->setObjectName(QStringLiteral("sectionCard"));
        heading->setToolTip(section.help);
        heading->setAcceptDrops(false);
        layout->addWidget(heading);

        for (const PlanRow &planRow : section.rows) {
            const ExampleBill *bill = exampleBillOf(month, planRow);
            // A row without a matching bill gets no widget, as there would be no id to open. The
            // heading's count and the totals are taken from section.rows and include it all the
            // same.
            if (!bill)
                continue;
            BillRowModel model = exampleRowModel(month, records, planRow, section.name);
            model.expanded = m_expanded == bill->id;
            auto *row = new BillRow(std::move(model));
            row->setObjectName(QStringLiteral("billRowButton_") + bill->id);
            row->setAcceptDrops(false);
            // The handler keeps its own copy of the id, because the bill pointer is not to be used
            // after this render.
            const QString id = bill->id;
            connect(row, &BillRow::clicked, this, [this, id] { toggleRow(id); });
            layout->addWidget(row);
            if (m_expanded == bill->id)
                layout->addWidget(buildBillStory(month, *bill));
        }
        layout->addWidget(spacedTotalRow(new LedgerTotalRow(
            section.name + QStringLiteral(" total"), ledgerTotals(section.rows, {}, &records.snapshot, records.month),
            false, false)));
        all.insert(all.end(), section.rows.begin(), section.rows.end());
    }
    QWidget *grand = spacedTotalRow(new LedgerTotalRow(
        QStringLiteral("Total outgoings"), ledgerTotals(all, {}, &records.snapshot, records.month), false, true));
    layout->addWidget(grand);
    m_ledgerEnd = grand;
    column->addWidget(ledger);
}

// Turns the explanation into widgets line by line, in the order given. A kind without a case in
// the switch adds nothing, so a new kind needs one here to be seen.
QWidget *ExamplePreview::buildBillStory(const ExampleMonth &month, const ExampleBill &bill)
{
    auto *story = new RoundedPanel(qColor(palette::mint, 0.55), 0);
    story->setObjectName(QStringLiteral("billStory"));
    auto *storyLayout = new QVBoxLayout(story);
    storyLayout->setContentsMargins(16, 16, 16, 16);
    storyLayout->setSpacing(9);
    for (const ExampleStoryLine &line : exampleExplanation(month, bill)) {
        switch (line.kind) {
        case ExampleStoryLineKind::Heading:
            storyLayout->addWidget(symbolText(line.symbol, line.text, 15, QFont::Bold));
            break;
        case ExampleStoryLineKind::Text: {
            QLabel *label = text(line.text, 13, QFont::Normal, qColor(palette::green), true);
            label->setObjectName(QStringLiteral("storyLine"));
            storyLayout->addWidget(label);
            break;
        }
        // One evidence line yields two items side by side: its own text, and a fixed one about
        // supplier details and paperwork.
        case ExampleStoryLineKind::Evidence: {
            auto *evidence = new QHBoxLayout;
            evidence->setSpacing(18);
            evidence->addWidget(symbolText(line.symbol, line.text, 11, QFont::Medium));
            evidence->addWidget(symbolText(QStringLiteral("folder"), QStringLiteral("Supplier details & saved paperwork"),
                                           11, QFont::Medium));
            evidence->addStretch();
            storyLayout->addLayout(evidence);
            break;
        }
        }
    }
    storyLayout->addWidget(text(withPlatformWords(QStringLiteral(
                                    "Fictional example. Your own bills let you keep references, documents, payment "
                                    "dates and payment evidence together on your Mac.")),
                                11, QFont::Normal, textColour(TextRole::Secondary), true));
    return story;
}

// The label follows the month, but the amounts are written out: £1,200 + £300 = £1,500, which is
// exampleIncome, 150000 pence. If that constant changes, these texts must be changed by hand.
QWidget *ExamplePreview::buildIncomeBand(const ExampleMonth &month)
{
    auto *band = new RoundedPanel(qColor(palette::mint), 12);
    band->setObjectName(QStringLiteral("incomeBand"));
    auto *layout = new QHBoxLayout(band);
    layout->setContentsMargins(16, 16, 16, 16);
    QWidget *label = symbolText(QStringLiteral("sterlingsign.circle.fill"), exampleIncomeLabel(month), 14, QFont::DemiBold);
    label->setObjectName(QStringLiteral("incomeLabel"));
    layout->addWidget(label);
    layout->addStretch();
    layout->addWidget(text(QStringLiteral("£1,200 salary + £300 household contribution"), 12));
    layout->addWidget(text(QStringLiteral("£1,500.00"), 14, QFont::Bold));
    return band;
}

// Makes one tile per entry of exampleWeeklyTotals(), all of equal width. The index starts at 0 and
// the titles at 1, so weeks[0] appears as Week 1. The block is used at the foot of the column and
// inside the weekly detail card.
QWidget *ExamplePreview::buildWeekly(const ExampleMonth &month)
{
    auto *block = new RoundedPanel(qColor(palette::gold, 0.15), 14);
    block->setObjectName(QStringLiteral("weeklyExample"));
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(17, 17, 17, 17);
    layout->setSpacing(12);
    layout->addWidget(symbolText(QStringLiteral("calendar"), QStringLiteral("Going out per week"), 18, QFont::Bold));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    const auto weeks = exampleWeeklyTotals(month);
    for (size_t w = 0; w < weeks.size(); ++w) {
        auto *tile = new RoundedPanel(Qt::white, 10);
        auto *tileLayout = new QVBoxLayout(tile);
        tileLayout->setContentsMargins(12, 12, 12, 12);
        tileLayout->setSpacing(6);
        QLabel *title = text(QStringLiteral("Week ") + QString::number(w + 1), 12);
        title->setAlignment(Qt::AlignCenter);
        QLabel *amount = text(currency(weeks[w]), 16, QFont::Bold);
        amount->setObjectName(QStringLiteral("weekTotal"));
        amount->setAlignment(Qt::AlignCenter);
        tileLayout->addWidget(title);
        tileLayout->addWidget(amount);
        tiles->addWidget(tile, 1);
    }
    layout->addLayout(tiles);
    return block;
}

// Offers the way out again at the end of the page, for someone who has scrolled through. The
// button has the banner button's wording but its own object name, so the two can be told apart.
QWidget *ExamplePreview::buildClosing()
{
    auto *card = new RoundedPanel(qColor(palette::sunshine, 0.22), 16);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(text(QStringLiteral("Now picture your own bills here."), 20, QFont::Bold));
    texts->addWidget(text(QStringLiteral("Drop in your bank statements, or carry on with the three simple steps. You "
                                         "can change your plan whenever you need to."),
                          13, QFont::Normal, qColor(palette::green), true));
    layout->addLayout(texts, 1);
    QPushButton *create = prominentButton(QStringLiteral("Create my own planner"), QStringLiteral("closingCreateButton"));
    markClosesSheet(create);
    connect(create, &QPushButton::clicked, this, &ExamplePreview::finish);
    layout->addWidget(create);
    return card;
}

// Answers only for the ExamplePreview view and returns null for any other route. The context and
// the string are ignored, as the preview works from its own figures. The new widget has no parent,
// so the caller has to take charge of it.
QWidget *examplePanel(PlannerContext &, const QString &, const PanelRoute &route)
{
    if (route.view != PanelView::ExamplePreview)
        return nullptr;
    return new ExamplePreview;
}
