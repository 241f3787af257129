#pragma once

// A name shown in a fixed width: cut in the middle, so the start and the end
// (a file's date and extension) both stay, with the whole name kept for the
// tooltip. Nothing that shows a name scrolls sideways.

#include <QFont>
#include <QString>

struct MiddleElided {
    QString shown;
    // The whole text when it was cut; empty when it shows whole.
    QString toolTip;
};

MiddleElided middleElided(const QString &text, const QFont &font, int width);
