#include "pill_button.h"

#include "control_style.h"
#include "keyboard_focus.h"
#include "ledger_paint.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QPainter>

namespace {

constexpr int pillHeight = 30;
constexpr int pillPadding = 12;
constexpr int symbolSide = 13;
constexpr int symbolGap = 6;

QFont pillFont()
{
    return uiFont(12, QFont::DemiBold);
}

} // namespace

PillButton::PillButton(const QString &title, const QString &symbol, QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize PillButton::sizeHint() const
{
    int width = QFontMetrics(pillFont()).horizontalAdvance(text()) + 2 * pillPadding;
    if (!m_symbol.isEmpty())
        width += symbolSide + symbolGap;
    return {width, pillHeight};
}

void PillButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor ink = qColor(palette::ink);
    QColor fill = m_selected ? ink : QColor(Qt::white);
    if (isDown())
        fill = fill.darker(108);
    painter.setPen(QPen(qColor(palette::ink, 0.16), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, 7, 7);
    if (showsFocusRing(this))
        drawFocusRing(painter, QRectF(rect()), 8);

    const QColor foreground = m_selected ? QColor(Qt::white) : ink;
    double x = pillPadding;
    if (!m_symbol.isEmpty()) {
        painter.drawPixmap(QPointF(x, (height() - symbolSide) / 2.0),
                           symbolPixmap(m_symbol, symbolSide, foreground, devicePixelRatioF()));
        x += symbolSide + symbolGap;
    }
    painter.setFont(pillFont());
    painter.setPen(foreground);
    painter.drawText(QRectF(x, 0, width() - x - pillPadding + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
