#pragma once

// One look for every view: the colour roles texts and surfaces take, the one
// label maker, and the one rounded card surface that panels and clickable
// cards are drawn as. A view names what a colour means (secondary text, a
// warning) rather than mixing a palette colour at an opacity of its own, so
// the same meaning looks the same everywhere and its contrast is checked once.
// Views write no style sheets of their own: the kit's functions below give
// fields, buttons, cleared backgrounds, rules and rounded fills their looks,
// and the one style sheet a view still writes is listed, with its reason,
// under "Fields and buttons".

#include "shell_look.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

// What a text says, for its colour.
enum class TextRole {
    Primary,         // titles, figures and ordinary text on light surfaces
    PrimaryQuiet,    // a quieter line in the primary green: the welcome card's privacy note
    Body,            // running text and record texts in ink
    Secondary,       // captions, explanations, column headings, footnotes
    Positive,        // paid, covered, money left over
    Warning,         // short, overdue, a negative figure
    Error,           // a failure the user has to act on
    OnBand,          // text on the dark header band and on green fills
    OnBandSecondary, // detail lines on the band
    OnBandNote,      // footnotes on the band, a step brighter than its detail lines
};

QColor textColour(TextRole role);

// What a text or card stands on.
enum class SurfaceRole {
    Canvas,    // the page behind everything
    Card,      // white cards and sheets
    Parchment, // quiet fills: strips, pale buttons
    Mint,      // selected and hovered rows
    Band,      // the header band at its lightest, with a tile card over it
};

QColor surfaceColour(SurfaceRole role);

// The surfaces a text role is drawn on, so its contrast can be checked on
// each: light roles on the four light surfaces, band roles on the band.
QList<SurfaceRole> surfacesFor(TextRole role);

// The fine lines between rows and around cards.
QColor dividerColour();

// How a label shows its text. Texts are plain unless markup is asked for: a
// record's name is shown as typed, never read as markup.
struct LabelLook {
    bool wrap = false;
    bool selectable = true;
    Qt::TextFormat format = Qt::PlainText;
    QString name; // object name, when tests or focus keys need one
};

// The one label maker. The colour goes through a style sheet rather than the
// palette: inside a styled ancestor (a button with a style sheet) a palette
// colour is not honoured. An invalid colour leaves the label to inherit its
// parent's text colour.
QLabel *makeLabel(const QString &text, const QFont &font, const QColor &colour, const LabelLook &look = {},
                  QWidget *parent = nullptr);
QLabel *makeLabel(const QString &text, const QFont &font, TextRole role, const LabelLook &look = {},
                  QWidget *parent = nullptr);

// Recolours a label made by makeLabel.
void setLabelColour(QLabel *label, const QColor &colour);

// A rounded card: a fill and an optional border inside its edge.
struct CardLook {
    QColor fill;
    double radius = 12;
    std::optional<QColor> border;
    double borderWidth = 1;
};

// Paints `card` filling `box`; a pressed card darkens its fill a little.
void paintCard(QPainter &painter, const QRectF &box, const CardLook &card, bool pressed = false);

