/*
 * Draws the ledger's text, symbols and money cells with the caller's painter, and works out where
 * fixed columns stand. Both cell painters lay down the fill and the rule first, then hand the text
 * to paintFigure, which fits it to the box and passes it on with its roll. The text and figure
 * functions set the painter's font and pen without restoring them.
 */
#include "ledger_paint.h"

#include "import_figure.h"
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
    // Text to be wrapped is passed whole, since eliding measures a single line and would cut it to
    // the box's width before it could wrap.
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

void paintFigure(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, const QColor &colour,
                 int alignment, const FigureRoll *roll)
{
    // A figure wider than its box shrinks rather than losing digits to an
    // ellipsis, down to 11 px; only then is it cut.
    QFont fitted = font;
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    // Width follows pixel size closely: a 14 px figure 100 wide in a box of 80 gives 11.2, cut to
    // 11 px. The font must be sized in pixels, as pixelSize() is -1 for one sized in points.
    if (natural > box.width() && natural > 0)
        fitted.setPixelSize(std::max(11, int(font.pixelSize() * box.width() / natural)));
    painter.setFont(fitted);
    painter.setPen(colour);
    paintImportFigure(painter, box, QFontMetricsF(fitted).elidedText(text, Qt::ElideRight, box.width()), alignment, roll);
}

MonthCellLook monthCellLook(const QString &column, bool billAtRisk)
{
    const bool warn = billAtRisk && column != QLatin1String("Paid");
    return {warn ? palette::coral : palette::green, monthColumnOpacity(column), warn ? palette::coral : palette::ink};
}

void paintMonthCell(QPainter &painter, const QRectF &cell, const QString &text, const QString &column, bool atRisk,
                    const FigureRoll *roll)
{
    const MonthCellLook look = monthCellLook(column, atRisk);
    painter.fillRect(cell, qColor(look.fill, look.fillOpacity));
    painter.fillRect(QRectF(cell.left(), cell.top(), 1, cell.height()), qColor(palette::ink, 0.18));
    // The inset of 4 keeps a long figure off the rule on the left, and 6 keeps it off the next
    // cell.
    paintFigure(painter, cell.adjusted(4, 0, -6, 0), text, LedgerType::figure(), qColor(look.text),
                Qt::AlignRight | Qt::AlignVCenter, roll);
}

void paintValueCell(QPainter &painter, const QRectF &cell, const QString &text, const QColor &fill,
                    const FigureRoll *roll)
{
    // No fill means a transparent colour; a default-constructed QColor still reports full alpha
    // and would be painted.
    if (fill.alpha() > 0)
        painter.fillRect(cell, fill);
    painter.fillRect(QRectF(cell.left(), cell.top() + 3, 1, cell.height() - 6), qColor(palette::ink, 0.1));
    paintFigure(painter, cell.adjusted(4, 0, -6, 0), text, LedgerType::figure(), qColor(palette::ink),
                Qt::AlignRight | Qt::AlignVCenter, roll);
}

ColumnRects columnsFromRight(const QRectF &row, const std::vector<int> &widths, double spacing)
{
    ColumnRects result;
    result.cells.resize(widths.size());
    double right = row.right();
    // Testing before decrementing lets the unsigned index reach 0 without wrapping. With a right
    // edge of 300, widths 50 and 60 and spacing 10, the last cell spans 240 to 300 and the first
    // 180 to 230.
    for (std::size_t i = widths.size(); i-- > 0;) {
        result.cells[i] = QRectF(right - widths[i], row.top(), widths[i], row.height());
        right -= widths[i] + spacing;
    }
    // Takes back the gap subtracted after the leftmost cell: 170 + 10 = 180 in that example.
    result.left = right + spacing;
    return result;
}
