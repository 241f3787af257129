/*
 * Turns colour and surface roles into QColors and applies them in two ways: paintCard and the
 * painted widgets draw with QPainter, while the style functions compose style sheet text and set
 * it on the widget they are given. Most of those functions replace the whole sheet, so
 * addGoldFocusRing and setButtonPadding, which append to the sheet already there, have to run
 * after them. Rules that match by object name copy the name into the text, so it must be set
 * beforehand. State passed in as a flag is fixed in the text too and needs another call when it
 * changes.
 */
#include "look_kit.h"

#include "band_colours.h"
#include "control_style.h"
#include "keyboard_focus.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// Some roles are translucent, so the colour seen is a blend with the surface beneath: Secondary
// lets three tenths of the surface through. Contrast has to be judged on each surface from
// surfacesFor, not from the returned colour alone.
QColor textColour(TextRole role)
{
    switch (role) {
    case TextRole::Primary:
        return qColor(palette::green);
    case TextRole::PrimaryQuiet:
        return qColor(palette::green, 0.8);
    case TextRole::Body:
        return qColor(palette::ink);
    case TextRole::Secondary:
        // The quietest ink that still reads at 4.5 : 1 on every light surface.
        return qColor(palette::ink, 0.7);
    case TextRole::Positive:
        // Given as fractions of full strength: about 36, 120 and 69 on the 0 to 255 scale.
        return QColor::fromRgbF(0.14, 0.47, 0.27);
    case TextRole::Warning:
        return qColor(palette::coral);
    case TextRole::Error:
        return qColor(palette::errorRed);
    case TextRole::OnBand:
        return bandToneColour(BandTone::Figure);
    case TextRole::OnBandSecondary:
        return bandToneColour(BandTone::Secondary);
    case TextRole::OnBandNote:
        return whiteAt(0.9);
    }
    // Reached only by a value outside the enum. With no default label in the switch, a compiler
    // can still warn when a new role has no case.
    return qColor(palette::green);
}

QColor surfaceColour(SurfaceRole role)
{
    switch (role) {
    case SurfaceRole::Canvas:
        return qColor(palette::canvas);
    case SurfaceRole::Card:
        return Qt::white;
    case SurfaceRole::Parchment:
        return qColor(palette::parchment);
    case SurfaceRole::Mint:
        return qColor(palette::mint);
    case SurfaceRole::Band:
        // White text has its weakest contrast on the lightest background, so a pair that reads
        // well here reads at least as well on the darker parts of the band.
        return lightestBandBackground();
    }
    return Qt::white;
}

QList<SurfaceRole> surfacesFor(TextRole role)
{
    // Roles not listed here count as light-surface roles, so a new band role has to join this
    // condition or it is paired with the four light surfaces.
    if (role == TextRole::OnBand || role == TextRole::OnBandSecondary || role == TextRole::OnBandNote)
        return {SurfaceRole::Band};
    return {SurfaceRole::Canvas, SurfaceRole::Card, SurfaceRole::Parchment, SurfaceRole::Mint};
}

QColor dividerColour()
{
    // 0.12 of 255 is 30.6, between two whole steps, so this colour comes out slightly fainter
    // through a style sheet than through filledRule.
    return qColor(palette::ink, 0.12);
}

QLabel *makeLabel(const QString &text, const QFont &font, const QColor &colour, const LabelLook &look,
                  QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The format is set before the text, so the text is never read under QLabel's default, which
    // guesses whether it holds markup.
    label->setTextFormat(look.format);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(look.wrap);
    // A selectable label takes mouse presses for itself. One placed inside a clickable button
    // needs selectable off, so that the press goes on to the button.
    if (look.selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!look.name.isEmpty())
        label->setObjectName(look.name);
    // An invalid colour skips the sheet altogether, and with it the transparent background that
    // the sheet would also set.
    if (colour.isValid())
        setLabelColour(label, colour);
    return label;
}

QLabel *makeLabel(const QString &text, const QFont &font, TextRole role, const LabelLook &look, QWidget *parent)
{
    return makeLabel(text, font, textColour(role), look, parent);
}

void setLabelColour(QLabel *label, const QColor &colour)
{
    // Replaces the label's whole sheet: on a label dressed by setPillLook this would drop the
    // fill, corners and padding along with the old text colour.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColour(colour)));
}

