/*
 * Paints one header tile and keeps its rolling figures in step with its texts. setTexts stores the
 * texts and hands the value to the main roll; a roll that changes asks for a repaint, and
 * paintEvent draws the card, title, figure, detail and bar from what is stored. All the geometry
 * starts from cardRect, so valueBox reports the very box the figure is drawn in. The rolls sit
 * together in m_rolls, through which pending feedback and the cancel on hiding reach each of them.
 */
#include "figure_tile.h"

#include "control_style.h"
#include "depth_surface.h"
#include "import_figure.h"
#include "keyboard_focus.h"
#include "look_kit.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal cardRadius = 15;
constexpr qreal cardLift = 3;
constexpr qreal padding = 10;
constexpr qreal lineGap = 4;
constexpr qreal iconSquare = 22;
constexpr qreal symbolSize = 13;
// The rows add up inside the 116-pixel card: less 10 padding at top and bottom, 96 remain, and 22
// + 4 + 34 + 4 for the title, figure and gaps leave 32 for the detail. Raising any of these takes
// room from the detail text.
constexpr qreal figureLine = 34;
constexpr qreal barHeight = 3;
constexpr qreal barInset = 13;

QFont figureFont()
{
    return uiFont(26, QFont::Bold);
}

// Shrinks the figure's font until the text fits, to 65 % of its size at the
// least, before it is cut.
QFont fittedFigureFont(const QString &text, qreal width)
{
    QFont font = figureFont();
    const qreal size = font.pixelSize();
    for (qreal scale = 1.0; scale >= 0.65; scale -= 0.05) {
        // Each step takes 5 % off the full size, not off the last size, and drops the fraction: a
        // 26-pixel font is tried at 26, 24, 23 and so on. If no step fits, the smallest one tried
        // is returned and the caller must elide the text.
        font.setPixelSize(std::max(11, int(size * scale)));
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            break;
    }
    return font;
}
} // namespace

FigureTile::FigureTile(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Made here because setTexts and valueRoll use the pointer without a check.
    m_valueRoll = addFigureRoll();
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The id is read at the moment of the click, so a later setTexts redirects the tile
        // without a new connection. A tile with an empty id stays silent.
        if (!m_texts.panelId.isEmpty())
            Q_EMIT panelRequested(m_texts.panelId);
    });
}

FigureRoll *FigureTile::addFigureRoll()
{
    // The tile owns the roll as its QObject parent; m_rolls only borrows the pointer and must not
    // delete it.
    auto *roll = new FigureRoll(this);
    // QWidget::update has several overloads, so the one without arguments is picked by name.
    connect(roll, &FigureRoll::changed, this, qOverload<>(&QWidget::update));
    m_rolls.push_back(roll);
    return roll;
}

void FigureTile::setFeedbackPending(bool pending)
{
    for (FigureRoll *roll : m_rolls)
        roll->setFeedbackPending(pending);
}

void FigureTile::setTexts(const FigureTileText &texts)
{
    m_texts = texts;
    m_valueRoll->setValue(texts.value);
    // The texts are painted rather than held in labels, so assistive tools learn them from this
    // name. The tooltip likewise gives the whole detail when the tile has no room for it.
    setAccessibleName(texts.title + QStringLiteral(", ") + texts.value + QStringLiteral(", ") + texts.detail);
    setToolTip(texts.detail);
    update();
}

void FigureTile::setBarColour(const QColor &colour)
{
    // An invalid colour, the default, puts the bar back on the title's accent.
    m_bar = colour;
    update();
}

QSize FigureTile::sizeHint() const
{
    return {220, tileHeight};
}

void FigureTile::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    for (FigureRoll *roll : m_rolls)
        roll->cancel();
}

void FigureTile::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FigureTile::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QRectF FigureTile::cardRect() const
{
    // At the hinted 220 by 122 this gives a card of 212 by 116 at (4, 2).
    return QRectF(rect()).adjusted(sideMargin, topMargin, -sideMargin, -bottomMargin);
}

