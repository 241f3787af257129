#include "card_button.h"

#include "control_style.h"
#include "keyboard_focus.h"

#include <QLayout>
#include <QPainter>

CardButton::CardButton(const QColor &fill, double radius, QWidget *parent)
    : QAbstractButton(parent), m_card{fill, radius, std::nullopt, 1}
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    installKeyboardFocus();
}

void CardButton::setFill(const QColor &fill)
{
    m_card.fill = fill;
    update();
}

void CardButton::setBorder(const QColor &colour, double width)
{
    m_card.border = colour;
    m_card.borderWidth = width;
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
    paintCard(painter, rect(), m_card, isDown());
    if (showsFocusRing(this)) {
        // A green border at the edge is a card's selected look: the ring sits
        // inside the card's own edge with a gap, so focus never reads as
        // selection, nor selection as focus.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double gap = (m_card.border ? m_card.borderWidth : 0) + 2;
        drawFocusRing(painter, area.adjusted(gap, gap, -gap, -gap), qMax(0.0, m_card.radius - gap));
    }
}
