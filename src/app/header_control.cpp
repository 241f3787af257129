/*
 * Draws a toolbar button whose look follows one number, m_hover, between 0 at rest and 1 under the
 * pointer. Enter and leave events go through setHovering, which either animates that number or
 * sets it at once; each change asks for a repaint, and paintEvent blends the two looks by it.
 */
#include "header_control.h"

#include "control_style.h"
#include "keyboard_focus.h"
#include "motion.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QEnterEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int hoverMs = 120;
constexpr int iconSide = 14;
constexpr int iconGap = 6;
// The least space either side of the label.
constexpr int labelInset = 5;
} // namespace

HeaderControlLook headerControlLook(bool hovered, bool pressed)
{
    // Pressing outranks hovering for the fill, while the border depends on hovering alone.
    return {pressed ? 0.25 : hovered ? 0.19 : 0.11, hovered ? 0.4 : 0.22};
}

HeaderControl::HeaderControl(const QString &symbol, const QString &title, QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol)
{
    setText(title);
    setFixedHeight(defaultSize.height());
    setMaximumWidth(defaultSize.width());
    // With the Maximum policy the layout may shrink the control from its 150 hint down to
    // minimumSizeHint, but not widen it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFont(uiFont(12, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_hoverAnimation = new QVariantAnimation(this);
    m_hoverAnimation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hover = v.toDouble();
        update();
    });
}

QSize HeaderControl::sizeHint() const
{
    return defaultSize;
}

QSize HeaderControl::minimumSizeHint() const
{
    // An 80-pixel label with a symbol needs 80 + 10 + 20 = 110. The cap at 150 keeps the minimum
    // from passing the maximum width; a longer label is elided when painted.
    const int label =
        QFontMetrics(font()).horizontalAdvance(text()) + 2 * labelInset + (m_symbol.isEmpty() ? 0 : iconSide + iconGap);
    return {std::min(defaultSize.width(), label), defaultSize.height()};
}

void HeaderControl::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void HeaderControl::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void HeaderControl::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void HeaderControl::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hoverAnimation->stop();
    // Reduced motion gives 0, and a duration of zero or less takes the direct path below without
    // starting the animation.
    const int ms = reduceMotion() ? 0 : scaledMs(hoverMs);
    if (ms <= 0) {
        m_hover = hovering ? 1 : 0;
        update();
        return;
    }
    // Starting from the present value lets a pointer that leaves halfway fade back from there
    // instead of jumping.
    m_hoverAnimation->setStartValue(m_hover);
    m_hoverAnimation->setEndValue(hovering ? 1.0 : 0.0);
    m_hoverAnimation->setDuration(ms);
    m_hoverAnimation->start();
}

void HeaderControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const HeaderControlLook rest = headerControlLook(false, false);
    const HeaderControlLook hovered = headerControlLook(true, false);
    // Pressing shows at once; only the hover change is eased.
    const double fill = isDown() ? headerControlLook(m_hovering, true).fill
                                 : rest.fill + (hovered.fill - rest.fill) * m_hover;
    const double border = rest.border + (hovered.border - rest.border) * m_hover;
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the border sharp and
    // inside the widget.
    const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(whiteAt(border), 1));
    painter.setBrush(whiteAt(fill));
    painter.drawRoundedRect(tile, 8, 8);
    if (showsFocusRing(this))
        drawFocusRing(painter, QRectF(rect()), 8, Surface::Dark);

    const QColor label = whiteAt(isEnabled() ? 1.0 : 0.55);
    const QFontMetrics metrics(font());
    const bool withIcon = !m_symbol.isEmpty();
    const int available = width() - 2 * labelInset - (withIcon ? iconSide + iconGap : 0);
    const QString title = metrics.elidedText(text(), Qt::ElideRight, available);
    const int total = metrics.horizontalAdvance(title) + (withIcon ? iconSide + iconGap : 0);
    // Icon, gap and title are centred as one block: a total of 100 in a width of 150 starts at 25,
    // and with an icon the title follows at 45.
    int x = (width() - total) / 2;
    if (withIcon) {
        painter.drawPixmap(x, (height() - iconSide) / 2, symbolPixmap(m_symbol, iconSide, label, devicePixelRatioF()));
        x += iconSide + iconGap;
    }
    painter.setPen(label);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, title);
}
