#pragma once

// Where the header's month navigation row places its three layers for a given
// width. The navigator and the "This Month" button stand at fixed places
// around the middle, so on a narrow header they may cover the note.

#include <QDate>
#include <QRectF>
#include <QString>

inline constexpr double navigationRowHeight = 44;

struct NavigationRowGeometry {
    double noteWidth = 0;
    QRectF navigator;    // 306 × 40, centred at (W / 2, 22)
    QRectF returnButton; // 100 × 38, centred at (W / 2 + 218, 22)
};

NavigationRowGeometry navigationRowGeometry(double width);

// "Return to " and the present month's name and year.
QString returnButtonToolTip(QDate presentMonth);

inline const QString navigationNote =
    QStringLiteral("* Estimates · check unconfirmed payments · pots remain separate");
