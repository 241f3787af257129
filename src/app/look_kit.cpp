#include "look_kit.h"

#include "band_colours.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

QColor textColour(TextRole role)
{
    switch (role) {
    case TextRole::Primary:
        return qColor(palette::green);
    case TextRole::Body:
        return qColor(palette::ink);
    case TextRole::Secondary:
        // The quietest ink that still reads at 4.5 : 1 on every light surface.
        return qColor(palette::ink, 0.7);
    case TextRole::Positive:
        return QColor::fromRgbF(0.14, 0.47, 0.27);
    case TextRole::Warning:
        return qColor(palette::coral);
    case TextRole::Error:
        return qColor(palette::errorRed);
    case TextRole::OnBand:
        return bandToneColour(BandTone::Figure);
    case TextRole::OnBandSecondary:
        return bandToneColour(BandTone::Secondary);
    }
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
        return lightestBandBackground();
    }
    return Qt::white;
}

QList<SurfaceRole> surfacesFor(TextRole role)
{
    if (role == TextRole::OnBand || role == TextRole::OnBandSecondary)
        return {SurfaceRole::Band};
    return {SurfaceRole::Canvas, SurfaceRole::Card, SurfaceRole::Parchment, SurfaceRole::Mint};
}

QColor dividerColour()
{
    return qColor(palette::ink, 0.12);
}

QLabel *makeLabel(const QString &text, const QFont &font, const QColor &colour, const LabelLook &look,
                  QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(look.format);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(look.wrap);
    if (look.selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!look.name.isEmpty())
        label->setObjectName(look.name);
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
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColour(colour)));
}

void paintCard(QPainter &painter, const QRectF &box, const CardLook &card, bool pressed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, card.radius, card.radius);
    painter.fillPath(shape, pressed ? card.fill.darker(104) : card.fill);
    if (card.border) {
        // Qt centres a stroke on the path: inset by half the pen to keep the
        // border inside the edge.
        const double half = card.borderWidth / 2;
        const double radius = qMax(0.0, card.radius - half);
        QPainterPath inner;
        inner.addRoundedRect(box.adjusted(half, half, -half, -half), radius, radius);
        painter.strokePath(inner, QPen(*card.border, card.borderWidth));
    }
    painter.restore();
}

RoundedPanel::RoundedPanel(const QColor &fill, double radius, QWidget *parent)
    : QWidget(parent), m_card{fill, radius, std::nullopt, 1}
{
}

void RoundedPanel::setFill(const QColor &fill)
{
    m_card.fill = fill;
    update();
}

void RoundedPanel::setBorder(const QColor &colour, double width)
{
    m_card.border = colour;
    m_card.borderWidth = width;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCard(painter, rect(), m_card);
}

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

#include <QFrame>
#include <QScrollArea>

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
    widget->setStyleSheet(QStringLiteral("background: transparent;"));
}

void clearOwnBackground(QWidget *widget)
{
    widget->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(widget->objectName()));
}

void clearScrollBackground(QScrollArea *area)
{
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
}

QFrame *ruleLine(const QColor &colour, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColour(colour)));
    return line;
}

QWidget *filledRule(Qt::Orientation orientation, const QColor &colour, QWidget *parent)
{
    auto *line = new FilledRule(colour, parent);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

void setRoundedFill(QWidget *widget, const QColor &fill, int radius, const std::optional<QColor> &border)
{
    const QString edge = border ? QStringLiteral(" border: 1px solid %1;").arg(cssColour(*border)) : QString();
    widget->setStyleSheet(QStringLiteral("#%1 { background: %2;%3 border-radius: %4px; }")
                              .arg(widget->objectName(), cssColour(fill), edge)
                              .arg(radius));
}

void setPillLook(QLabel *label, TextRole role, const QColor &fill, int radius, QSize padding)
{
    const QString inside =
        padding.isNull() ? QString() : QStringLiteral(" padding: %1px %2px;").arg(padding.height()).arg(padding.width());
    label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;%4")
                             .arg(cssColour(textColour(role)), cssColour(fill))
                             .arg(radius)
                             .arg(inside));
}

// (end of surfaces and rules)

// ---------------------------------------------------------------------------
// Fields and buttons

// (end of fields and buttons)