void paintCard(QPainter &painter, const QRectF &box, const CardLook &card, bool pressed)
{
    // The caller's painter gets its own render hints back at restore, so antialiasing here does
    // not soften what it draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, card.radius, card.radius);
    // darker(104) divides the brightness by 1.04, so a white fill of 255 is drawn at about 245
    // while pressed.
    painter.fillPath(shape, pressed ? card.fill.darker(104) : card.fill);
    if (card.border) {
        // Qt centres a stroke on the path: inset by half the pen to keep the
        // border inside the edge.
        const double half = card.borderWidth / 2;
        // The radius shrinks with the inset so that the border's curve stays concentric with the
        // fill's: radius 12 and width 1 give an inset of 0.5 and a radius of 11.5. The lower bound
        // of zero matters once the border is wider than twice the radius.
        const double radius = qMax(0.0, card.radius - half);
        QPainterPath inner;
        inner.addRoundedRect(box.adjusted(half, half, -half, -half), radius, radius);
        painter.strokePath(inner, QPen(*card.border, card.borderWidth));
    }
    painter.restore();
}

// The braces fill CardLook by position, so reordering that struct's members changes what lands
// where. The width of 1 has no effect until setBorder supplies a colour.
RoundedPanel::RoundedPanel(const QColor &fill, double radius, QWidget *parent)
    : QWidget(parent), m_card{fill, radius, std::nullopt, 1}
{
}

void RoundedPanel::setFill(const QColor &fill)
{
    m_card.fill = fill;
    // Only schedules a repaint, so setFill and setBorder called one after the other lead to a
    // single paint that shows both changes.
    update();
}

void RoundedPanel::setBorder(const QColor &colour, double width)
{
    m_card.border = colour;
    m_card.borderWidth = width;
    update();
}

// Nothing is painted outside the rounded shape, so the four corners keep whatever lies behind the
// panel.
void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCard(painter, rect(), m_card);
}

// The card is returned without a parent and belongs to the caller until placed in a layout or
// given one. Adding `content` to the layout makes it a child of the card, so it is deleted with
// the card.
QWidget *whiteCard(QWidget *content, int margin, double radius)
{
    auto *card = new RoundedPanel(surfaceColour(SurfaceRole::Card), radius);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
    return card;
}

// ---------------------------------------------------------------------------
// Surfaces and rules

namespace {

// A style sheet rounds a colour's opacity down to whole steps of 1/255 and
// cssColour's three decimals can lose one more; a painter keeps it exact.
class FilledRule : public QWidget
{
public:
    FilledRule(const QColor &colour, QWidget *parent) : QWidget(parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

} // namespace

void clearBackground(QWidget *widget)
{
    // Declarations without a selector reach the widget and its descendants. A child whose own
    // sheet sets a background still keeps it, since the nearer sheet wins.
    widget->setStyleSheet(QStringLiteral("background: transparent;"));
}

void clearOwnBackground(QWidget *widget)
{
    // The name is read once, here. Renaming the widget later leaves the rule looking for the old
    // name, so the call has to be repeated.
    widget->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(widget->objectName()));
}

void clearScrollBackground(QScrollArea *area)
{
    // The scrolled widget is a child of the viewport, which is a child of the area, hence the two
    // steps down. The child selectors stop there, so widgets deeper inside keep their backgrounds.
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The viewport's automatic fill comes from its palette, not from the sheet, so it is switched
    // off through its own property.
    area->viewport()->setAutoFillBackground(false);
}

QFrame *ruleLine(const QColor &colour, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    // A plain horizontal frame line is drawn in the widget's foreground colour, which is why
    // `color` and not `background` sets it.
    line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColour(colour)));
    return line;
}

QWidget *filledRule(Qt::Orientation orientation, const QColor &colour, QWidget *parent)
{
    auto *line = new FilledRule(colour, parent);
    // Only the thickness is fixed; the widget offers no size hint, so its length has to come from
    // the layout or the caller.
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

void setRoundedFill(QWidget *widget, const QColor &fill, int radius, const std::optional<QColor> &border)
{
    // Without a border this stays empty and its marker vanishes from the rule. The radius is a
    // number and cannot join the call that takes several strings, so it follows in a second one
    // and fills the remaining marker, %4.
    const QString edge = border ? QStringLiteral(" border: 1px solid %1;").arg(cssColour(*border)) : QString();
    widget->setStyleSheet(QStringLiteral("#%1 { background: %2;%3 border-radius: %4px; }")
                              .arg(widget->objectName(), cssColour(fill), edge)
                              .arg(radius));
}

void setPillLook(QLabel *label, TextRole role, const QColor &fill, int radius, QSize padding)
{
    // Style sheets list the vertical padding first, the reverse of QSize: a QSize(10, 3) becomes
    // `padding: 3px 10px`.
    const QString inside =
        padding.isNull() ? QString() : QStringLiteral(" padding: %1px %2px;").arg(padding.height()).arg(padding.width());
    label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;%4")
                             .arg(cssColour(textColour(role)), cssColour(fill))
                             .arg(radius)
                             .arg(inside));
}

