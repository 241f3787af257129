#pragma once

// What the Before payday tab shows of the engine's before-payday answer. The
// engine works the figures out; the tab only chooses between the figure and
// the reasons, and between the two figure texts.

#include "records.h"

#include <QString>
#include <QStringList>

struct PaydayView {
    // "Until …" above the figure; empty when the answer has no next income day.
    QString until;
    bool ready = false;
    // The figure line when ready: "Add …" (a shortfall) or "… left after
    // planned bills".
    QString figure;
    bool shortfall = false;
    QStringList reasons;
    QString balance;
    QString reserved;
    QString buffer;
};

PaydayView paydayView(const BeforePaydayResult &answer);
