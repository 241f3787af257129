/*
 * Builds the header's tiles of money figures and keeps them current. Each tile connects its
 * refresh() to the store's change signals and calls it once in its constructor, so it has figures
 * before it is first painted. The two BandTile tiles work in two steps: refresh() reads the
 * funding records, keeps finished strings and values in members, sets the accessible name and
 * calls update(), and paintContent() later draws from those members without going back to the
 * store. The primary tile instead hands its texts to FigureTile through setTexts().
 */
#include "headline_tiles.h"

#include "dates.h"
#include "figure_tile.h"
#include "planner_context.h"
#include "import_figure.h"
#include "insight_figures.h"
#include "look_kit.h"
#include "money.h"
#include "selected_month.h"
#include "shell_look.h"
#include "shortfalls.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QLocale>
#include <QPainter>

namespace {

// Every signal whose field a header figure reads.
template <class Receiver>
void followStore(StoreApi &store, Receiver *receiver)
{
    // The braced list deduces one element type, so a signal can join it only if its pointer type
    // matches the others. The receiver is a party to each connection, so Qt drops the connection
    // when the tile is destroyed.
    for (auto signal : {&StoreApi::snapshotChanged, &StoreApi::planChanged, &StoreApi::safetyPlansChanged,
                        &StoreApi::priorFundingChanged, &StoreApi::monthChanged})
        QObject::connect(&store, signal, receiver, &Receiver::refresh);
}

// Shows the primary account's recorded balance, whichever month is displayed. It needs no
// Q_OBJECT, since it declares no signals or slots and refresh() is connected by member pointer.
class PrimaryHeadline : public FigureTile
{
public:
    explicit PrimaryHeadline(PlannerContext &context) : m_context(context)
    {
        setObjectName(QStringLiteral("primaryHeadline"));
        connect(this, &FigureTile::panelRequested, &context, &PlannerContext::openPanel);
        followStore(context.store(), this);
        followImportFeedback(context.store(), static_cast<FigureTile *>(this));
        refresh();
    }

