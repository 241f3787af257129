/*
 * Builds the planner page once and afterwards only shows, hides and refills its pieces. The
 * constructor stacks the header, the pinned error line and a scrolling column, then connects the
 * store's and Home's change signals to refresh(). That method asks plannerColumn() which pieces
 * are due and updates them, but only while the page is visible; a hidden page marks itself dirty
 * and catches up in showEvent(). The household answer and the bill ledger are the exceptions to
 * the fixed build: refresh() creates them through Home's factories and placeCard() puts them in
 * position.
 */
#include "planner_page.h"

#include "busy_spinner.h"
#include "home.h"
#include "home_header.h"
#include "home_look.h"
#include "home_support_bar.h"
#include "keyboard_focus.h"
#include "month_records.h"
#include "money.h"
#include "planner_column.h"
#include "platform_words.h"
#include "look_kit.h"
#include "shell_look.h"
#include "store_api.h"
#include "symbol_icon.h"
#include "year_history_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

// The click handler drops the returned task; the coroutine starts at once and carries on without
// it. The pointer is copied into the coroutine's frame and so outlasts a suspension, but the store
// must still exist when the work resumes.
QCoro::Task<> reconnect(StoreApi *store)
{
    co_await store->connectService();
}

QCoro::Task<> reviewPlan(StoreApi *store)
{
    co_await store->reviewImportedPlan();
}

// The pixmap is drawn once, for the parent's pixel ratio at this moment, so the parent must not be
// null.
QLabel *symbolLabel(const QString &symbol, int side, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(symbolPixmap(symbol, side, colour, parent->devicePixelRatioF()));
    return label;
}

} // namespace

PlannerPage::PlannerPage(Home &home, QWidget *parent) : QWidget(parent), m_home(home)
{
    setObjectName(QStringLiteral("plannerPage"));
    fillBackground(this, qColor(palette::canvas));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_header = new HomeHeader(home, this);
    outer->addWidget(m_header);
    buildErrorLine(outer);
    // Has to come before the next three calls: it creates m_column, to which they append their
    // pieces in the order seen on screen.
    QWidget *content = buildScroll(outer);
    buildReconnectingLine(content);
    buildLoadingLine(content);
    buildPlanner(content);
    connectStore();
    // The page is not yet visible here, so this call only sets the dirty mark; the first real fill
    // comes from showEvent().
    refresh();
}

// Pinned under the header rather than at the top of the scrolling column, so
// it stays in sight however far the page is scrolled.
void PlannerPage::buildErrorLine(QVBoxLayout *outer)
{
    m_errorLine = new QWidget(this);
    m_errorLine->setObjectName(QStringLiteral("errorLine"));
    fillBackground(m_errorLine, qColor(palette::peach, 0.55));
    auto *errorRow = new QHBoxLayout(m_errorLine);
    errorRow->setContentsMargins(18, 8, 18, 8);
    m_errorText = homeLabel(QString(), uiFont(13), TextRole::Error, true, m_errorLine);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    errorRow->addWidget(m_errorText, 1);
    auto *reconnectButton = new QPushButton(QStringLiteral("Reconnect"), m_errorLine);
    reconnectButton->setObjectName(QStringLiteral("reconnectButton"));
    applyButtonStyle(reconnectButton, ButtonStyle::Secondary);
    errorRow->addWidget(reconnectButton);
    outer->addWidget(m_errorLine);
    StoreApi &store = m_home.store();
    // The store is the connection's context object, so the connection ends if the store is
    // destroyed before the button.
    connect(reconnectButton, &QPushButton::clicked, &store, [&store] { reconnect(&store); });
}

// The scrolling column under the error line; returns the widget it scrolls.
QWidget *PlannerPage::buildScroll(QVBoxLayout *outer)
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("plannerScroll"));
    // The column follows the viewport's width, so wrapped texts reflow and the page scrolls only
    // up and down.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll, 1);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("plannerColumn"));
    fillBackground(content, qColor(palette::canvas));
    scroll->setWidget(content);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(14, 14, 14, 24);
    m_column->setSpacing(14);
    return content;
}

