/*
 * Draws one category's band and turns a bill dragged over it into signals. It moves nothing
 * itself: a drop hands the payload text and the category to whoever is connected. The highlight
 * comes from the constructor first, so a heading rebuilt in the middle of a drag can start
 * highlighted, and from the drag events after that.
 */
#include "category_heading.h"

#include "bill_move.h"
#include "counted_noun.h"
#include "ledger_paint.h"
#include "shell_look.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace {

QFont headingFont()
{
    return uiFont(14, QFont::Bold);
}

} // namespace

CategoryHeading::CategoryHeading(const QString &category, const QString &symbol, int count, bool targeted,
                                 QWidget *parent)
    : QWidget(parent), m_category(category), m_symbol(symbol), m_count(count), m_targeted(targeted)
{
    setObjectName(QStringLiteral("categoryHeading"));
    setProperty("category", category);
    setAccessibleName(category + QStringLiteral(", ") + countedNoun(count, QStringLiteral("bill")));
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CategoryHeading::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    update();
}

QSize CategoryHeading::sizeHint() const
{
    return {400, QFontMetrics(headingFont()).height() + 16 + 1};
}

void CategoryHeading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on whole pixels, so it stays sharp. The top
    // gives up one pixel more.
    const QRectF box = QRectF(rect()).adjusted(0.5, 1.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    // White goes down first because the green above it is translucent and would otherwise mix with
    // the card's colour.
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 7, 7);
    painter.setBrush(qColor(palette::green, m_targeted ? 0.3 : 0.22));
    painter.drawRoundedRect(box, 7, 7);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(qColor(palette::green, m_targeted ? 0.8 : 0.35), 1));
    painter.drawRoundedRect(box, 7, 7);

    const QColor green = qColor(palette::green);
    paintSymbol(painter, m_symbol, QPointF(box.left() + 10 + 8, box.center().y()), 15, green, devicePixelRatioF());
    // Text starts 33 from the box edge: 10 inset, 16 for the symbol, 7 gap. The symbol's centre at
    // 18 is the middle of that slot.
    const QRectF text = box.adjusted(10 + 16 + 7, 0, -10, 0);
    paintText(painter, text, m_category, headingFont(), green, Qt::AlignLeft | Qt::AlignVCenter);
    paintText(painter, text, countedNoun(m_count, QStringLiteral("bill")), headingFont(), green,
              Qt::AlignRight | Qt::AlignVCenter);
}

void CategoryHeading::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a dragged bill is taken; text from other programs is refused here.
    if (!carriesBillPayload(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setTargeted(true);
    Q_EMIT targetChanged(m_category, true);
}

void CategoryHeading::dragLeaveEvent(QDragLeaveEvent *)
{
    setTargeted(false);
    Q_EMIT targetChanged(m_category, false);
}

void CategoryHeading::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight is cleared here, whether or not the
    // payload is accepted.
    setTargeted(false);
    if (!carriesBillPayload(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT dropped(event->mimeData()->text(), m_category);
}
