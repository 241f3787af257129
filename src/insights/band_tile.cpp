#include "band_tile.h"

#include "home.h"
#include "palette.h"
#include "shell_look.h"

#include <QPainter>
#include <QPainterPath>

BandTile::BandTile(Home &home, const QString &panelId, QWidget *parent) : QAbstractButton(parent), m_home(home)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, &home, [&home, panelId] { home.openPanel(panelId); });
}

QColor BandTile::bandText(qreal opacity)
{
    return whiteAt(opacity);
}

QColor BandTile::bandShort()
{
    return qColor(palette::peach);
}

void BandTile::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BandTile::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void BandTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(4, 4, -4, -4);
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    painter.fillPath(shape, whiteAt(isDown() ? 0.2 : (m_hovering ? 0.15 : 0.09)));
    painter.setPen(hasFocus() ? QPen(qColor(palette::gold), 2) : QPen(whiteAt(0.18), 1));
    painter.drawPath(shape);
    paintContent(painter, card.adjusted(12, 10, -12, -10));
}
