/*
 * Measures and paints a pill with an optional symbol and a title. The size hints add chrome(), the
 * width of padding and symbol, to the text's width, and titleBox() works back from the actual
 * width to the room left for the title. Resizing and painting both shorten the title against that
 * box, so the tooltip and the painted text follow the same cut.
 */
#include "pill_button.h"

#include "control_style.h"
#include "keyboard_focus.h"
#include "ledger_paint.h"
#include "middle_elided.h"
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

int PillButton::chrome() const
{
    // Without a symbol this is 2 * 12 = 24; with one it is 24 + 13 + 6 = 43.
    return 2 * pillPadding + (m_symbol.isEmpty() ? 0 : symbolSide + symbolGap);
}

QSize PillButton::sizeHint() const
{
    return {QFontMetrics(pillFont()).horizontalAdvance(text()) + chrome(), pillHeight};
}

QSize PillButton::minimumSizeHint() const
{
    // A shrinking pill keeps room for a text as wide as this sample. A title that is already
    // narrower keeps its own width as the minimum.
    const int shortest = QFontMetrics(pillFont()).horizontalAdvance(QStringLiteral("Bill\u2026.pdf"));
    return {std::min(sizeHint().width(), shortest + chrome()), pillHeight};
}

QRectF PillButton::titleBox() const
{
    const double x = pillPadding + (m_symbol.isEmpty() ? 0 : symbolSide + symbolGap);
    // The extra 2 reaches into the right padding, so a title at its sizeHint() width has some
    // slack and is not cut by rounding. A pill 100 wide without a symbol has 76 for its text and a
    // box of 78.
    return QRectF(x, 0, width() - x - pillPadding + 2, height());
}

void PillButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    setToolTip(middleElided(text(), pillFont(), int(titleBox().width())).toolTip);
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
        // Centred by height: at 30 the symbol starts 8.5 from the top. The pixel ratio is passed
        // along so that it can be drawn for the screen's density.
        painter.drawPixmap(QPointF(x, (height() - symbolSide) / 2.0),
                           symbolPixmap(m_symbol, symbolSide, foreground, devicePixelRatioF()));
        x += symbolSide + symbolGap;
    }
    const QRectF title = titleBox();
    painter.setFont(pillFont());
    painter.setPen(foreground);
    painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft, middleElided(text(), pillFont(), int(title.width())).shown);
}