void PlannerPage::buildReconnectingLine(QWidget *content)
{
    const QColor green = qColor(palette::green);
    m_reconnecting = new QWidget(content);
    m_reconnecting->setObjectName(QStringLiteral("reconnectingLine"));
    auto *reconnectingRow = new QHBoxLayout(m_reconnecting);
    reconnectingRow->setContentsMargins(0, 0, 0, 0);
    reconnectingRow->addWidget(symbolLabel(QStringLiteral("arrow.triangle.2.circlepath"), 13, green, m_reconnecting));
    reconnectingRow->addWidget(homeLabel(QStringLiteral("Reconnecting to your records…"), uiFont(13),
                                         TextRole::Primary, false, m_reconnecting));
    reconnectingRow->addStretch(1);
    m_column->addWidget(m_reconnecting);
}

void PlannerPage::buildLoadingLine(QWidget *content)
{
    const QColor green = qColor(palette::green);
    m_loading = new QWidget(content);
    m_loading->setObjectName(QStringLiteral("loadingIndicator"));
    // Gives the two stretches room to centre the spinner and its text, since the planner's pieces
    // are hidden while this shows.
    m_loading->setMinimumHeight(300);
    auto *loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new BusySpinner(24, green, m_loading), 0, Qt::AlignHCenter);
    QLabel *opening = homeLabel(QStringLiteral("Opening your planner…"), uiFont(13), TextRole::Primary, false,
                                m_loading);
    opening->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(opening);
    loadingColumn->addStretch(1);
    m_column->addWidget(m_loading);
}

// The month's planner, top to bottom. The household answer and the bill
// ledger are placed into this column later, by refresh().
void PlannerPage::buildPlanner(QWidget *content)
{
    m_planner = new QWidget(content);
    m_planner->setObjectName(QStringLiteral("plannerPieces"));
    m_plannerColumn = new QVBoxLayout(m_planner);
    m_plannerColumn->setContentsMargins(0, 0, 0, 0);
    m_plannerColumn->setSpacing(14);
    m_column->addWidget(m_planner);
    // Takes up the spare height, so a short page keeps its pieces at the top instead of spreading
    // them out.
    m_column->addStretch(1);

    // The calls below set the order on screen. The support bar and the everyday row also serve as
    // anchors: refresh() inserts the household answer before the first and the ledger before the
    // second, so both must stay direct items of m_plannerColumn.
    buildImportBanner();
    m_supportBar = new HomeSupportBar(m_home, m_planner);
    m_plannerColumn->addWidget(m_supportBar);
    buildEverydayRow();
    buildAccountCards();
    m_yearHistory = new YearHistoryCard(m_home, m_planner);
    m_plannerColumn->addWidget(m_yearHistory);
    buildFooter();
}

void PlannerPage::buildImportBanner()
{
    m_importBanner = new RoundedPanel(qColor(palette::mint), 10, m_planner);
    m_importBanner->setObjectName(QStringLiteral("importBanner"));
    auto *bannerRow = new QHBoxLayout(m_importBanner);
    bannerRow->setContentsMargins(12, 12, 12, 12);
    bannerRow->addWidget(homeLabel(QStringLiteral("Statements saved. Build or update your regular bill plan."),
                                   uiFont(13), TextRole::Primary, true, m_importBanner), 1);
    auto *review = new QPushButton(QStringLiteral("Review regular payments"), m_importBanner);
    review->setObjectName(QStringLiteral("reviewPaymentsButton"));
    applyButtonStyle(review, ButtonStyle::Primary);
    bannerRow->addWidget(review);
    StoreApi &store = m_home.store();
    connect(review, &QPushButton::clicked, &store, [&store] { reviewPlan(&store); });
    m_plannerColumn->addWidget(m_importBanner);
}