void FigureTile::paintTileCard(QPainter &painter) const
{
    // The painter is shared, so smoothing stays on for everything paintEvent draws after the card.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    // A press sinks the card a little; hovering outlines it in green.
    paintDepthSurface(painter, card, isDown() ? surfaceColour(SurfaceRole::Card).darker(104) : surfaceColour(SurfaceRole::Card),
                      cardRadius, isDown() ? 1 : cardLift);
    // The transparent fill leaves the card just painted visible and adds only the outline.
    if (m_hovering)
        ::paintCard(painter, card, {Qt::transparent, cardRadius, qColor(palette::green, 0.3), 1});
    if (showsFocusRing(this))
        drawFocusRing(painter, card, cardRadius, Surface::Light);
}

void FigureTile::paintBar(QPainter &painter, const QColor &colour) const
{
    if (!colour.isValid())
        return;
    const QRectF card = cardRect();
    QPainterPath bar;
    // The bar lies inside the card's last 3 pixels. Its inset of 13 at each side nearly clears the
    // corners of radius 15; on a 212-wide card the bar is 186 wide.
    bar.addRoundedRect(QRectF(card.left() + barInset, card.bottom() - barHeight, card.width() - 2 * barInset, barHeight),
                       2, 2);
    painter.fillPath(bar, colour);
}

QRectF FigureTile::valueBox() const
{
    const QRectF text = cardRect().adjusted(padding, padding, -padding, -padding);
    // The box starts 36 pixels below the card's top (10 + 22 + 4). In a tile of the hinted height
    // it runs from y 38 to 72, and the detail text may use 76 to 108.
    return {text.left(), text.top() + iconSquare + lineGap, text.width(), figureLine};
}

QColor FigureTile::valueColour() const
{
    return textColour(figureRole(m_texts.value));
}

void FigureTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTileCard(painter);

    const QRectF text = cardRect().adjusted(padding, padding, -padding, -padding);
    // The symbol and accent are looked up by the title without its number, while the title line
    // below still shows the title in full.
    const QString key = summaryKey(m_texts.title);
    const QColor accent = qColor(summaryAccent(key));
    const QColor green = textColour(TextRole::Primary);
    const QFont titleFont = uiFont(13, QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);

    // Title line: the icon on a square tinted with the accent, then the title.
    const QRectF square(text.left(), text.top(), iconSquare, iconSquare);
    QPainterPath squarePath;
    squarePath.addRoundedRect(square, 8, 8);
    QColor tint = accent;
    tint.setAlphaF(0.1f);
    painter.fillPath(squarePath, tint);
    // The pixmap is asked for in logical pixels together with the screen's ratio, so it stays
    // sharp on a dense display.
    painter.drawPixmap(QPointF(square.center().x() - symbolSize / 2, square.center().y() - symbolSize / 2),
                       symbolPixmap(summarySymbol(key), int(symbolSize), accent, devicePixelRatioF()));
    const qreal titleLeft = square.right() + 7;
    // A very narrow tile could make this negative, so it stops at zero.
    const qreal titleWidth = std::max(0.0, text.right() - titleLeft);
    painter.setFont(titleFont);
    painter.setPen(green);
    painter.drawText(QRectF(titleLeft, text.top(), titleWidth, iconSquare), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_texts.title, Qt::ElideRight, titleWidth));

    // Figure line: centred across the tile, coral when negative.
    const QRectF figure = valueBox();
    // The size is fitted to the final value, and the same font measures the elision, so the text
    // is cut only when even the smallest size tried is too wide.
    const QFont font = fittedFigureFont(m_texts.value, figure.width());
    painter.setFont(font);
    painter.setPen(valueColour());
    paintImportFigure(painter, figure, QFontMetricsF(font).elidedText(m_texts.value, Qt::ElideRight, figure.width()),
                      Qt::AlignCenter, m_valueRoll);

    // Detail line: at most two lines under the figure.
    painter.setFont(uiFont(11));
    painter.setPen(qColor(tileDetailColour));
    const qreal detailTop = figure.bottom() + lineGap;
    const QRectF detailBox(text.left(), detailTop, text.width(), std::max(0.0, text.bottom() - detailTop));
    painter.drawText(detailBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_texts.detail);

    QColor bar = m_bar.isValid() ? m_bar : accent;
    // Only the borrowed accent is softened; a colour given through setBarColour is drawn at its
    // own strength.
    if (!m_bar.isValid())
        bar.setAlphaF(0.45f);
    paintBar(painter, bar);
}
