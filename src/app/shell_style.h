#pragma once

// The application's style: Fusion under the planner's palette, with the
// controls Fusion would draw in desktop grey painted our way instead.
//
// - Toggles (check boxes, and the ticks of item views): a rounded box in the
//   toggle tones, and one focus ring round the whole control, shown only for
//   keyboard focus.
// - Pickers (drop-down lists that cannot be typed in): a white rounded field
//   with a fine green outline, a green chevron and the same focus ring.
// - Every other focus frame Fusion draws shows only for keyboard focus.
//
// Scroll bars take their look from the application style sheet, which reaches
// them through this style. Installed by applyShellLook, so the application,
// the tests and the rendered pictures all see the same controls.

#include <QProxyStyle>

class ShellStyle : public QProxyStyle
{
public:
    ShellStyle();

    // Room kept round a toggle's box and text for its focus ring.
    static constexpr int toggleRingMargin = 4;
    static constexpr int toggleBoxSide = 18;
    static constexpr int pickerRadius = 7;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
};
