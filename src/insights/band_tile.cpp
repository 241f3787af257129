#include "band_tile.h"

#include "band_colours.h"
#include "home.h"
#include "palette.h"
#include "shell_look.h"

#include <QPainter>

BandTile::BandTile(Home &home, const QString &panelId, QWidget *parent) : FigureTile(parent), m_home(home)
{
    setFocusPolicy(Qt::StrongFocus);
    setTexts({QString(), QString(), QString(), panelId});
    connect(this, &FigureTile::panelRequested, &home, &Home::openPanel);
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
