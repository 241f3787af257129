/*
 * Draws check boxes and non-editable combo boxes in the planner's look and leaves other controls
 * to Fusion, apart from deciding when focus frames show. A check box goes through several methods
 * that must agree: sizeFromContents adds a margin for the focus ring, subElementRect places the
 * box and text inside it, and drawControl paints the parts there with the ring round the outside.
 * Colours come from the tone functions, chosen by the enabled, hover and on flags in the style
 * option.
 */
#include "shell_style.h"

#include "control_style.h"
#include "keyboard_focus.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

void paintToggleBox(QPainter &painter, const QRect &area, QStyle::State state)
{
    // A partly checked box takes the same tones as a checked one; only the mark differs, a dash in
    // place of the tick.
    const bool partly = state & QStyle::State_NoChange;
    const bool on = (state & QStyle::State_On) || partly;
    const ToggleTones tones =
        toggleTones(on, state & QStyle::State_Enabled, state & QStyle::State_MouseOver);
    const double side = qMin(area.width(), area.height());
    // The box is the largest square that fits, centred: an area 30 by 20 gives a side of 20
    // starting 5 in from the left.
    const QRectF box(area.x() + (area.width() - side) / 2.0, area.y() + (area.height() - side) / 2.0, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(tones.border.alpha() ? QPen(tones.border, 1.2) : Qt::NoPen);
    painter.setBrush(tones.fill);
    // The inset is half the 1.2 border, so the stroke stays within the square instead of spilling
    // over its edge. The corners scale with the side: 20 gives a radius of 4.8.
    painter.drawRoundedRect(box.adjusted(0.6, 0.6, -0.6, -0.6), side * 0.24, side * 0.24);
    if (on) {
        // The line thickens with the box but never falls below 1.6: a side of 20 gives 2.4, while
        // a side of 10 would give 1.2 and is raised.
        QPen mark(tones.mark, qMax(1.6, side * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
        // Mark points are fractions of the box, so the shape keeps its proportions at any size:
        // 0.5 across a side of 20 lies 10 from its left edge.
        auto at = [&box](double x, double y) { return QPointF(box.x() + x * box.width(), box.y() + y * box.height()); };
        if (partly) {
            painter.drawLine(at(0.28, 0.5), at(0.72, 0.5));
        } else {
            QPainterPath tick(at(0.26, 0.52));
            tick.lineTo(at(0.43, 0.69));
            tick.lineTo(at(0.75, 0.33));
            painter.drawPath(tick);
        }
    }
    painter.restore();
}

bool isToggle(const QWidget *widget)
{
    // A null widget gives false here, so callers need no check of their own.
    return qobject_cast<const QCheckBox *>(widget) != nullptr;
}

} // namespace

// The proxy style takes ownership of the Fusion style it wraps.
ShellStyle::ShellStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void ShellStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
        paintToggleBox(*painter, option->rect, option->state);
        return;
    case PE_FrameFocusRect:
        // A toggle draws its ring round the whole control (drawControl); any
        // other focus frame shows only while the keyboard is in use.
        if (isToggle(widget) || (widget && !showsFocusRing(widget)))
            return;
        // Reached also when no widget is given, since there is then nothing to ask about the
        // keyboard.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void ShellStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_CheckBox || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Laid out here rather than by Fusion, which places the box and text
    // without asking this style: both keep clear of the ring's margin.
    QStyleOptionButton part(*button);
    part.rect = subElementRect(SE_CheckBoxIndicator, button, widget);
    drawPrimitive(PE_IndicatorCheckBox, &part, painter, widget);
    if (!button->text.isEmpty() || !button->icon.isNull()) {
        part.rect = subElementRect(SE_CheckBoxContents, button, widget);
        QProxyStyle::drawControl(CE_CheckBoxLabel, &part, painter, widget);
    }
    // The ring takes the whole control's rectangle, not the part's, and so runs in the margin that
    // subElementRect keeps free.
    if (widget && showsFocusRing(widget))
        drawFocusRing(*painter, option->rect, 6);
}

void ShellStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const auto *picker = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    // An editable picker holds a line edit inside its frame, so it keeps Fusion's drawing. For the
    // others only the field and arrow are painted here; the current text is drawn separately as
    // the combo box label.
    if (control != CC_ComboBox || !picker || picker->editable) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The on flag is set while the picker's list is open.
    const PickerTones tones = pickerTones(option->state & State_Enabled, option->state & State_MouseOver,
                                          option->state & State_On);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(tones.border, 1));
    painter->setBrush(tones.fill);
    // Half a pixel in on each side puts the 1-pixel border on whole pixels and inside the
    // rectangle.
    const QRectF field = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->drawRoundedRect(field, pickerRadius, pickerRadius);
    if (picker->subControls & SC_ComboBoxArrow) {
        // A chevron drawn as a line, crisp at this size.
        const QRectF arrow = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
        // The chevron is 8 wide and 4 high and sits 2 left of the arrow area's middle: an area
        // centred at 90 gives a chevron from 84 to 92.
        const QPointF centre(arrow.center().x() - 2, arrow.center().y() + 0.5);
        QPainterPath chevron(centre + QPointF(-4, -2));
        chevron.lineTo(centre + QPointF(0, 2));
        chevron.lineTo(centre + QPointF(4, -2));
        painter->setPen(QPen(tones.arrow, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(chevron);
    }
    // The painter is given back its earlier pen, brush and hints before the ring is drawn, so the
    // ring does not inherit the chevron's.
    painter->restore();
    if (widget && showsFocusRing(widget))
        drawFocusRing(*painter, option->rect, pickerRadius + 1);
}

int ShellStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        return toggleBoxSide;
    case PM_CheckBoxLabelSpacing:
        return 8;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize ShellStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                   const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // This must match the inset in subElementRect: a margin of 3 adds 6 each way here and is taken
    // off again there. Changing only one would crop the text or leave a gap.
    if (type == CT_CheckBox)
        result += QSize(2 * toggleRingMargin, 2 * toggleRingMargin);
    return result;
}

QRect ShellStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    switch (element) {
    case SE_CheckBoxIndicator:
    case SE_CheckBoxContents:
    case SE_CheckBoxFocusRect:
    case SE_CheckBoxClickRect: {
        // The box and text sit inside the ring's margin.
        if (element == SE_CheckBoxClickRect)
            return option->rect;
        const QRect inner =
            option->rect.adjusted(toggleRingMargin, toggleRingMargin, -toggleRingMargin, -toggleRingMargin);
        // Copied as a button option where it is one, because the base style needs the text, icon
        // and direction to place the parts; a plain QStyleOption copy would drop the button's own
        // fields.
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            QStyleOptionButton copy(*button);
            copy.rect = inner;
            return QProxyStyle::subElementRect(element, &copy, widget);
        }
        QStyleOption copy(*option);
        copy.rect = inner;
        return QProxyStyle::subElementRect(element, &copy, widget);
    }
    default:
        return QProxyStyle::subElementRect(element, option, widget);
    }
}
