/*
 * Connects a header tile to its panel and paints it in layers: the card, the subclass's content
 * inside the padding, then the bar.
 */
#include "band_tile.h"

#include "import_figure.h"
#include "planner_context.h"
#include "store_api.h"

#include <QPainter>

BandTile::BandTile(PlannerContext &context, const QString &panelId, QWidget *parent) : FigureTile(parent), m_context(context)
{
    setFocusPolicy(Qt::StrongFocus);
    // Only the panel id is set; the texts stay empty because paintContent draws the content.
    setTexts({QString(), QString(), QString(), panelId});
    connect(this, &FigureTile::panelRequested, &context, &PlannerContext::openPanel);
    followImportFeedback(context.store(), static_cast<FigureTile *>(this));
}

void BandTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTileCard(painter);
    const qreal padding = contentPadding();
    paintContent(painter, cardRect().adjusted(padding, padding, -padding, -padding));
    paintBar(painter, barColour());
}
