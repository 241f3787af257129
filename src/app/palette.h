#pragma once

// The application's named colours, as sRGB components between 0 and 1: plain
// numbers, so the rules that pick a colour stay free of Qt Gui and are tested
// without a screen; views convert with QColor::fromRgbF.

struct PaletteColour {
    double red;
    double green;
    double blue;
    double opacity;
};

namespace palette {

inline constexpr PaletteColour green{0.09, 0.24, 0.22, 1.0};
inline constexpr PaletteColour mint{0.94, 0.96, 0.88, 1.0};
inline constexpr PaletteColour canvas{1.0, 0.985, 0.95, 1.0};
inline constexpr PaletteColour peach{1.0, 0.89, 0.84, 1.0};
inline constexpr PaletteColour coral{0.70, 0.25, 0.17, 1.0};
inline constexpr PaletteColour ink{0.15, 0.22, 0.26, 1.0};
inline constexpr PaletteColour parchment{0.96, 0.94, 0.89, 1.0};
inline constexpr PaletteColour mist{0.91, 0.94, 0.96, 1.0};
inline constexpr PaletteColour gold{0.96, 0.73, 0.23, 1.0};
inline constexpr PaletteColour sunshine{1.0, 0.79, 0.18, 1.0};
inline constexpr PaletteColour warmPaper{1.0, 0.98, 0.92, 1.0};
// The quiet grey of captions, column headings and footnotes on light surfaces.
inline constexpr PaletteColour secondaryGrey{0.45, 0.45, 0.45, 1.0};
// Error text on light surfaces.
inline constexpr PaletteColour errorRed{0.78, 0.12, 0.12, 1.0};
// The far end of the header band's gradient.
inline constexpr PaletteColour deepGreen{0.12, 0.34, 0.30, 1.0};
// The far end of the welcome page's manual-setup card.
inline constexpr PaletteColour pineGreen{5 / 255.0, 71 / 255.0, 46 / 255.0, 1.0};
// The far end of the month overview's wash, and the ledger card's fill.
inline constexpr PaletteColour paleSage{0.90, 0.94, 0.92, 1.0};
inline constexpr PaletteColour sage{0.92, 0.94, 0.93, 1.0};
// The statement drop's resting fill.
inline constexpr PaletteColour sand{0.91, 0.82, 0.61, 1.0};
// A bill row's due-date tile when it is the next due, and its text.
inline constexpr PaletteColour amber{1.0, 0.77, 0.37, 1.0};
inline constexpr PaletteColour amberInk{0.42, 0.2, 0.035, 1.0};
// A bill row's subtitle when it needs attention.
inline constexpr PaletteColour brown{0.55, 0.3, 0.05, 1.0};
// The tick on a paid chip.
inline constexpr PaletteColour tickGreen{0.16, 0.52, 0.3, 1.0};
// The forecast's shortfall line: the platform's standard orange.
inline constexpr PaletteColour orange{232 / 255.0, 118 / 255.0, 0.0, 1.0};
// White: the fill of fields and lists, and text on green fills.
inline constexpr PaletteColour white{1.0, 1.0, 1.0, 1.0};
// The faint green-grey fill of the editor's fields and its date chooser.
inline constexpr PaletteColour fieldFill{245 / 255.0, 247 / 255.0, 245 / 255.0, 1.0};
// An unchosen cell of the editor's choice grids.
inline constexpr PaletteColour chipFill{242 / 255.0, 245 / 255.0, 242 / 255.0, 1.0};
// Black, only ever at a low opacity: the year history's grid lines and divider.
inline constexpr PaletteColour black{0.0, 0.0, 0.0, 1.0};
// The faint black of the rules between rows on cards and sheets: 30 of 255.
inline constexpr PaletteColour hairline{0.0, 0.0, 0.0, 30 / 255.0};
// Mint behind a found payment in a plan review: 115 of 255, the whole step a
// style sheet keeps of mint at 0.45.
inline constexpr PaletteColour quietMint{0.94, 0.96, 0.88, 115 / 255.0};

} // namespace palette
