/*
 * Paints a rounded plate behind an ordinary label and leaves the text to QLabel.
 */
#include "month_overview_date_tile.h"

#include "shell_look.h"

#include <QPainter>

MonthOverviewDateTile::MonthOverviewDateTile(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("dateTile"));
    setFont(uiFont(12, QFont::DemiBold));
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(76);
    setFixedHeight(30);
    setContentsMargins(6, 0, 6, 0);
    QPalette colours = palette();
    // WindowText is the role QLabel draws its text with.
    colours.setColor(QPalette::WindowText, qColor(palette::green));
    setPalette(colours);
}

void MonthOverviewDateTile::paintEvent(QPaintEvent *event)
{
    {
        // The block ends this painter before QLabel opens its own on the same widget; two cannot
        // be active there at once.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(qColor(palette::mint));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    QLabel::paintEvent(event);
}
