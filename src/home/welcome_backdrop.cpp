/*
 * Paints a faded, tilted mock planner behind the page from fixed texts and figures. drawPlanner
 * runs twice for a new width: first without a painter, only to learn the height, then into an
 * image of that size. paintEvent keeps this image in m_planner and on later paints merely places
 * it, turned and half transparent, over the canvas colour and under a veil. Because both passes
 * share one set of measurements, a change to the layout has to alter the heights and the drawing
 * together.
 */
#include "welcome_backdrop.h"

#include "shell_look.h"
#include "symbol_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Below this width the planner no longer shrinks with the window; its sides run out of view
// instead of its cards being squeezed.
constexpr double minimumPlannerWidth = 1250;
constexpr double tiltDegrees = -5;
constexpr double leftShift = 25;
constexpr double plannerOpacity = 0.48;

struct Figure {
    QString title;
    QString value;
    QString symbol;
};

struct BillRow {
    QString symbol;
    QString name;
};

// Built on the first call and kept from then on. The card loop in drawPlanner reads exactly three
// entries by index, so a shorter list would be read past its end.
const std::vector<Figure> &figures()
{
    static const std::vector<Figure> list{
        {QStringLiteral("Money after bills"), QStringLiteral("£1,240"), QStringLiteral("leaf.fill")},
        {QStringLiteral("This month’s bills"), QStringLiteral("£865"), QStringLiteral("calendar")},
        {QStringLiteral("Going out this week"), QStringLiteral("£215"), QStringLiteral("arrow.up.right")}};
    return list;
}

// drawPlanner draws as many rows as this list holds but reckons the card's height for five, so the
// two have to change together.
const std::vector<BillRow> &bills()
{
    static const std::vector<BillRow> list{{QStringLiteral("house.fill"), QStringLiteral("Home")},
                                           {QStringLiteral("bolt.fill"), QStringLiteral("Energy")},
                                           {QStringLiteral("drop.fill"), QStringLiteral("Water")},
                                           {QStringLiteral("wifi"), QStringLiteral("Broadband")},
                                           {QStringLiteral("shield.fill"), QStringLiteral("Insurance")}};
    return list;
}

// One height per bar, seven in all. The tallest, 210, is also written into the chart's height and
// baseline in drawPlanner, so a taller bar would grow up towards the heading.
constexpr int barHeights[] = {95, 140, 115, 190, 155, 210, 175};

void roundedFill(QPainter &painter, const QRectF &rect, double radius, const QColor &colour)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, colour);
}

double lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

