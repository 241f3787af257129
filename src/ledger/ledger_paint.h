#pragma once

// Drawing shared by the ledger's painted rows and headings: text in a box,
// a symbol, the money cells with their column washes, and the focus ring.

#include "palette.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class FigureRoll;
class QPainter;

void paintText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, const QColor &colour,
               int alignment);

void paintSymbol(QPainter &painter, const QString &symbol, const QPointF &centre, int side, const QColor &colour,
                 double devicePixelRatio);

// The wash of a displayed-month column: lighter for "Due", darker for the
// third column.
double monthColumnOpacity(const QString &column);

// A money figure: shrunk to fit `box` (to 11 px at least) rather than cut,
// and rolling as `roll` stands after an import (plain text without one).
void paintFigure(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, const QColor &colour,
                 int alignment, const FigureRoll *roll);

// A displayed-month money cell's wash (at `fillOpacity`) and text colour. A
// bill at risk warns in what is due and what is left; what it has paid is
// money already gone, so the "Paid" cell stays green whatever the risk.
struct MonthCellLook {
    PaletteColour fill;
    double fillOpacity;
    PaletteColour text;
};
MonthCellLook monthCellLook(const QString &column, bool billAtRisk);

// A displayed-month money cell: its look for the bill's risk and a rule
// along the leading edge.
void paintMonthCell(QPainter &painter, const QRectF &cell, const QString &text, const QString &column, bool atRisk,
                    const FigureRoll *roll = nullptr);

// A plain money cell on an optional fill, with a short rule at its leading
// edge.
void paintValueCell(QPainter &painter, const QRectF &cell, const QString &text, const QColor &fill,
                    const FigureRoll *roll = nullptr);

// The widths of fixed columns laid out from the right edge, `spacing` apart;
// returns their rectangles left to right and the x where they begin.
struct ColumnRects {
    std::vector<QRectF> cells;
    double left = 0;
};
ColumnRects columnsFromRight(const QRectF &row, const std::vector<int> &widths, double spacing);
