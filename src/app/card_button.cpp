#include "card_button.h"

#include "control_style.h"
#include "keyboard_focus.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

CardButton::CardButton(const QColor &fill, double radius, QWidget *parent)
    : QAbstractButton(parent), m_fill(fill), m_radius(radius)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    installKeyboardFocus();
}

void CardButton::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void CardButton::setBorder(const QColor &colour, double width)
{
    m_border = colour;
    m_borderWidth = width;
    update();
}

void CardButton::clearBorder()
{
    m_border.reset();
    update();
}

QSize CardButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(120, 40);
}

QSize CardButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize(40, 24);
}

void CardButton::passClicksThroughChildren()
{
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(area, m_radius, m_radius);
    painter.fillPath(path, isDown() ? m_fill.darker(104) : m_fill);
    if (m_border) {
        const double inset = m_borderWidth / 2;
        QPainterPath edge;
        edge.addRoundedRect(area.adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
        painter.strokePath(edge, QPen(*m_border, m_borderWidth));
    }
    if (showsFocusRing(this)) {
        // A green border at the edge is a card's selected look: the ring sits
        // inside the card's own edge with a gap, so focus never reads as
        // selection, nor selection as focus.
        const double gap = (m_border ? m_borderWidth : 0) + 2;
        drawFocusRing(painter, area.adjusted(gap, gap, -gap, -gap), qMax(0.0, m_radius - gap));
    }
}
