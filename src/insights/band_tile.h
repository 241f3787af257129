#pragma once

// A figure tile of the header's green band with content of its own, drawn on
// the same card as the header's other tiles, that opens its panel when
// clicked. Each tile follows the Store's signals itself, because the header
// builds it once per kind of month and never calls it again.

#include "figure_tile.h"

#include <QColor>

class PlannerContext;

class BandTile : public FigureTile
{
    Q_OBJECT

public:
    BandTile(PlannerContext &context, const QString &panelId, QWidget *parent = nullptr);

    // Text colours on the band: short or negative figures take the band's
    // light coral, since the palette's coral cannot be read on the dark green.
    static QColor bandText(qreal opacity = 1.0);
    static QColor bandShort();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Draws the content inside the card's padding.
    virtual void paintContent(QPainter &painter, const QRectF &area) = 0;
    PlannerContext &context() const { return m_context; }

private:
    PlannerContext &m_context;
};