// Draws the mock planner at width `width` and returns its height.
double drawPlanner(QPainter *painter, double width)
{
    // A null painter means measuring only: the fonts, sizes and steps of y are worked out as
    // usual, and just the drawing is skipped. Anything that moves y therefore has to stay outside
    // the painter checks, or the image would get the wrong height.
    const QColor green = qColor(palette::green);
    const double spacing = 18;
    double y = 0;

    // Top bar.
    const QFont barFont = uiFont(13);
    const QFont barBold = uiFont(13, QFont::Bold);
    const double barHeight = 24 * 2 + lineHeight(barBold);
    if (painter) {
        roundedFill(*painter, QRectF(0, y, width, barHeight), 15, green);
        const double mid = y + barHeight / 2;
        painter->drawPixmap(QPointF(24, mid - 8), symbolPixmap(QStringLiteral("house.fill"), 16, Qt::white));
        painter->setPen(Qt::white);
        painter->setFont(barBold);
        painter->drawText(QRectF(48, y, 400, barHeight), Qt::AlignVCenter | Qt::AlignLeft,
                          QStringLiteral("Example household plan"));
        painter->setFont(barFont);
        const QString ahead = QStringLiteral("Plan ahead");
        // The text is measured first so that it can end 24 from the right edge; the extra 1 in its
        // box keeps rounding from clipping the last letter.
        const double aheadWidth = QFontMetricsF(barFont).horizontalAdvance(ahead);
        painter->drawText(QRectF(width - 24 - aheadWidth, y, aheadWidth + 1, barHeight),
                          Qt::AlignVCenter | Qt::AlignLeft, ahead);
        painter->drawPixmap(QPointF(width - 24 - aheadWidth - 24, mid - 8),
                            symbolPixmap(QStringLiteral("calendar"), 16, Qt::white));
    }
    y += barHeight + spacing;

    // Figure cards.
    const QFont figureTitle = uiFont(18, QFont::DemiBold);
    const QFont figureValue = uiFont(37, QFont::Bold);
    const double cardHeight = 25 * 2 + lineHeight(figureTitle) + 12 + lineHeight(figureValue);
    // Three cards share the width with two gaps between them: at 1250 that is (1250 - 36) / 3,
    // about 404.7 each.
    const double cardWidth = (width - 2 * spacing) / 3;
    for (int i = 0; i < 3 && painter; ++i) {
        const QRectF card(i * (cardWidth + spacing), y, cardWidth, cardHeight);
        roundedFill(*painter, card, 20, Qt::white);
        painter->setPen(green);
        painter->drawPixmap(QPointF(card.left() + 25, card.top() + 25 + (lineHeight(figureTitle) - 20) / 2),
                            symbolPixmap(figures()[i].symbol, 20, green));
        painter->setFont(figureTitle);
        // The 78 taken off the width is the 25 of padding and 28 for the symbol on the left, plus
        // 25 of padding on the right.
        painter->drawText(QRectF(card.left() + 25 + 28, card.top() + 25, card.width() - 78, lineHeight(figureTitle)),
                          Qt::AlignLeft | Qt::AlignVCenter, figures()[i].title);
        painter->setFont(figureValue);
        painter->drawText(QRectF(card.left() + 25, card.top() + 25 + lineHeight(figureTitle) + 12, card.width() - 50,
                                 lineHeight(figureValue)),
                          Qt::AlignLeft | Qt::AlignVCenter, figures()[i].value);
    }
    y += cardHeight + spacing;

    // Bills card and look-ahead card side by side.
    const QFont heading = uiFont(23, QFont::Bold);
    const QFont rowFont = uiFont(19);
    const QFont caption = uiFont(18, QFont::DemiBold);
    // Seven bars of 35 with six gaps of 17 make 347.
    const double chartWidth = 7 * 35 + 6 * 17;
    // The card is as wide as the chart or its caption, whichever is wider, plus 25 of padding on
    // both sides, so it is never under 397. The bills card takes what is left after a gap of 20.
    const double aheadWidth = std::max(chartWidth, QFontMetricsF(caption).horizontalAdvance(
                                                       QStringLiteral("Your money, month by month")))
                              + 50;
    // The 250 for the chart is the tallest bar with 20 free above and below it.
    const double aheadHeight = 25 * 2 + lineHeight(heading) + 25 + (210 + 40) + 25 + lineHeight(caption);
    const double rowHeight = 15 * 2 + lineHeight(rowFont);
    // Each of the five rows brings the gap of 18 above it, which is why rowY starts 18 below the
    // heading.
    const double billsHeight = 25 * 2 + lineHeight(heading) + 5 * (18 + rowHeight);
    const double billsWidth = width - 20 - aheadWidth;
    if (painter) {
        const QRectF billsCard(0, y, billsWidth, billsHeight);
        roundedFill(*painter, billsCard, 20, Qt::white);
        painter->setPen(green);
        painter->setFont(heading);
        painter->drawText(QRectF(25, y + 25, billsWidth - 50, lineHeight(heading)), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("Your household bills"));
        double rowY = y + 25 + lineHeight(heading) + 18;
        for (const BillRow &bill : bills()) {
            const QRectF row(25, rowY, billsWidth - 50, rowHeight);
            roundedFill(*painter, row, 10, qColor(palette::mint, 0.5));
            const double mid = row.center().y();
            painter->drawPixmap(QPointF(row.left() + 15 + 6, mid - 11), symbolPixmap(bill.symbol, 22, green));
            painter->setFont(rowFont);
            painter->drawText(QRectF(row.left() + 15 + 35 + 15, row.top(), 300, rowHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, bill.name);
            const QString paid = QStringLiteral("Paid");
            const double paidWidth = QFontMetricsF(rowFont).horizontalAdvance(paid);
            painter->drawText(QRectF(row.right() - 15 - paidWidth, row.top(), paidWidth + 1, rowHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, paid);
            painter->drawPixmap(QPointF(row.right() - 15 - paidWidth - 15 - 20, mid - 10),
                                symbolPixmap(QStringLiteral("checkmark"), 20, green));
            rowY += rowHeight + 18;
        }

        const QRectF aheadCard(width - aheadWidth, y, aheadWidth, aheadHeight);
        roundedFill(*painter, aheadCard, 20, Qt::white);
        painter->setFont(heading);
        painter->drawText(QRectF(aheadCard.left() + 25, y + 25, aheadWidth - 50, lineHeight(heading)),
                          Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Look ahead"));
        // The baseline from which the bars grow upwards: 20 of free room and the 210 of the
        // tallest bar below the chart's top. A bar of 95 thus starts 115 lower than the tallest
        // one.
        const double chartBottom = y + 25 + lineHeight(heading) + 25 + 20 + 210;
        for (int i = 0; i < 7; ++i) {
            const QRectF bar(aheadCard.left() + 25 + i * (35 + 17), chartBottom - barHeights[i], 35, barHeights[i]);
            roundedFill(*painter, bar, 7, i < 4 ? green : qColor(palette::gold));
        }
        painter->setFont(caption);
        painter->drawText(QRectF(aheadCard.left() + 25, chartBottom + 20 + 25, aheadWidth - 50, lineHeight(caption)),
                          Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Your money, month by month"));
    }
    // The two cards stand side by side, so only the taller one adds to the height.
    y += std::max(billsHeight, aheadHeight);
    return y;
}

} // namespace

double backdropPlannerWidth(double width)
{
    // The tenth of extra width makes the planner overhang the page at the sides. A page 1000 wide
    // would give 1100 and so gets 1250; one 2000 wide gets 2200.
    return std::max(minimumPlannerWidth, width * 1.1);
}

WelcomeBackdrop::WelcomeBackdrop(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeBackdrop"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
}

void WelcomeBackdrop::paintEvent(QPaintEvent *)
{
    const int plannerWidth = int(backdropPlannerWidth(width()));
    // Resizing a narrow window costs no redraw, since its planner width stays at 1250.
    if (plannerWidth != m_plannerWidth || m_planner.isNull()) {
        const qreal dpr = devicePixelRatioF();
        const double height = drawPlanner(nullptr, plannerWidth);
        // The image is sized in device pixels: a planner 1250 wide at a ratio of 2 is stored 2500
        // wide. Setting the ratio before the painter opens lets drawPlanner go on working in
        // logical units.
        m_planner = QImage(QSizeF(plannerWidth, height).toSize() * dpr, QImage::Format_ARGB32_Premultiplied);
        m_planner.setDevicePixelRatio(dpr);
        // A new QImage holds undefined pixels, and the gaps between the cards are never painted,
        // so they must be cleared first.
        m_planner.fill(Qt::transparent);
        QPainter painter(&m_planner);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawPlanner(&painter, plannerWidth);
        m_plannerWidth = plannerWidth;
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor canvas = qColor(palette::canvas);
    painter.fillRect(rect(), canvas);

    // Back to logical units, as the centring below is done in the widget's own coordinates.
    const QSizeF planner = QSizeF(m_planner.size()) / m_planner.devicePixelRatio();
    painter.save();
    // The origin moves to the planner's intended centre before the turn, so that it tilts about
    // its middle and not about a corner. That centre lies 25 left of the page's and 3% of the
    // height lower, or 24 on a page 800 high.
    painter.translate(QRectF(rect()).center() + QPointF(-leftShift, height() * 0.03));
    painter.rotate(tiltDegrees);
    painter.setOpacity(plannerOpacity);
    painter.drawImage(QPointF(-planner.width() / 2, -planner.height() / 2), m_planner);
    // Undoes the shift, turn and opacity, which would otherwise apply to the veil too.
    painter.restore();

    // The veil is stronger in the middle, where the card stands: the planner's 0.48 comes down to
    // about 0.36 there and to about 0.43 at the left and right edges.
    QLinearGradient veil(0, 0, width(), 0);
    veil.setColorAt(0, qColor(palette::canvas, 0.1));
    veil.setColorAt(0.3, qColor(palette::canvas, 0.24));
    veil.setColorAt(0.7, qColor(palette::canvas, 0.24));
    veil.setColorAt(1, qColor(palette::canvas, 0.1));
    painter.fillRect(rect(), veil);
}
