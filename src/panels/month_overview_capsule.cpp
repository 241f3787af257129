/*
 * Draws a pill-shaped button with an icon and a caption, centred together. The caption lives in
 * QAbstractButton's text and the font is set on the widget, so sizeHint and paintEvent measure the
 * same string in the same font. A change to the spacing constants has to suit both.
 */
#include "month_overview_capsule.h"

#include "control_style.h"
#include "keyboard_focus.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QPainter>

namespace {

constexpr int padX = 15;
constexpr int padY = 11;
constexpr int iconSide = 14;
constexpr int gap = 6;

} // namespace

MonthOverviewCapsule::MonthOverviewCapsule(const QString &symbol, const QString &text, QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol)
{
    setText(text);
    setFont(uiFont(13, QFont::DemiBold));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
}

QSize MonthOverviewCapsule::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A caption 90 wide and 16 high gives 15 * 2 + 14 + 6 + 90 = 140 by 11 * 2 + 16 = 38.
    return {padX * 2 + iconSide + gap + metrics.horizontalAdvance(text()), padY * 2 + metrics.height()};
}

void MonthOverviewCapsule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Half the height as the radius makes both ends semicircles.
    const double radius = shape.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(qColor(isDown() ? palette::ink : palette::green));
    painter.drawRoundedRect(shape, radius, radius);
    if (showsFocusRing(this))
        drawFocusRing(painter, shape, radius, Surface::Dark);

    const QFontMetrics metrics(font());
    const int contentWidth = iconSide + gap + metrics.horizontalAdvance(text());
    const int left = (width() - contentWidth) / 2;
    painter.drawPixmap(QPoint(left, (height() - iconSide) / 2),
                       symbolPixmap(m_symbol, iconSide, Qt::white, devicePixelRatioF()));
    painter.setPen(Qt::white);
    painter.setFont(font());
    // Only the left edge of this rectangle places the text; its width just has to be ample.
    painter.drawText(QRect(left + iconSide + gap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