    void refresh()
    {
        // Without a primary account both the balance and the date stay empty optionals all the way
        // to the formatters, so a missing balance is not turned into a zero here.
        const std::optional<Item> primary = m_context.store().primaryAccount();
        const std::optional<QString> date = primary ? primary->balance_date : std::nullopt;
        setTexts({QStringLiteral("2 · Bills account balance"), currency(primary ? primary->balance : std::nullopt),
                  QStringLiteral("Statement through ") + displayRecordDate(date) + QStringLiteral(" · not live banking"),
                  QStringLiteral("month-funding")});
    }

private:
    PlannerContext &m_context;
};

// Shrinks a font until the text fits, down to `floor` of its size, then elides.
QString fitted(QPainter &painter, QFont font, const QString &text, qreal width, qreal floor)
{
    // The font has to be sized in pixels: pixelSize() is -1 for a font sized in points, and each
    // step below would then come out as 11.
    const qreal size = font.pixelSize();
    for (qreal scale = 1.0; scale >= floor; scale -= 0.05) {
        // The size is cut to a whole pixel and stops at 11. A 26-pixel figure is tried at 26, 24,
        // 23 and 22 before going lower; a 13-pixel title goes 13, 12, 11 and stays there. If no
        // step fits, the last size tried is kept and the text is elided.
        font.setPixelSize(std::max(11, int(size * scale)));
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            break;
    }
    // The painter is left with the chosen font on purpose: callers use fitted() as an argument of
    // the drawing call, so it runs first and the text is drawn in the size it was measured in.
    painter.setFont(font);
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

} // namespace

// The tile comes back without a parent, here and in the two functions below, so the caller owns it
// until it gives the tile to a parent widget or an installed layout.
QWidget *primaryHeadline(PlannerContext &context)
{
    return new PrimaryHeadline(context);
}

QWidget *selectedPrimaryHeadline(PlannerContext &context)
{
    return new CarryHeadline(context);
}

QWidget *weeklyHeadline(PlannerContext &context)
{
    return new WeeklyHeadline(context);
}

// The day ranges are written out here, while the tile draws the ones it finds in each week's first
// and last day; a change to the split has to reach both.
QString weeklyHeadlineHelp(QDate displayedMonth)
{
    return QStringLiteral("Planned bills for ") + monthLabel(displayedMonth)
        + QStringLiteral(", grouped into days 1–7, 8–14, 15–21, 22–28 and 29–end. Includes bills already paid. Click "
                         "for details.");
}

CarryHeadline::CarryHeadline(PlannerContext &context, QWidget *parent) : BandTile(context, QStringLiteral("selected-deposit"), parent)
{
    setObjectName(QStringLiteral("selectedPrimaryHeadline"));
    // Both rolls must exist before refresh() runs at the end of the constructor, because it sets
    // their values and the header gives the pointers no initial value.
    m_balanceRoll = addFigureRoll();
    m_carryRoll = addFigureRoll();
    setBarColour(qColor(palette::coral, 0.45));
    followStore(context.store(), this);
    refresh();
}

void CarryHeadline::refresh()
{
    // Balance, carry-over, month and date are all taken from this one set of records, so they
    // describe the same moment.
    const FundingRecords records = homeFundingRecords(context());
    const std::optional<Pence> carry = selectedAllCarry(records);
    m_month = QLocale().monthName(records.displayedMonth.month(), QLocale::LongFormat);
    m_balance = currency(records.primary ? records.primary->balance : std::nullopt);
    m_carry = currency(carry);
    // An unknown carry-over counts as 0 and is therefore not short: it is drawn in the ordinary
    // colour, while -1 already gives the warning colour.
    m_carryShort = carry.value_or(0) < 0;
    m_balanceRoll->setValue(m_balance);
    m_carryRoll->setValue(m_carry);
    m_detail = QStringLiteral("As of ")
        + displayRecordDate(records.primary ? records.primary->balance_date : std::nullopt)
        + QStringLiteral(" · carry-over after earlier bills");
    // The figures are painted rather than held in labels, so this name is what carries them to a
    // screen reader. It has to be rebuilt whenever they change.
    setAccessibleName(QStringLiteral("2 · Bills account balance, ") + m_balance + QStringLiteral(", into ") + m_month
                      + QStringLiteral(" ") + m_carry + QStringLiteral(", ") + m_detail);
    update();
}

void CarryHeadline::paintContent(QPainter &painter, const QRectF &area)
{
    const QColor green = textColour(TextRole::Primary);
    const QFont titleFont = uiFont(13, QFont::DemiBold);
    const qreal titleHeight = 22;
    // Centres the 13-pixel symbol in the 22-pixel title row, 4.5 pixels below its top.
    painter.drawPixmap(QPointF(area.left(), area.top() + (titleHeight - 13) / 2),
                       symbolPixmap(QStringLiteral("building.columns.fill"), 13, green, devicePixelRatioF()));
    const QString into = QStringLiteral("Into ") + m_month;
    painter.setFont(uiFont(12, QFont::Medium));
    // The month text is measured first because the title gets what is left. In an area 200 wide
    // with a month text of 60, the title box starts at 18 and is 200 - 22 - 60 = 118 wide, ending
    // at 136; the month text starts at 140, which leaves a gap of 4.
    const qreal intoWidth = QFontMetricsF(painter.font()).horizontalAdvance(into);
    painter.setPen(green);
    painter.drawText(QRectF(area.right() - intoWidth, area.top(), intoWidth, titleHeight), Qt::AlignRight | Qt::AlignVCenter,
                     into);
    const QRectF titleBox(area.left() + 18, area.top(), std::max(0.0, area.width() - 22 - intoWidth), titleHeight);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                     fitted(painter, titleFont, QStringLiteral("2 · Bills account balance"), titleBox.width(), 0.8));

    // The two figures share the width, each centred in its half.
    const qreal figureTop = area.top() + titleHeight + 4;
    const qreal figureHeight = 34;
    const qreal half = area.width() / 2;
    const QFont figureFont = uiFont(26, QFont::Bold);
    painter.setPen(green);
    // Each figure is fitted on its own to 4 pixels less than its half, so a long balance can end
    // up smaller than a short carry-over beside it.
    paintImportFigure(painter, QRectF(area.left(), figureTop, half, figureHeight),
                      fitted(painter, figureFont, m_balance, half - 4, 0.75), Qt::AlignCenter, m_balanceRoll);
    painter.setPen(textColour(m_carryShort ? TextRole::Warning : TextRole::Primary));
    paintImportFigure(painter, QRectF(area.left() + half, figureTop, half, figureHeight),
                      fitted(painter, figureFont, m_carry, half - 4, 0.75), Qt::AlignCenter, m_carryRoll);

