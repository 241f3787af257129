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

} // namespace palette
