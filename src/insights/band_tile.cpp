#include "band_tile.h"

#include "band_colours.h"
#include "planner_context.h"
#include "palette.h"
#include "shell_look.h"

#include <QPainter>

BandTile::BandTile(PlannerContext &context, const QString &panelId, QWidget *parent) : FigureTile(parent), m_context(context)
{
    setFocusPolicy(Qt::StrongFocus);
    setTexts({QString(), QString(), QString(), panelId});
    connect(this, &FigureTile::panelRequested, &context, &PlannerContext::openPanel);
}

QColor BandTile::bandText(qreal opacity)
{
    return whiteAt(opacity);
}

QColor BandTile::bandShort()
{
    return bandToneColour(BandTone::Warning);
}

void BandTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF card = paintCard(painter);
    paintContent(painter, card.adjusted(12, 10, -12, -10));
    paintBar(painter, card, barColour());
}
