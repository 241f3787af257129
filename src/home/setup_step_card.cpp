/*
 * Draws a whole setup card by hand from the values given at construction; the completion flag can
 * change later and swaps the symbol. The widget is taller than the card by shadowRoom, which
 * leaves space for the shadow below. paintEvent works from back to front: shadow, fill and border,
 * focus ring, badge, symbol, then the texts and arrow. Most positions derive from the inner
 * rectangle and the badge's box, so a change to the badge moves what follows.
 */
#include "setup_step_card.h"

#include "control_style.h"
#include "keyboard_focus.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
constexpr int padding = 17;
constexpr double radius = 17;
// The widest shadow layer reaches 4 + 3.5 = 7.5 pixels below the card, so it fits in this room; a
// larger offset or spread needs more.
constexpr int shadowRoom = 10;

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// At most two lines of wrapped text; a longer detail is cut after the second.
void drawTwoLines(QPainter &painter, const QRectF &area, const QFont &font, const QString &text)
{
    // The layout serves to find the line breaks; the text itself is painted with the painter's own
    // font, so the caller must set the same font there first. The area's height is not used.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    const QFontMetricsF metrics(font);
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the height is read, because setting it is what fills the
        // line with text.
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // The second line carries whatever is left, cut short with an ellipsis.
        const QString part = i == 1 ? metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight,
                                                         area.width())
                                    : text.mid(line.textStart(), line.textLength()).trimmed();
        painter.drawText(QPointF(area.left(), area.top() + line.y() + line.ascent()), part);
    }
}
} // namespace

QString setupStepAccessibleName(int number, const QString &title, const QString &detail)
{
    return QStringLiteral("Step ") + QString::number(number) + QStringLiteral(", ") + title + QStringLiteral(", ")
           + detail;
}

SetupStepCard::SetupStepCard(int number, const QString &title, const QString &detail, const QString &symbol,
                             const QColor &shade, bool complete, QWidget *parent)
    : QAbstractButton(parent), m_number(number), m_title(title), m_detail(detail), m_symbol(symbol), m_shade(shade),
      m_complete(complete)
{
    setObjectName(QStringLiteral("setupStepCard%1").arg(number));
    setAccessibleName(setupStepAccessibleName(number, title, detail));
    setFixedHeight(cardHeight + shadowRoom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SetupStepCard::setComplete(bool complete)
{
    m_complete = complete;
    update();
}

QString SetupStepCard::shownSymbol() const
{
    return m_complete ? QStringLiteral("checkmark.circle.fill") : m_symbol;
}

QSize SetupStepCard::sizeHint() const
{
    return {300, cardHeight + shadowRoom};
}

void SetupStepCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 pixel border, which is centred on the path, on whole pixels
    // and inside the widget.
    const QRectF card(0.5, 0.5, width() - 1, cardHeight - 1);
    const QColor green = qColor(palette::green);

    // A soft green shadow, 4 pixels down.
    painter.setPen(Qt::NoPen);
    // Seven faint layers, from 3.5 pixels larger than the card down to 0.5, lie on top of each
    // other. Their opacity adds up to about 0.09 where all overlap and fades towards the rim,
    // which imitates a blur.
    for (int i = 7; i >= 1; --i) {
        painter.setBrush(qColor(palette::green, 0.09 / 7));
        painter.drawRoundedRect(card.translated(0, 4).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), radius + i / 2.0,
                                radius + i / 2.0);
    }
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, withOpacity(m_shade, 0.2));
    // The gradient ends in a mostly transparent shade, so opaque white goes down first; without it
    // the shadow would show through the card.
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, radius, radius);
    painter.setBrush(fill);
    painter.setPen(QPen(withOpacity(m_shade, 0.55), 1));
    painter.drawRoundedRect(card, radius, radius);
    if (showsFocusRing(this))
        drawFocusRing(painter, card, radius);

    const QRectF inner = card.adjusted(padding, padding, -padding, -padding);
    // The badge.
    QFont badgeFont = uiFont(11, QFont::ExtraBold);
    badgeFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    const QString badge = QStringLiteral("STEP ") + QString::number(m_number);
    const QFontMetricsF badgeMetrics(badgeFont);
    // The extra 20 and 12 leave 10 pixels beside the text and 6 above and below it. A corner
    // radius of half the height then makes the box a capsule.
    const QRectF badgeBox(inner.left(), inner.top(), badgeMetrics.horizontalAdvance(badge) + 20,
                          badgeMetrics.height() + 12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(m_shade, 0.27));
    painter.drawRoundedRect(badgeBox, badgeBox.height() / 2, badgeBox.height() / 2);
    painter.setPen(green);
    painter.setFont(badgeFont);
    painter.drawText(badgeBox, Qt::AlignCenter, badge);

    const int symbolSide = 27;
    painter.drawPixmap(QPointF(inner.right() - symbolSide, badgeBox.center().y() - symbolSide / 2.0),
                       symbolPixmap(shownSymbol(), symbolSide, green, devicePixelRatioF()));

    // Title and detail, with the arrow on the right.
    const int arrowSide = 24;
    // The text gives up the arrow's width and an 8 pixel gap. At the hinted width of 300 the card
    // is 299 wide and its inside 265, which leaves 265 - 24 - 8 = 233 for the title and detail.
    const double top = badgeBox.bottom() + 12;
    const QRectF text(inner.left(), top, inner.width() - arrowSide - 8, inner.bottom() - top);
    const QFont titleFont = uiFont(20, QFont::Bold);
    const QFont detailFont = uiFont(12, QFont::Medium);
    const double titleHeight = QFontMetricsF(titleFont).height();
    painter.setFont(titleFont);
    painter.drawText(QRectF(text.left(), text.top(), text.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, text.width()));
    // Needed before drawTwoLines, which measures with the font it is given but paints with the
    // painter's.
    painter.setFont(detailFont);
    drawTwoLines(painter, QRectF(text.left(), text.top() + titleHeight + 4, text.width(), text.height()), detailFont,
                 m_detail);
    painter.drawPixmap(QPointF(inner.right() - arrowSide, text.center().y() - arrowSide / 2.0),
                       symbolPixmap(QStringLiteral("arrow.right.circle.fill"), arrowSide,
                                    qColor(palette::green, 0.75), devicePixelRatioF()));
}