// ---------------------------------------------------------------------------
// Fields and buttons

namespace {

QString paletteCss(const PaletteColour &colour, qreal opacity = 1)
{
    return cssColour(qColor(colour, opacity));
}

// The declarations of a filled frame with a solid border.
QString fieldFrameRule(const QString &fill, int borderWidth, const QString &border, int radius)
{
    // Yields bare declarations, so callers supply the selector and braces. The closing semicolon
    // lets them add further declarations straight after it.
    return QStringLiteral("background: %1; border: %2px solid %3; border-radius: %4px;")
        .arg(fill, QString::number(borderWidth), border, QString::number(radius));
}

QString whiteFieldFrame(qreal borderOpacity, int radius)
{
    return fieldFrameRule(paletteCss(palette::white), 1, paletteCss(palette::green, borderOpacity), radius);
}

// Used by the drop-down button and its list. stylePaleFieldBox builds the same fill, corners and
// resting border for itself, so a change here has to be made there too for the pale fields to keep
// matching.
QString paleFieldFrame()
{
    return fieldFrameRule(paletteCss(palette::fieldFill), 1, paletteCss(palette::green, 0.4), 8);
}

} // namespace

void styleWhiteField(QLineEdit *field)
{
    // Border and padding add up to the same inset in both states: 1 + 4 and 2 + 3 make 5 px above
    // and below, 1 + 6 and 2 + 5 make 7 px at the sides. Change one and its partner has to follow.
    field->setStyleSheet(QStringLiteral("QLineEdit { %1 color: %2; padding: 4px 6px; }"
                                        "QLineEdit:focus { border: 2px solid %2; padding: 3px 5px; }")
                             .arg(whiteFieldFrame(0.3, 5), paletteCss(palette::green)));
}

void styleWhiteTextArea(QPlainTextEdit *area)
{
    // The focus rule overrides the border alone; fill, corners and text colour still come from the
    // first rule.
    area->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 color: %2; }"
                                       "QPlainTextEdit:focus { border: 2px solid %3; }")
                            .arg(whiteFieldFrame(0.2, 6), paletteCss(palette::ink), paletteCss(palette::green)));
}

void styleWhiteFieldBox(QFrame *box)
{
    // Matching by name matters even among frames: QLabel is itself a QFrame, so a bare QFrame
    // selector would draw this border around each label in the box as well.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(box->objectName(), whiteFieldFrame(0.3, 6)));
}

void styleInPlaceField(QLineEdit *field, int radius, bool whiteWhenFocused)
{
    // Left empty, this adds nothing to the focus rule, and the transparent background of the
    // resting rule stays in force while editing.
    const QString focusFill = whiteWhenFocused ? QStringLiteral(" background: %1;").arg(paletteCss(palette::white)) : QString();
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: 1px solid transparent;"
                                        " border-radius: %2px; }"
                                        "QLineEdit:focus { border: 2px solid %1;%3 }")
                             .arg(paletteCss(palette::green), QString::number(radius), focusFill));
}

void styleBareField(QLineEdit *field)
{
    // With no focus rule, the field looks the same with and without the focus, so the box around
    // it has to show that, as stylePaleFieldBox does through its flag.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                             .arg(cssColour(textColour(TextRole::Body))));
}

// The focus sits on the field inside, so a :focus rule on the box would not match. The caller has
// to call this again each time that field gains or loses the focus.
void stylePaleFieldBox(QFrame *box, bool focused)
{
    const QString border = focused ? paletteCss(palette::green) : paletteCss(palette::green, 0.4);
    box->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }")
                           .arg(box->objectName(), fieldFrameRule(paletteCss(palette::fieldFill), focused ? 2 : 1, border, 8)));
}

void stylePaleFieldButton(QPushButton *button)
{
    // Shares its frame, text colour and 12 px side padding with the rows of stylePaleFieldList;
    // change them together.
    button->setStyleSheet(QStringLiteral("QPushButton { %1 color: %2; padding: 0 12px; text-align: right; }"
                                         "QPushButton:focus { border: 2px solid %3; }")
                              .arg(paleFieldFrame(), paletteCss(palette::green), paletteCss(palette::gold)));
}

