#include "ledger_paint.h"

#include "ledger_type.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

void paintText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, const QColor &colour,
               int alignment)
{
    painter.setFont(font);
    painter.setPen(colour);
    const QString shown = (alignment & Qt::TextWordWrap)
        ? text
        : QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, alignment, shown);
}

void paintSymbol(QPainter &painter, const QString &symbol, const QPointF &centre, int side, const QColor &colour,
                 double devicePixelRatio)
{
    painter.drawPixmap(QPointF(centre.x() - side / 2.0, centre.y() - side / 2.0),
                       symbolPixmap(symbol, side, colour, devicePixelRatio));
}

double monthColumnOpacity(const QString &column)
{
    if (column == QLatin1String("Due"))
        return 0.08;
    if (column == QLatin1String("Paid"))
        return 0.14;
    return 0.22;
}

namespace {

// A figure wider than its fixed column shrinks (to 11 px at least) rather
// than losing digits to an ellipsis.
QFont fittedFigure(const QString &text, double width)
{
    QFont font = LedgerType::figure();
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > width && natural > 0)
        font.setPixelSize(std::max(11, int(font.pixelSize() * width / natural)));
    return font;
}

} // namespace

void paintMonthCell(QPainter &painter, const QRectF &cell, const QString &text, const QString &column, bool atRisk)
{
    const PaletteColour &tone = atRisk ? palette::coral : palette::green;
    painter.fillRect(cell, qColor(tone, monthColumnOpacity(column)));
    painter.fillRect(QRectF(cell.left(), cell.top(), 1, cell.height()), qColor(palette::ink, 0.18));
    const QRectF box = cell.adjusted(4, 0, -6, 0);
    paintText(painter, box, text, fittedFigure(text, box.width()), atRisk ? qColor(palette::coral) : qColor(palette::ink),
              Qt::AlignRight | Qt::AlignVCenter);
}

void paintValueCell(QPainter &painter, const QRectF &cell, const QString &text, const QColor &fill)
{
    if (fill.alpha() > 0)
        painter.fillRect(cell, fill);
    painter.fillRect(QRectF(cell.left(), cell.top() + 3, 1, cell.height() - 6), qColor(palette::ink, 0.1));
    const QRectF box = cell.adjusted(4, 0, -6, 0);
    paintText(painter, box, text, fittedFigure(text, box.width()), qColor(palette::ink),
              Qt::AlignRight | Qt::AlignVCenter);
}

ColumnRects columnsFromRight(const QRectF &row, const std::vector<int> &widths, double spacing)
{
    ColumnRects result;
    result.cells.resize(widths.size());
    double right = row.right();
    for (std::size_t i = widths.size(); i-- > 0;) {
        result.cells[i] = QRectF(right - widths[i], row.top(), widths[i], row.height());
        right -= widths[i] + spacing;
    }
    result.left = right + spacing;
    return result;
}
