/*
 * A clickable card that paints its title, value and detail itself, from top to bottom. Setting the
 * texts stores them and schedules a repaint, while hovering and pressing change the card's fill. A
 * click reports the stored panel id through a signal, leaving the opening of the panel to whoever
 * listens.
 */
#include "figure_tile.h"

#include "control_style.h"
#include "keyboard_focus.h"
#include "shell_look.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int inset = 12;
} // namespace

FigureTile::FigureTile(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Without a panel id the tile still takes clicks but reports nothing.
        if (!m_texts.panelId.isEmpty())
            Q_EMIT panelRequested(m_texts.panelId);
    });
}

void FigureTile::setTexts(const FigureTileText &texts)
{
    m_texts = texts;
    // The texts are painted, not held in child labels, so assistive technology reads them from
    // this name.
    setAccessibleName(texts.title + QStringLiteral(", ") + texts.value + QStringLiteral(", ") + texts.detail);
    setToolTip(texts.detail);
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
    // Pressed is tested before hovering, because a mouse press normally happens with the pointer
    // over the tile.
    painter.fillPath(shape, whiteAt(isDown() ? 0.2 : (m_hovering ? 0.15 : 0.09)));
    painter.setPen(QPen(whiteAt(0.18), 1));
    painter.drawPath(shape);
    if (showsFocusRing(this))
        drawFocusRing(painter, card, 12, Surface::Dark);
    return card;
}

void FigureTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF card = paintCard(painter);

    // At the hinted 220 by 116, the card is 212 by 108 and this box 188 by 88.
    const QRectF text = card.adjusted(inset, inset - 2, -inset, -inset + 2);
    const QFont titleFont = uiFont(12, QFont::DemiBold);
    const QFont valueFont = uiFont(26, QFont::DemiBold);
    const QFont detailFont = uiFont(11);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF valueMetrics(valueFont);
    const QFontMetricsF detailMetrics(detailFont);

    double y = text.top();
    painter.setFont(titleFont);
    painter.setPen(whiteAt(0.85));
    painter.drawText(QRectF(text.left(), y, text.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_texts.title, Qt::ElideRight, text.width()));
    y += titleMetrics.height() + 4;
    painter.setFont(valueFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(text.left(), y, text.width(), valueMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     valueMetrics.elidedText(m_texts.value, Qt::ElideRight, text.width()));
    y += valueMetrics.height() + 2;
    painter.setFont(detailFont);
    painter.setPen(whiteAt(0.75));
    // Takes the height left under the value; the floor of zero keeps it from turning negative on a
    // short tile. The detail wraps here, while the title and value are cut with an ellipsis.
    const QRectF detailBox(text.left(), y, text.width(), std::max(0.0, text.bottom() - y));
    painter.drawText(detailBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_texts.detail);
}