    painter.setFont(uiFont(11));
    painter.setPen(qColor(tileDetailColour));
    // The detail text starts 22 + 4 + 34 + 4 = 64 pixels below the top and wraps in the height
    // that remains; the lower bound of 0 keeps a short tile from giving a negative height.
    const qreal detailTop = figureTop + figureHeight + 4;
    painter.drawText(QRectF(area.left(), detailTop, area.width(), std::max(0.0, area.bottom() - detailTop)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_detail);
}

WeeklyHeadline::WeeklyHeadline(PlannerContext &context, QWidget *parent) : BandTile(context, QStringLiteral("weekly-outgoings"), parent)
{
    setObjectName(QStringLiteral("weeklyHeadline"));
    setBarColour(qColor(palette::green, 0.35));
    followStore(context.store(), this);
    refresh();
}

void WeeklyHeadline::refresh()
{
    const FundingRecords records = homeFundingRecords(context());
    // Weeks and shortfalls come from the same records and are matched by week id. A week without
    // an entry in the map has no shortfall.
    m_weeks = weeklyOutgoings(records.plan, records.displayedMonth);
    m_shortfalls = weeklyShortfalls(records);
    setToolTip(weeklyHeadlineHelp(records.displayedMonth));
    QStringList spoken{QStringLiteral("4 · Going out")};
    // The plus sign marks a week with a missing amount, as in the painted total. The week number
    // is filled in first, since it cannot contain a percent sign that the second arg() would take
    // for a marker.
    for (const WeeklyOutgoing &week : m_weeks)
        spoken << QStringLiteral("Week %1, %2").arg(week.id).arg(currency(week.amount) + (week.missing ? QStringLiteral("+") : QString()));
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    update();
}

void WeeklyHeadline::paintContent(QPainter &painter, const QRectF &area)
{
    const QColor green = textColour(TextRole::Primary);
    const QFont titleFont = uiFont(13, QFont::DemiBold);
    const qreal titleHeight = 18;
    painter.drawPixmap(QPointF(area.left(), area.top() + (titleHeight - 13) / 2),
                       symbolPixmap(QStringLiteral("calendar"), 13, green, devicePixelRatioF()));
    painter.drawPixmap(QPointF(area.right() - 10, area.top() + (titleHeight - 10) / 2),
                       symbolPixmap(QStringLiteral("chevron.right"), 10, green, devicePixelRatioF()));
    painter.setFont(titleFont);
    painter.setPen(green);
    painter.drawText(QRectF(area.left() + 18, area.top(), area.width() - 30, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("4 · Going out"));

    const QFont weekFont = uiFont(11, QFont::DemiBold);
    const QFont daysFont = uiFont(11);
    qreal y = area.top() + titleHeight + 2;
    // Lines are at most 15 pixels high and shrink to fit. With five weeks, an area 88 high leaves
    // 88 - 20 - 3 = 65, so 13 each; one 120 high would allow 19.4 and is held to 15. Counting at
    // least one week avoids dividing by zero when the list is empty.
    const qreal lineHeight = std::min<qreal>(15, (area.bottom() - 3 - y) / std::max<size_t>(1, m_weeks.size()));
    for (const WeeklyOutgoing &week : m_weeks) {
        const QRectF line(area.left(), y, area.width(), lineHeight);
        painter.setFont(weekFont);
        painter.setPen(green);
        const QString name = QStringLiteral("Week ") + QString::number(week.id);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, name);
        // Measured in the bold week font, not the lighter one used for the days, so that the days
        // start 4 pixels after the name.
        const qreal nameWidth = QFontMetricsF(weekFont).horizontalAdvance(name) + 4;
        painter.setFont(daysFont);
        painter.setPen(textColour(TextRole::Secondary));
        painter.drawText(line.adjusted(nameWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(week.first) + u'–' + QString::number(week.last));
        // The days changed the painter's font, so it is set back before the total is drawn.
        painter.setFont(weekFont);
        // A short week's total is coral, which reads on the white card.
        painter.setPen(textColour(m_shortfalls.count(week.id) ? TextRole::Warning : TextRole::Primary));
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                         currency(week.amount) + (week.missing ? QStringLiteral("+") : QString()));
        y += lineHeight;
    }
}
