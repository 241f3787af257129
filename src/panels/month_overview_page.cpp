/*
 * Shows the overview as a scrolling column: a lasting header, a block of cards and a lasting
 * footer. The Store's signals for snapshot, plan and month lead to refresh, which rebuilds at once
 * while the page is visible and otherwise leaves a mark for showEvent. rebuild works out m_figures
 * and then makes all the cards anew, so a card is replaced and never updated in place. The card
 * builders take their figures from m_figures, which must therefore be set before they run.
 * Requests to close the page or choose a month leave as signals, which monthOverview wires to the
 * planner.
 */
#include "month_overview_page.h"

#include "look_kit.h"
#include "dates.h"
#include "depth_surface.h"
#include "planner_context.h"
#include "displayed_month.h"
#include "month_overview_bars.h"
#include "month_overview_capsule.h"
#include "month_overview_date_tile.h"
#include "month_overview_ring.h"
#include "month_wheel.h"
#include "platform_words.h"
#include "shell_look.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Captions would be smaller still by the original measure; nothing on our
// surfaces is drawn under 11 pixels, so they stay legible.
constexpr qreal captionSize = 11;
constexpr int cardPadding = 16;
// The wheel sits in the page's title row, smaller than in the planner's band.
constexpr double overviewWheelScale = 0.7;
constexpr int recordsCardWidth = 230;

// Wrapping labels cost a layout pass each, so only the texts that can run
// long wrap.
QLabel *text(const QString &value, qreal size, QFont::Weight weight, const QString &name, QWidget *parent,
             const QColor &colour = QColor(), bool wrap = false)
{
    LabelLook look;
    look.wrap = wrap;
    look.selectable = false;
    look.name = name;
    return makeLabel(value, uiFont(size, weight), colour, look, parent);
}

// Wraps through the last argument of text; a caller that needs a single line switches that off
// again, as the footer does.
QLabel *caption(const QString &value, const QString &name, QWidget *parent, const QColor &colour = textColour(TextRole::Secondary))
{
    return text(value, captionSize, QFont::Normal, name, parent, colour, true);
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette colours = line->palette();
    // A plain frame line is drawn in the WindowText colour, so the palette is what colours the
    // divider.
    colours.setColor(QPalette::WindowText, dividerColour());
    line->setPalette(colours);
    return line;
}

// A card title: an icon beside bold text, or the text alone.
QWidget *cardTitle(const QString &value, const QString &symbol, QWidget *parent, const QColor &colour,
                   const QString &name = QString())
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Without a symbol no icon label is made, so the layout's spacing leaves no gap before the
    // text.
    if (!symbol.isEmpty()) {
        auto *icon = new QLabel(row);
        // Rendered for the screen's pixel ratio, so the icon stays sharp on a dense display.
        icon->setPixmap(symbolPixmap(symbol, 17, colour, row->devicePixelRatioF()));
        layout->addWidget(icon);
    }
    layout->addWidget(text(value, 17, QFont::Bold, name, row, colour), 1);
    return row;
}

// A card on the raised surface, padded on every edge; returns its column.
QVBoxLayout *card(DepthSurface *&surface, const QColor &fill, double radius, bool dark, const QString &name,
                  int spacing, QWidget *parent)
{
    // Handed back through the reference because callers need both: the surface as parent of the
    // card's contents and as the widget to return, and the column to fill.
    surface = new DepthSurface(fill, radius, 3, dark, parent);
    surface->setObjectName(name);
    auto *column = new QVBoxLayout(surface);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(spacing);
    return column;
}

QWidget *amountLine(const OverviewLine &line, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("amountLine"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text(line.label, 13, QFont::Normal, QString(), row));
    // Takes up the spare width, so labels stand at the left edge and amounts at the right.
    layout->addStretch(1);
    layout->addWidget(text(line.amount, 13, QFont::DemiBold, QStringLiteral("amount"), row));
    return row;
}

} // namespace