void stylePaleFieldList(QListWidget *list, int rowHeight)
{
    // %2 serves twice, as the text of ordinary rows and the fill of the selected one, so changing
    // that argument alters both.
    list->setStyleSheet(QStringLiteral("QListWidget { %1 color: %2; }"
                                       "QListWidget::item { height: %3px; padding: 0 12px; }"
                                       "QListWidget::item:selected { background: %2; color: %4; }"
                                       "QListWidget:focus { border: 2px solid %5; }")
                            .arg(paleFieldFrame(), paletteCss(palette::green), QString::number(rowHeight), paletteCss(palette::white),
                                 paletteCss(palette::gold)));
}

void styleTextButton(QPushButton *button, const QColor &colour)
{
    // Disabled, the same colour at less than half strength.
    const QColor faded(colour.red(), colour.green(), colour.blue(), 110);
    // The faded colour takes only red, green and blue from `colour`, so its own opacity is not
    // carried over: disabled text is at 110 of 255, about 0.43, whatever was passed. The
    // transparent border reserves the ring's 2 px, so focus changes a colour and moves nothing.
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: 6px; background: transparent;"
                       " color: %1; padding: 2px 4px; text-align: left; }"
                       "QPushButton:focus { border-color: %2; }"
                       "QPushButton:disabled { color: %3; }")
            .arg(cssColour(colour), paletteCss(palette::gold), cssColour(faded)));
}

void styleDisclosureHeader(QToolButton *header)
{
    header->setStyleSheet(QStringLiteral("QToolButton { border: 2px solid transparent; border-radius: 6px;"
                                         " background: transparent; color: %1; padding: 3px 2px; }"
                                         "QToolButton:focus { border-color: %2; }")
                              .arg(paletteCss(palette::green), paletteCss(palette::gold)));
}

void addGoldFocusRing(QPushButton *button, std::optional<int> radius)
{
    const QString corners = radius ? QStringLiteral(" border-radius: %1px;").arg(*radius) : QString();
    // The sheet already there must consist of whole rules with selectors, since bare declarations
    // followed by a rule do not parse together. On equal terms the later rule wins, so this ring
    // replaces an earlier QPushButton:focus border. Each call appends again, so call it once per
    // base look.
    button->setStyleSheet(button->styleSheet()
                          + QStringLiteral("QPushButton:focus { border: 2px solid %1;%2 }").arg(paletteCss(palette::gold), corners));
}

void setButtonPadding(QAbstractButton *button, int vertical, int horizontal)
{
    // A QAbstractButton selector weighs the same as a QPushButton or QToolButton one, so coming
    // last is what makes this padding win, and the one rule serves both kinds of button.
    button->setStyleSheet(button->styleSheet()
                          + QStringLiteral("QAbstractButton { padding: %1px %2px; }").arg(vertical).arg(horizontal));
}

void styleBareRowButton(QPushButton *button, int ringRadius)
{
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 2px; }"));
    // Has to follow the line above, which would otherwise wipe out the ring.
    addGoldFocusRing(button, ringRadius);
}

void styleHoverRowButton(QPushButton *button)
{
    // Hover sets only the fill and focus only the border, so a focused row under the pointer shows
    // both.
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid transparent;"
                                         " border-radius: 6px; text-align: left; }"
                                         "QPushButton:hover { background: %1; }"
                                         "QPushButton:focus { border: 2px solid %2; }")
                              .arg(paletteCss(palette::mint), paletteCss(palette::green)));
}

void styleRingButton(QPushButton *button, int radius)
{
    // The sheet tests the keyboardFocus property instead of :focus, and nothing in this function
    // sets it, so each look that uses the property calls followKeyboardFocus first.
    followKeyboardFocus(button);
    button->setStyleSheet(QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: %1px;"
                                         " background: transparent; }"
                                         "QPushButton[keyboardFocus=\"true\"] { border-color: %2; }")
                              .arg(QString::number(radius), cssColour(focusRingColour(Surface::Light))));
}

void styleGradientCardButton(QPushButton *button)
{
    followKeyboardFocus(button);
    // The gradient's coordinates are fractions of the button's box, so it runs from the top left
    // to the bottom right corner at any size. Disabling swaps the whole gradient for a flat green
    // at half opacity.
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: 3px solid transparent; border-radius: 20px;"
                       " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); }"
                       "QPushButton[keyboardFocus=\"true\"] { border-color: %3; }"
                       "QPushButton:disabled { background: %4; }")
            .arg(paletteCss(palette::green), paletteCss(palette::pineGreen), cssColour(focusRingColour(Surface::Dark)),
                 paletteCss(palette::green, 0.5)));
}

