#pragma once

// A figure tile of the header with content of its own, drawn on the same
// white card as the header's other tiles, that opens its panel when clicked.
// Each tile follows the Store itself (its records and its import feedback),
// because the header builds it once per kind of month and never calls it
// again.

#include "figure_tile.h"

#include <QColor>

class PlannerContext;

class BandTile : public FigureTile
{
    Q_OBJECT

public:
    BandTile(PlannerContext &context, const QString &panelId, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Draws the content inside the card's padding.
    virtual void paintContent(QPainter &painter, const QRectF &area) = 0;
    // The card's padding on every side.
    virtual qreal contentPadding() const { return 10; }
    PlannerContext &context() const { return m_context; }

private:
    PlannerContext &m_context;
};