MonthOverviewPage::MonthOverviewPage(StoreApi &store, std::function<QDate()> deviceToday, QWidget *parent)
    : QWidget(parent), m_store(store), m_deviceToday(std::move(deviceToday))
{
    setObjectName(QStringLiteral("monthOverview"));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, qColor(palette::ink));
    setPalette(colours);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("overviewScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Neither the viewport nor the content may fill its background, or it would cover the wash
    // drawn in paintEvent.
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(22, 29, 22, 14);
    m_column->setSpacing(14);
    // The header and footer stay for the page's life; only the cards between
    // them are rebuilt.
    buildHeader(content);
    // Header and footer go in next to each other; rebuild later puts the cards between them at
    // index 1.
    buildFooter(content);

    scroll->setWidget(content);
    // setWidget turns the fill on; the page's own wash shows through instead.
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Each of these signals costs a visible page a full rebuild, even when several come from one
    // change.
    connect(&m_store, &StoreApi::snapshotChanged, this, &MonthOverviewPage::refresh);
    connect(&m_store, &StoreApi::planChanged, this, &MonthOverviewPage::refresh);
    connect(&m_store, &StoreApi::monthChanged, this, &MonthOverviewPage::refresh);
    // Called directly, since the page is not visible yet and refresh would only set the mark.
    rebuild();
}

// The title, the month wheel and the way back to the bills.
void MonthOverviewPage::buildHeader(QWidget *content)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *leaf = new QLabel(content);
    leaf->setPixmap(symbolPixmap(QStringLiteral("leaf.fill"), 25, qColor(palette::gold), devicePixelRatioF()));
    header->addWidget(leaf);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel *over = text(QStringLiteral("YOUR MONEY"), captionSize, QFont::Bold, QString(), content);
    // Letter spacing is set on a copy of the label's own font, which keeps the size and weight
    // chosen above.
    QFont spaced = over->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    over->setFont(spaced);
    titles->addWidget(over);
    titles->addWidget(text(QStringLiteral("Overview"), 25, QFont::Bold, QStringLiteral("overviewTitle"), content));
    header->addLayout(titles);
    // This stretch and the one after the wheel share the spare width, so the wheel floats between
    // the titles and the button.
    header->addStretch(1);
    auto *wheel = new MonthWheel(m_deviceToday(), true, false, content);
    wheel->setObjectName(QStringLiteral("overviewMonthWheel"));
    wheel->setDrawScale(overviewWheelScale);
    // The wheel shows the Store's month and turns it; it keeps no month of
    // its own.
    connect(&m_store, &StoreApi::monthChanged, wheel, [wheel, this] { wheel->setMonth(m_store.month()); });
    // The wheel only asks for a move; it gets its new month once the Store reports the change
    // through the connection above.
    connect(wheel, &MonthWheel::moveRequested, this, [this](int months) { m_store.moveMonth(months); });
    // The signal tells only of later changes, so the first month is set by hand.
    wheel->setMonth(m_store.month());
    // Passed on as the page's own signal, so the page need not know how a chooser is opened.
    connect(wheel, &MonthWheel::chooseMonth, this, &MonthOverviewPage::chooseMonthRequested);
    header->addWidget(wheel);
    header->addStretch(1);
    auto *back = new MonthOverviewCapsule(QStringLiteral("list.bullet.rectangle"), QStringLiteral("Back to bills"), content);
    back->setObjectName(QStringLiteral("backToBillsButton"));
    connect(back, &QAbstractButton::clicked, this, &MonthOverviewPage::closeRequested);
    header->addWidget(back);
    m_column->addLayout(header);
}

void MonthOverviewPage::buildFooter(QWidget *content)
{
    auto *footer = new QHBoxLayout;
    auto *lock = new QLabel(content);
    lock->setPixmap(symbolPixmap(QStringLiteral("lock.fill"), 11, textColour(TextRole::Secondary), devicePixelRatioF()));
    footer->addWidget(lock);
    QLabel *privacy = caption(withPlatformWords(QStringLiteral("Private on this Mac")), QString(), content);
    // caption wraps by default; the footer's texts stay on one line.
    privacy->setWordWrap(false);
    footer->addWidget(privacy);
    footer->addStretch(1);
    QLabel *estimates =
        caption(QStringLiteral("Estimates exclude unconfirmed bills, other spending and bank balance."), QString(), content);
    estimates->setWordWrap(false);
    footer->addWidget(estimates);
    m_column->addLayout(footer);
    m_column->addStretch(0);
}

void MonthOverviewPage::refresh()
{
    // Any number of changes while the page is hidden collapse into one mark, and so into one
    // rebuild at the next show. Without the mark the page would come back with old figures.
    if (!isVisible()) {
        m_dirty = true;
        return;
    }
    rebuild();
}

void MonthOverviewPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // With no mark set, the existing cards are shown again as they are.
    if (m_dirty)
        rebuild();
}

void MonthOverviewPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient spans the page itself from corner to corner, so it stays still while the
    // content scrolls over it.
    QLinearGradient wash(rect().topLeft(), rect().bottomRight());
    wash.setColorAt(0, qColor(palette::canvas));
    wash.setColorAt(1, qColor(palette::paleSage));
    painter.fillRect(rect(), wash);
}

void MonthOverviewPage::rebuild()
{
    m_dirty = false;
    // While a month change loads, the old plan keeps its month on screen.
    m_monthKey = monthKey(displayedMonth(m_store.plan(), m_store.month()));
    OverviewInput input;
    // These pointers reach into the Store and are needed only until overviewFigures returns; input
    // does not outlive this call.
    input.snapshot = &m_store.snapshot();
    input.plan = &m_store.plan();
    input.monthKey = m_monthKey;
    input.today = overviewToday(m_store.snapshot(), iso(m_deviceToday()));
    // Must come before buildCards, whose builders read m_figures.
    m_figures = overviewFigures(input);

    // The new cards are complete before the old ones go, so replaceWidget can swap them in at the
    // same place in the column.
    QWidget *cards = buildCards();
    if (m_cards) {
        // The layout hands back the old cards' item, which is ours to free.
        delete m_column->replaceWidget(m_cards, cards);
        // Nothing in the old cards takes input, so none of them can be
        // running the call that brought us here.
        delete m_cards;
    } else {
        // First build: index 0 holds the header and index 1 the footer, so inserting at 1 pushes
        // the footer down.
        m_column->insertWidget(1, cards);
    }
    m_cards = cards;
}

QWidget *MonthOverviewPage::buildCards()
{
    // Made without a parent; the column adopts it when rebuild puts it in. The cards are built as
    // children of this holder, so deleting it removes them all.
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("overviewCards"));
    auto *rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(14);

    auto *first = new QHBoxLayout;
    first->setSpacing(14);
    // Equal stretch factors share the row evenly, as far as the cards' minimum widths allow.
    first->addWidget(buildCoverageCard(holder), 1);
    first->addWidget(buildPositionCard(holder), 1);
    first->addWidget(buildRecordedCard(holder), 1);
    rows->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(14);
    second->addWidget(buildUpcomingCard(holder), 1);
    second->addWidget(buildYearCard(holder), 1);
    // Stretch 0 beside two cards with 1: this card has a fixed width, and the other two share what
    // is left.
    second->addWidget(buildRecordsCard(holder), 0);
    rows->addLayout(second);

    rows->addWidget(buildAttentionCard(holder));
    return holder;
}

