#include "band_tile.h"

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
    return qColor(palette::peach);
}

void BandTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintContent(painter, paintCard(painter).adjusted(12, 10, -12, -10));
}
