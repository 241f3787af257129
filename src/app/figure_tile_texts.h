#pragma once

// What one figure tile of the header band shows, and the symbol and accent
// colour its title's key gives it.

#include "look_kit.h"
#include "palette.h"

#include <QString>

// The detail line under a tile's figure: a quiet grey-green of its own,
// darker than the dimmed text style so two small lines stay readable on the
// white card.
inline constexpr PaletteColour tileDetailColour{0.32, 0.39, 0.37, 1.0};

// One clickable figure tile: clicking opens the panel `panelId`.
struct FigureTileText {
    QString title;
    QString value;
    QString detail;
    QString panelId;
};

// The words of a tile's title after its number: "1 · Bills still to pay"
// gives "Bills still to pay"; a title without " · " is its own key.
QString summaryKey(const QString &title);
// The symbol drawn before a tile's title, looked up by its key (exact match).
QString summarySymbol(const QString &key);
// The colour of a tile's icon square and bottom bar, looked up by its key.
PaletteColour summaryAccent(const QString &text);

// A figure text that starts with a minus sign (ASCII or U+2212) is negative.
bool isNegativeFigure(const QString &value);
// A tile's figure is a warning (coral) when negative, else primary (green).
TextRole figureRole(const QString &value);
