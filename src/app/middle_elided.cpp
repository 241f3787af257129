#include "middle_elided.h"

#include <QFontMetrics>

MiddleElided middleElided(const QString &text, const QFont &font, int width)
{
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideMiddle, std::max(0, width));
    return {shown, shown == text ? QString() : text};
}
