#pragma once

// One look for every view: the colour roles texts and surfaces take, the one
// label maker, and the one rounded card surface that panels and clickable
// cards are drawn as. A view names what a colour means (secondary text, a
// warning) rather than mixing a palette colour at an opacity of its own, so
// the same meaning looks the same everywhere and its contrast is checked once.

#include "shell_look.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPainter;

// What a text says, for its colour.
enum class TextRole {
    Primary,         // titles, figures and ordinary text on light surfaces
    Body,            // running text and record texts in ink
    Secondary,       // captions, explanations, column headings, footnotes
    Positive,        // paid, covered, money left over
    Warning,         // short, overdue, a negative figure
    Error,           // a failure the user has to act on
    OnBand,          // text on the dark header band and on green fills
    OnBandSecondary, // detail lines on the band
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
//
// Style sheets views still write, and why:
// - plan_review.cpp, the balance field: its look is a field's (borderless, a
//   gold border when focused), which the fields and buttons below cover; only
//   the rounded fill of its row is a surface.

class QFrame;
class QScrollArea;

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

// (end of surfaces and rules)

// ---------------------------------------------------------------------------
// Fields and buttons: the looks of text fields, lists and buttons drawn by
// the style sheet engine.

// (end of fields and buttons)