// One row that opens the everyday spending: its count and total beside the
// title, the whole row a single button.
void PlannerPage::buildEverydayRow()
{
    // This panel, not the button inside it, is the item in m_plannerColumn; refresh() reaches it
    // as the button's parent.
    auto *everydayBox = new RoundedPanel(qColor(palette::mist), 12, m_planner);
    everydayBox->setObjectName(QStringLiteral("everydayRow"));
    auto *everydayOuter = new QHBoxLayout(everydayBox);
    everydayOuter->setContentsMargins(0, 0, 0, 0);
    m_everyday = new QPushButton(everydayBox);
    m_everyday->setObjectName(QStringLiteral("everydayButton"));
    m_everyday->setFlat(true);
    m_everyday->setCursor(Qt::PointingHandCursor);
    styleRingButton(m_everyday, 12);
    // A push button takes its size hint from its own text and icon, of which it has none here, and
    // not from the layout placed inside it, so the height must be set.
    m_everyday->setMinimumHeight(52);
    auto *everydayRow = new QHBoxLayout(m_everyday);
    everydayRow->setContentsMargins(16, 16, 16, 16);
    const QColor ink = qColor(palette::ink);
    const QFont rowFont = uiFont(14, QFont::DemiBold);
    everydayRow->addWidget(symbolLabel(QStringLiteral("basket"), 15, ink, m_everyday));
    QLabel *everydayTitle = homeLabel(QStringLiteral("Everyday & one-off spending"), rowFont, TextRole::Body, false,
                                      m_everyday);
    everydayRow->addWidget(everydayTitle);
    m_everydayCount = homeLabel(QString(), rowFont, TextRole::Secondary, false, m_everyday);
    m_everydayCount->setObjectName(QStringLiteral("everydayCount"));
    everydayRow->addWidget(m_everydayCount);
    everydayRow->addStretch(1);
    m_everydayTotal = homeLabel(QString(), rowFont, TextRole::Body, false, m_everyday);
    m_everydayTotal->setObjectName(QStringLiteral("everydayTotal"));
    everydayRow->addWidget(m_everydayTotal);
    everydayRow->addWidget(symbolLabel(QStringLiteral("chevron.right"), 13, ink, m_everyday));
    // Lets presses and the pointer pass through the texts and symbols to the button. It covers
    // only the labels that exist by now, so a new one has to be added above this loop.
    for (QLabel *label : m_everyday->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    everydayOuter->addWidget(m_everyday);
    connect(m_everyday, &QPushButton::clicked, &m_home, [&home = m_home] { home.openPanel(QStringLiteral("everyday")); });
    m_plannerColumn->addWidget(everydayBox);
}

// The accounts and savings cards side by side, from the factories the
// application hands the home screen.
void PlannerPage::buildAccountCards()
{
    // Either factory may be unset or return null, and its card is then left out; a card on its own
    // takes the full width. With neither factory set, no empty row is added, which would leave
    // extra spacing in the column.
    const HomeFactories &parts = m_home.parts();
    if (!parts.accountsCard && !parts.savingsCard)
        return;
    auto *cards = new QHBoxLayout;
    cards->setSpacing(18);
    if (parts.accountsCard) {
        if (QWidget *card = parts.accountsCard(m_home.context()))
            cards->addWidget(card, 1, Qt::AlignTop);
    }
    if (parts.savingsCard) {
        if (QWidget *card = parts.savingsCard(m_home.context()))
            cards->addWidget(card, 1, Qt::AlignTop);
    }
    // Joining the column gives the cards m_planner as their parent. They are built this once, and
    // refresh() does not replace them.
    m_plannerColumn->addLayout(cards);
}

void PlannerPage::buildFooter()
{
    auto *footer = new QHBoxLayout;
    const QColor grey = textColour(TextRole::Secondary);
    footer->addWidget(symbolLabel(QStringLiteral("lock.fill"), 11, grey, m_planner));
    footer->addWidget(homeLabel(QStringLiteral("Private on ") + QString::fromUtf16(platformWords.thisComputer),
                                uiFont(11), TextRole::Secondary, false, m_planner));
    footer->addStretch(1);
    footer->addWidget(homeLabel(QStringLiteral("Select a name or figure to change it."), uiFont(11),
                                TextRole::Secondary, false, m_planner));
    m_plannerColumn->addLayout(footer);
}

void PlannerPage::connectStore()
{
    // One loop can serve these signals because they share a type. A single change may set off
    // several of them, so refresh() must bear being run repeatedly with the same state.
    for (auto signal : {&StoreApi::snapshotChanged, &StoreApi::planChanged, &StoreApi::monthChanged,
                        &StoreApi::errorChanged, &StoreApi::loadingChanged, &StoreApi::reconnectingChanged})
        connect(&m_home.store(), signal, this, &PlannerPage::refresh);
    connect(&m_home, &Home::stateChanged, this, &PlannerPage::refresh);
}

void PlannerPage::showEvent(QShowEvent *event)
{
    // Qt marks the widget visible before it sends this event, so the refresh() below gets past its
    // visibility check.
    QWidget::showEvent(event);
    if (m_dirty)
        refresh();
}

// Replaces the card held in a slot and puts the new one directly above `before`, which must be an
// item of m_plannerColumn: otherwise indexOf() gives -1 and the card lands at the end. A null card
// just empties the slot. As a QPointer, the slot also turns null if its card is destroyed
// elsewhere.
void PlannerPage::placeCard(QPointer<QWidget> &slot, QWidget *card, QWidget *before)
{
    if (slot) {
        slot->hide();
        // Deletion waits for the event loop, as the call may have started in a signal from the old
        // card itself; hiding it first takes it off the screen at once.
        slot->deleteLater();
    }
    slot = card;
    if (!card)
        return;
    card->setParent(m_planner);
    m_plannerColumn->insertWidget(m_plannerColumn->indexOf(before), card);
    // Shown in the same step as the old card went, rather than from the
    // queued call a layout makes, so no paint falls between the two; showing
    // it lays out its parents at once too.
    card->show();
}

void PlannerPage::refresh()
{
    // Changes that arrive while the page is hidden collapse into one mark, and showEvent() then
    // makes a single update from the latest state.
    if (!isVisible()) {
        m_dirty = true;
        return;
    }
    m_dirty = false;
    const StoreApi &store = m_home.store();
    const bool hasTransactions = store.snapshot() && !store.snapshot()->transactions.empty();
    const PlannerColumn column = plannerColumn(store.reconnecting(), store.error(), store.loading(),
                                               store.plan().has_value(), hasTransactions, m_home.periodRelation());
    m_reconnecting->setVisible(column.reconnectingLine);
    m_errorLine->setVisible(column.errorLine);
    m_errorText->setText(store.error());
    m_loading->setVisible(column.loadingIndicator);
    m_planner->setVisible(column.planner);
    // Everything below relies on this check: column.planner is true only with a plan present, and
    // store.plan() is dereferenced further down. While a month loads, the hidden pieces keep their
    // old contents.
    if (!column.planner)
        return;
    m_importBanner->setVisible(column.importBanner);

    const HomeFactories &parts = m_home.parts();
    // Created when a current or later month is first shown, then kept: an earlier month only hides
    // it, and coming back shows the same card. If the factory returns null, the next refresh asks
    // again.
    if (column.householdAnswer && !m_householdAnswer && parts.householdAnswer)
        placeCard(m_householdAnswer, parts.householdAnswer(m_home.context()), m_supportBar);
    if (m_householdAnswer)
        m_householdAnswer->setVisible(column.householdAnswer);

    // The ledger card starts afresh for every month shown.
    if (parts.billCard && store.plan()->month != m_billCardMonth) {
        // Noted before the card is made, so further refreshes for this month leave the card alone,
        // even if the factory returned null. Going from July to August replaces it; a changed plan
        // for August does not.
        m_billCardMonth = store.plan()->month;
        // The anchor is the panel around the everyday button, since the button itself is not an
        // item of this column.
        placeCard(m_billCard, parts.billCard(m_home.context(), *store.plan()), m_everyday->parentWidget());
    }

    const EverydaySpending spending = everydaySpending(store.snapshot(), m_home.displayedMonth());
    // Both labels are filled before the accessible name below is put together from their texts.
    m_everydayCount->setText(everydayCountText(spending.count));
    m_everydayTotal->setText(currency(spending.total));
    // The row's texts are labels inside it: a screen reader hears them as
    // the button's own name.
    m_everyday->setAccessibleName(QStringLiteral("Everyday & one-off spending, ") + m_everydayCount->text()
                                  + QStringLiteral(", ") + m_everydayTotal->text());
}