// A container drawn as a card: the home screen's cards, banners and strips.
class RoundedPanel : public QWidget
{
    Q_OBJECT

public:
    RoundedPanel(const QColor &fill, double radius, QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setBorder(const QColor &colour, double width = 1);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CardLook m_card;
};

// `content` on a white card with `margin` all round.
QWidget *whiteCard(QWidget *content, int margin, double radius);

// ---------------------------------------------------------------------------
// Surfaces and rules: backgrounds a view clears, fine lines between rows, and
// rounded fills of frames that lay out children.

// Lets what lies beneath show through `widget` and everything inside it.
void clearBackground(QWidget *widget);

// Lets what lies beneath show through `widget` alone, matched by its object
// name, so what it holds keeps its own look.
void clearOwnBackground(QWidget *widget);

// Lets the page show through a scroll area: its frame, its viewport, the
// widget it scrolls and the tracks of its scroll bars.
void clearScrollBackground(QScrollArea *area);

// A fine horizontal line between rows, drawn as a frame's line in `colour`.
QFrame *ruleLine(const QColor &colour, QWidget *parent);

// A line one pixel thick filled with `colour`, painted so that a translucent
// colour keeps its exact opacity; a vertical one is given its height by the
// caller.
QWidget *filledRule(Qt::Orientation orientation, const QColor &colour, QWidget *parent);

// Gives the widget named by its object name a rounded fill, and a border one
// pixel wide when `border` is given. What it holds keeps its own look. A plain
// QWidget also needs Qt::WA_StyledBackground to draw it.
void setRoundedFill(QWidget *widget, const QColor &fill, int radius, const std::optional<QColor> &border = {});

// A label drawn as a pill: its text in `role` on a rounded `fill`, with
// `padding` inside its edge (width at the sides, height above and below).
void setPillLook(QLabel *label, TextRole role, const QColor &fill, int radius, QSize padding = {});

// ---------------------------------------------------------------------------
// Fields and buttons: the looks of text fields, lists and buttons drawn by
// the style sheet engine. Each function sets the widget's whole style sheet
// unless it says it adds to it.
//
// Style sheets views still write, and why:
// - PeriodNavigator's year picker, `combobox-popup: 0`: it makes the combo
//   box open a scrolling list under itself instead of a menu over the page,
//   a behaviour the style sheet engine alone switches, not a look.

// A white text field with a fine green border and green text; the border
// doubles while it has the focus, the padding giving way so the text stays put.
void styleWhiteField(QLineEdit *field);

// A white text area for notes: ink text, a faint border, green while focused.
void styleWhiteTextArea(QPlainTextEdit *area);

// A white box with a fine green border, for a field and the sign beside it.
// The box's style sheet names it by its object name, so its children keep
// their own looks.
void styleWhiteFieldBox(QFrame *box);

// A field edited in place inside a row: green text and no chrome until it has
// the focus, then a green ring with `radius`; `whiteWhenFocused` fills it
// white meanwhile.
void styleInPlaceField(QLineEdit *field, int radius, bool whiteWhenFocused);

// A field with nothing drawn around it, in ink, for a box that draws its frame.
void styleBareField(QLineEdit *field);

// The editor's field box: a pale fill with a green border, doubled and full
// green while the field inside has the focus. Named by its object name, as
// styleWhiteFieldBox.
void stylePaleFieldBox(QFrame *box, bool focused);

// A drop-down button and its list drawn as the same pale field: green text,
// the picked row white on green, a gold ring on focus.
void stylePaleFieldButton(QPushButton *button);
void stylePaleFieldList(QListWidget *list, int rowHeight);

// A text button with no chrome: `colour` text, left aligned, a gold ring
// with the focus, faded when disabled.
void styleTextButton(QPushButton *button, const QColor &colour);

// A section's header that opens and closes it: green text, a gold ring with
// the focus.
void styleDisclosureHeader(QToolButton *header);

// Adds a gold focus ring to a button's own look, with `radius` corners when
// given, else the button's own.
void addGoldFocusRing(QPushButton *button, std::optional<int> radius = std::nullopt);

// Adds padding that overrides a button's own.
void setButtonPadding(QAbstractButton *button, int vertical, int horizontal);

// A button holding a row of labels, with no chrome of its own and a gold
// focus ring with `ringRadius` corners.
void styleBareRowButton(QPushButton *button, int ringRadius);

// A row button that opens a record: left aligned, mint under the pointer, a
// green ring with the focus.
void styleHoverRowButton(QPushButton *button);

// A quiet ring button over a fill of its own: transparent, with a focus ring
// of `radius` corners shown to the keyboard.
void styleRingButton(QPushButton *button, int radius);

// A card-sized button on a green gradient, with the dark surfaces' focus ring.
void styleGradientCardButton(QPushButton *button);

// A parchment button in green, for the quiet actions of a list; a focus ring
// shown to the keyboard.
void styleParchmentButton(QPushButton *button);

// A chip of a choice grid: white on green when chosen, green on a pale fill
// with a faint border when not; a gold ring with the focus.
void styleChoiceChip(QPushButton *chip, bool chosen);

// A month of the month chooser: white on green when marked, green on mint when
// not; the focus ring of the fill it is drawn on.
void styleMonthChip(QPushButton *chip, bool marked);

// A checkable tab of a bar of joined tabs: green on white with a fine
// outline, white on green when checked; a focus ring shown to the keyboard.
void styleTabSegment(QPushButton *tab);

// A checkable chip of a row of views: green on parchment, white on green when
// checked; a gold ring with the focus.
void styleSegmentChip(QPushButton *chip);

// A field on a row that draws its own fill: nothing around it until it has
// the focus, then a gold border.
void styleGoldRingField(QLineEdit *field);

