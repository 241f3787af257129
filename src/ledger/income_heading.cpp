/*
 * Paints the income section's title and source count on a tinted band. The title is capitalised
 * once, in the constructor, so the painted and the spoken text agree.
 */
#include "income_heading.h"

#include "counted_noun.h"
#include "ledger_paint.h"
#include "ledger_sections.h"
#include "ledger_type.h"
#include "shell_look.h"

#include <QPainter>

IncomeHeading::IncomeHeading(const QString &title, int count, QWidget *parent)
    : QWidget(parent), m_title(capitalisedTitle(title)), m_count(count)
{
    setObjectName(QStringLiteral("incomeHeading"));
    setAccessibleName(m_title + QStringLiteral(", ") + countedNoun(count, QStringLiteral("source")));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize IncomeHeading::sizeHint() const
{
    return {400, 36};
}

void IncomeHeading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(qColor(palette::mint));
    painter.drawRoundedRect(box, 7, 7);
    const QColor green = qColor(palette::green);
    // The symbol is centred at 17, the middle of a 16-wide slot after the 9 inset; the text below
    // starts at 33, past the slot and a gap of 8.
    paintSymbol(painter, QStringLiteral("tray.and.arrow.down.fill"), QPointF(9 + 8, box.center().y()), 15, green,
                devicePixelRatioF());
    const QRectF text = box.adjusted(9 + 16 + 8, 0, -9, 0);
    // Title and count share one rectangle, so the count keeps to the right edge whatever the
    // title's length.
    paintText(painter, text, m_title, LedgerType::title(), green, Qt::AlignLeft | Qt::AlignVCenter);
    paintText(painter, text, countedNoun(m_count, QStringLiteral("source")), LedgerType::caption(), green,
              Qt::AlignRight | Qt::AlignVCenter);
}
