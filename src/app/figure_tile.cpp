#include "figure_tile.h"

#include "band_colours.h"
#include "control_style.h"
#include "keyboard_focus.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int inset = 12;
constexpr qreal iconSquare = 22;
constexpr qreal symbolSize = 13;
constexpr qreal barHeight = 3;
constexpr qreal barInset = 13;

// An accent colour made light enough to show on the dark band.
QColor onBand(const PaletteColour &accent)
{
    return qColor(accent).lighter(170);
}
} // namespace

FigureTile::FigureTile(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_texts.panelId.isEmpty())
            Q_EMIT panelRequested(m_texts.panelId);
    });
}

void FigureTile::setTexts(const FigureTileText &texts)
{
    m_texts = texts;
    setAccessibleName(texts.title + QStringLiteral(", ") + texts.value + QStringLiteral(", ") + texts.detail);
    setToolTip(texts.detail);
    update();
}

void FigureTile::setBarColour(const QColor &colour)
{
    m_bar = colour;
    update();
}

QSize FigureTile::sizeHint() const
{
    return {220, 116};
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

QRectF FigureTile::paintCard(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(4, 4, -4, -4);
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    // Hovering brightens the border, not the fill, so the text keeps its
    // contrast; a press sinks the card a little.
    painter.fillPath(shape, whiteAt(isDown() ? bandCardPressedOpacity : bandCardOpacity));
    painter.setPen(QPen(whiteAt(m_hovering ? 0.4 : 0.18), 1));
    painter.drawPath(shape);
    if (showsFocusRing(this))
        drawFocusRing(painter, card, 12, Surface::Dark);
    return card;
}

void FigureTile::paintBar(QPainter &painter, const QRectF &card, const QColor &colour) const
{
    if (!colour.isValid())
        return;
    QPainterPath bar;
    bar.addRoundedRect(QRectF(card.left() + barInset, card.bottom() - barHeight, card.width() - 2 * barInset, barHeight),
                       2, 2);
    painter.fillPath(bar, colour);
}

void FigureTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF card = paintCard(painter);

    const QRectF text = card.adjusted(inset, inset - 2, -inset, -inset + 2);
    const QString key = summaryKey(m_texts.title);
    const QColor accent = onBand(summaryAccent(key));
    const QFont titleFont = uiFont(12, QFont::DemiBold);
    const QFont valueFont = uiFont(26, QFont::DemiBold);
    const QFont detailFont = uiFont(11);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF valueMetrics(valueFont);

    // Title line: the icon on a tinted square, then the title.
    double y = text.top();
    const QRectF square(text.left(), y, iconSquare, iconSquare);
    QPainterPath squarePath;
    squarePath.addRoundedRect(square, 8, 8);
    painter.fillPath(squarePath, QColor(accent.red(), accent.green(), accent.blue(), 56));
    painter.drawPixmap(QPointF(square.center().x() - symbolSize / 2, square.center().y() - symbolSize / 2),
                       symbolPixmap(summarySymbol(key), int(symbolSize), accent, devicePixelRatioF()));
    const qreal titleLeft = square.right() + 7;
    const qreal titleWidth = std::max(0.0, text.right() - titleLeft);
    painter.setFont(titleFont);
    painter.setPen(bandToneColour(BandTone::Title));
    painter.drawText(QRectF(titleLeft, y, titleWidth, iconSquare), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_texts.title, Qt::ElideRight, titleWidth));
    y += iconSquare + 3;
    painter.setFont(valueFont);
    painter.setPen(bandToneColour(bandFigureTone(m_texts.value)));
    painter.drawText(QRectF(text.left(), y, text.width(), valueMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     valueMetrics.elidedText(m_texts.value, Qt::ElideRight, text.width()));
    y += valueMetrics.height();
    painter.setFont(detailFont);
    painter.setPen(bandToneColour(BandTone::Secondary));
    const QRectF detailBox(text.left(), y, text.width(), std::max(0.0, card.bottom() - barHeight - 2 - y));
    painter.drawText(detailBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_texts.detail);
    QColor bar = m_bar.isValid() ? m_bar : accent;
    if (!m_bar.isValid())
        bar.setAlphaF(0.75f);
    paintBar(painter, card, bar);
}