void styleParchmentButton(QPushButton *button)
{
    followKeyboardFocus(button);
    // The weight in the sheet overrides that of a font given with setFont, while family and size
    // stay as set there.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid transparent;"
                                         " border-radius: 6px; padding: 4px 12px; font-weight: 600; }"
                                         "QPushButton[keyboardFocus=\"true\"] { border-color: %3; }"
                                         "QPushButton:pressed { background: %4; }"
                                         "QPushButton:disabled { color: %5; }")
                              .arg(paletteCss(palette::parchment), paletteCss(palette::green),
                                   cssColour(focusRingColour(Surface::Light)), paletteCss(palette::mint),
                                   paletteCss(palette::green, 0.4)));
}

// `chosen` is written into the colours and is not the button's checked state, so a chip that
// changes has to be styled again, as does the one that loses the choice.
void styleChoiceChip(QPushButton *chip, bool chosen)
{
    const QString fill = chosen ? paletteCss(palette::green) : paletteCss(palette::chipFill);
    const QString text = chosen ? paletteCss(palette::white) : paletteCss(palette::green);
    const QString border = chosen ? paletteCss(palette::green) : paletteCss(palette::green, 0.13);
    chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                       " border-radius: 8px; padding: 4px 6px; }"
                                       "QPushButton:focus { border: 2px solid %4; }")
                            .arg(fill, text, border, paletteCss(palette::gold)));
}

void styleMonthChip(QPushButton *chip, bool marked)
{
    // The ring follows the fill it has to stand out from: Surface::Dark for the green of a marked
    // month, Surface::Light for the pale mint of the others.
    chip->setStyleSheet(QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: 7px;"
                                       " padding: 8px 0; color: %1; background: %2; }"
                                       "QPushButton:focus { border-color: %3; }")
                            .arg(marked ? paletteCss(palette::white) : paletteCss(palette::green),
                                 marked ? paletteCss(palette::green) : paletteCss(palette::mint, 0.65),
                                 cssColour(focusRingColour(marked ? Surface::Dark : Surface::Light))));
}

// Rules with two conditions outrank those with one, so a checked tab with the keyboard focus takes
// the dark-surface ring, and a checked, disabled one keeps white text on a faded fill. The
// :checked rules need a checkable button, which the caller has to set up.
void styleTabSegment(QPushButton *tab)
{
    followKeyboardFocus(tab);
    // The ring around the checked, green tab takes the colour for green; a
    // sheet over the bar fades the tabs like every other control.
    tab->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: 7px 10px; }"
                                      "QPushButton:checked { color: %2; background: %1; }"
                                      "QPushButton[keyboardFocus=\"true\"] { border: 2px solid %4; }"
                                      "QPushButton[keyboardFocus=\"true\"]:checked { border: 2px solid %5; }"
                                      "QPushButton:disabled { color: %6; }"
                                      "QPushButton:checked:disabled { color: %2; background: %6; }")
                           .arg(paletteCss(palette::green), paletteCss(palette::white), paletteCss(palette::green, 0.35),
                                cssColour(focusRingColour(Surface::Light)), cssColour(focusRingColour(Surface::Dark)),
                                paletteCss(palette::green, disabledTextOpacity)));
}

void styleSegmentChip(QPushButton *chip)
{
    // The chosen look follows the button's checked state by itself, with no second call as
    // styleChoiceChip needs, provided the caller has made the chip checkable.
    chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid transparent;"
                                       " padding: 4px 10px; border-radius: 6px; }"
                                       "QPushButton:checked { background: %2; color: %3; }"
                                       "QPushButton:focus { border-color: %4; }")
                            .arg(paletteCss(palette::parchment), paletteCss(palette::green), paletteCss(palette::white),
                                 paletteCss(palette::gold)));
}

void styleGoldRingField(QLineEdit *field)
{
    // The border is 2 px wide in both states and only its colour changes, so the text does not
    // shift when the field gains the focus.
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid transparent; border-radius: 4px;"
                                        " background: transparent; padding: 2px; }"
                                        "QLineEdit:focus { border-color: %1; }")
                             .arg(paletteCss(palette::gold)));
}

