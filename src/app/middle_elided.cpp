#include "middle_elided.h"

#include <QFontMetrics>

MiddleElided middleElided(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // Laid out at exactly its own width, a name must not be cut: the eliding
    // measures a little differently from the advance a layout was sized by.
    if (metrics.horizontalAdvance(text) <= width)
        return {text, QString()};
    const QString shown = metrics.elidedText(text, Qt::ElideMiddle, std::max(0, width));
    return {shown, shown == text ? QString() : text};
}