QWidget *MonthOverviewPage::buildCoverageCard(QWidget *holder) const
{
    const OverviewFigures &f = m_figures;
    DepthSurface *surface = nullptr;
    QVBoxLayout *column = card(surface, Qt::white, 16, false, QStringLiteral("coverageCard"), 0, holder);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *ring = new MonthOverviewRing(surface);
    // Fraction and text are passed separately: without a bill plan the text is a dash, whatever
    // the fraction is.
    ring->setFigures(f.coverage, f.percent);
    row->addWidget(ring, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(text(QStringLiteral("Bill coverage"), 17, QFont::Bold, QString(), surface));
    texts->addWidget(text(f.incomeLine, 14, QFont::DemiBold, QStringLiteral("incomeLine"), surface));
    texts->addWidget(text(f.billsLine, 12, QFont::Normal, QStringLiteral("billsLine"), surface, QColor(), true));
    texts->addWidget(caption(QStringLiteral("Known income / known bills"), QString(), surface));
    row->addLayout(texts, 1);
    // Equal stretches above and below centre the row when a taller neighbour makes this card
    // higher than it needs to be.
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return surface;
}

QWidget *MonthOverviewPage::buildPositionCard(QWidget *holder) const
{
    const OverviewFigures &f = m_figures;
    DepthSurface *surface = nullptr;
    QVBoxLayout *column = card(surface, qColor(palette::parchment), 16, false, QStringLiteral("positionCard"), 9, holder);
    column->addStretch(1);
    column->addWidget(cardTitle(f.positionTitle, f.positionSymbol, surface, qColor(palette::ink),
                                QStringLiteral("positionTitle")));
    // A gap above 0 sets positionShort and so turns the amount coral.
    column->addWidget(text(f.positionAmount, 35, QFont::Bold, QStringLiteral("positionAmount"), surface,
                           qColor(f.positionShort ? palette::coral : palette::green)));
    column->addWidget(text(f.positionText, 12, QFont::Normal, QStringLiteral("positionText"), surface, QColor(), true));
    column->addWidget(text(f.unconfirmedLine, 11, QFont::DemiBold, QStringLiteral("unconfirmedLine"), surface,
                           qColor(palette::coral)));
    column->addStretch(1);
    return surface;
}

QWidget *MonthOverviewPage::buildRecordedCard(QWidget *holder) const
{
    const OverviewFigures &f = m_figures;
    DepthSurface *surface = nullptr;
    QVBoxLayout *column = card(surface, Qt::white, 16, false, QStringLiteral("recordedCard"), 10, holder);
    column->addStretch(1);
    column->addWidget(text(QStringLiteral("Recorded this month"), 17, QFont::Bold, QString(), surface));
    for (std::size_t i = 0; i < f.recorded.size(); ++i) {
        // Index 2 is the net movement, set apart from the in and out lines it is worked out from.
        // That order comes from fillRecorded.
        if (i == 2) {
            column->addWidget(divider(surface));
        }
        column->addWidget(amountLine(f.recorded[i], surface));
    }
    column->addWidget(caption(f.recordedNote, QStringLiteral("recordedNote"), surface));
    column->addStretch(1);
    return surface;
}

QWidget *MonthOverviewPage::buildUpcomingCard(QWidget *holder) const
{
    const OverviewFigures &f = m_figures;
    DepthSurface *surface = nullptr;
    QVBoxLayout *column = card(surface, Qt::white, 16, false, QStringLiteral("upcomingCard"), 10, holder);
    column->addWidget(cardTitle(f.upcomingTitle, QStringLiteral("calendar.badge.clock"), surface, qColor(palette::ink),
                                QStringLiteral("upcomingTitle")));
    // At most five lines arrive here, already in date order; the card does no sorting or cutting
    // of its own.
    for (const UpcomingLine &line : f.upcomingLines) {
        auto *row = new QWidget(surface);
        row->setObjectName(QStringLiteral("upcomingLine"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(new MonthOverviewDateTile(line.date, row));
        QLabel *name = text(line.name, 12, QFont::Medium, QStringLiteral("upcomingName"), row);
        name->setWordWrap(false);
        // The name takes the spare width, which lines the amounts up at the right edge.
        layout->addWidget(name, 1);
        layout->addWidget(text(line.amount, 13, QFont::DemiBold, QStringLiteral("upcomingAmount"), row));
        column->addWidget(row);
    }
    // True exactly when the loop above had no lines, so the card shows either payments or this
    // sentence.
    if (f.upcomingEmpty)
        column->addWidget(text(QStringLiteral("No further scheduled payments in this month"), 13, QFont::Normal,
                               QStringLiteral("upcomingEmpty"), surface, textColour(TextRole::Secondary)));
    // Pushes the caption to the bottom edge however few payments there are.
    column->addStretch(1);
    column->addWidget(caption(f.upcomingCaption, QStringLiteral("upcomingCaption"), surface));
    return surface;
}

QWidget *MonthOverviewPage::buildYearCard(QWidget *holder) const
{
    const OverviewFigures &f = m_figures;
    DepthSurface *surface = nullptr;
    QVBoxLayout *column = card(surface, Qt::white, 16, false, QStringLiteral("yearCard"), 9, holder);
    column->addWidget(cardTitle(QStringLiteral("Year in perspective"), QStringLiteral("chart.bar.fill"), surface,
                                qColor(palette::ink)));
    column->addWidget(caption(QStringLiteral("Monthly net movement"), QString(), surface));
    // Without bars the chart paints nothing but keeps its fixed height, so the lines below it do
    // not move up.
    auto *bars = new MonthOverviewBars(surface);
    bars->setBars(f.bars);
    column->addWidget(bars);
    for (const OverviewLine &line : f.yearLines)
        column->addWidget(amountLine(line, surface));
    column->addStretch(1);
    column->addWidget(caption(f.yearCaption, QStringLiteral("yearCaption"), surface));
    return surface;
}

QWidget *MonthOverviewPage::buildRecordsCard(QWidget *holder) const
{
    const OverviewFigures &f = m_figures;
    DepthSurface *surface = nullptr;
    QVBoxLayout *column = card(surface, qColor(palette::mist), 16, false, QStringLiteral("recordsCard"), 10, holder);
    // The surface's own margins are added on top, so the area inside them is 230 wide. The
    // column's padding of 16 on each side then leaves 198 for the contents.
    surface->setFixedWidth(recordsCardWidth + surface->contentsMargins().left() + surface->contentsMargins().right());
    column->addWidget(cardTitle(QStringLiteral("Your records"), QStringLiteral("building.columns.fill"), surface,
                                qColor(palette::ink)));
    // Without a snapshot there are no entries, and the divider follows the title directly.
    for (const AccountEntry &account : f.accounts) {
        auto *entry = new QWidget(surface);
        entry->setObjectName(QStringLiteral("accountEntry"));
        auto *layout = new QVBoxLayout(entry);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(3);
        layout->addWidget(text(account.title, 12, QFont::DemiBold, QStringLiteral("accountTitle"), entry));
        layout->addWidget(text(account.balance, 24, QFont::Bold, QStringLiteral("accountBalance"), entry));
        layout->addWidget(caption(account.note, QStringLiteral("accountNote"), entry));
        column->addWidget(entry);
    }
    column->addWidget(divider(surface));
    column->addWidget(text(f.statementsLine, 12, QFont::DemiBold, QStringLiteral("statementsLine"), surface));
    column->addWidget(text(f.transactionsLine, 11, QFont::Normal, QStringLiteral("transactionsLine"), surface));
    column->addStretch(1);
    column->addWidget(caption(QStringLiteral("Bills account from statements \u00B7 pots entered manually"), QString(), surface));
    return surface;
}

// Full width and dark, under the two rows.
QWidget *MonthOverviewPage::buildAttentionCard(QWidget *holder) const
{
    const OverviewFigures &f = m_figures;
    DepthSurface *surface = nullptr;
    QVBoxLayout *column = card(surface, qColor(palette::ink), 14, true, QStringLiteral("attentionCard"), 0, holder);
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    auto *icon = new QLabel(surface);
    icon->setPixmap(symbolPixmap(QStringLiteral("exclamationmark.circle.fill"), 23, qColor(palette::gold),
                                 devicePixelRatioF()));
    // Aligned to the top, so the icon stays level with the title when the texts beside it wrap
    // onto more lines.
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(text(QStringLiteral("Worth checking"), 17, QFont::Bold, QString(), surface, Qt::white));
    texts->addWidget(text(f.billAmountsLine, 12, QFont::Normal, QStringLiteral("billAmountsLine"), surface, Qt::white, true));
    // Unset when no planned income lacks a date; the line is then left out altogether instead of
    // standing empty.
    if (f.incomeDatesLine)
        texts->addWidget(text(*f.incomeDatesLine, 12, QFont::Normal, QStringLiteral("incomeDatesLine"), surface, Qt::white, true));
    texts->addWidget(text(QStringLiteral("Original bill totals are still needed to calculate payoff balances. "
                                         "Monthly estimates are not guaranteed amounts."),
                          captionSize, QFont::Normal, QString(), surface, whiteAt(0.8), true));
    row->addLayout(texts, 1);
    column->addLayout(row);
    return surface;
}

QWidget *monthOverview(PlannerContext &context, QDate)
{
    // The month handed over here is only the first one: the page reads the
    // Store's month and plan itself from then on.
    auto *page = new MonthOverviewPage(context.store(), [&context] { return context.today(); });
    // With context as the receiver, these two connections end when it is destroyed. The lambda
    // given to the page has no such tie: the page calls it on every rebuild, so context must
    // outlive the page.
    QObject::connect(page, &MonthOverviewPage::closeRequested, &context, [&context] { context.closeOverview(); });
    QObject::connect(page, &MonthOverviewPage::chooseMonthRequested, &context,
                     [&context] { context.openPanel(QStringLiteral("year")); });
    // Returned without a parent, so the caller has to give it one or delete it.
    return page;
}
