/*
 * Paints the zone that invites the user to drop statements, either as a low strip or as a tall
 * panel, chosen at construction. The setters record whether an import runs, a drag is over the
 * zone or the focus ring shows, and ask for a repaint; paintEvent then picks the colours and hands
 * over to paintCompact or paintFull. The size methods add up the same paddings, gaps and fonts
 * that the painting uses, so a change to one side must be made on the other too.
 */
#include "statement_drop_label.h"

#include "busy_spinner.h"
#include "control_style.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
const QString compactDetail = QStringLiteral("Statements from one account · PDFs + your latest CSV");
const QString fullDetail = QStringLiteral("Bank statement PDFs or CSV files from one account");
const QString chooseLine = QStringLiteral("or click to choose files");

// Three lines of readable text (none under the minimum size) need 48 pixels.
constexpr int compactHeight = 48;
constexpr int compactIconWidth = 28;
constexpr int compactSpacing = 9;
constexpr int fullPadding = 30;
constexpr int fullSpacing = 14;
constexpr double minimumShrink = 0.85;

QFont underlined(QFont font)
{
    font.setUnderline(true);
    return font;
}

// One line of text that may shrink to 0.85 of its size, and never under the
// minimum text size, before it is cut short.
void drawFittedLine(QPainter &painter, const QRectF &line, QFont font, const QString &text)
{
    // The font must be sized in pixels: for one sized in points pixelSize() is -1, and a text too
    // wide would drop straight to the minimum size.
    QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    if (width > line.width() && width > 0) {
        // At 20 pixels, a text 200 wide in a line of 180 gets factor 0.9 and size 18. A text 400
        // wide stops at 0.85 and size 17, and is then cut with an ellipsis. Both hold while
        // minimumTextPixels is no larger than the result.
        const double factor = std::max(minimumShrink, line.width() / width);
        font.setPixelSize(std::max(minimumTextPixels, int(std::floor(font.pixelSize() * factor))));
        // Measured again because the ellipsis must be placed by the widths of the smaller font.
        metrics = QFontMetricsF(font);
    }
    painter.setFont(font);
    painter.drawText(line, Qt::AlignCenter, metrics.elidedText(text, Qt::ElideRight, line.width()));
}

// Shared by heightForWidth and paintFull, so that the height asked for and the height painted rest
// on the same fonts.
struct FullLines {
    QFont title = uiFont(25, QFont::Bold);
    QFont detail = uiFont(15);
    QFont choose = underlined(uiFont(14, QFont::DemiBold));
};
} // namespace

// A running import takes precedence: its activity text stays in place even while a drag is over
// the zone.
QString statementDropTitle(bool importing, const QString &activity, bool targeted)
{
    if (importing)
        return activity;
    return targeted ? QStringLiteral("Let go to start") : QStringLiteral("Drop your statements here");
}

QColor StatementDropLabel::restingFill()
{
    return qColor(palette::sand);
}

StatementDropLabel::StatementDropLabel(bool compact, QWidget *parent)
    : QWidget(parent), m_compact(compact), m_spin(this)
{
    setObjectName(QStringLiteral("statementDropLabel"));
    if (compact) {
        setFixedHeight(compactHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Layouts ask for heightForWidth only when the size policy carries this flag.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
}

// The activity is stored in either state, but the title uses it only while importing is true.
void StatementDropLabel::setImporting(bool importing, const QString &activity)
{
    m_importing = importing;
    m_activity = activity;
    m_spin.setRunning(importing);
    update();
}

void StatementDropLabel::setFocusRing(bool shown)
{
    m_focusRing = shown;
    update();
}

void StatementDropLabel::setTargeted(bool targeted)
{
    m_targeted = targeted;
    update();
}

int StatementDropLabel::ringRoom() const
{
    // In the header the capsule stands on the dark band, where a ring on its
    // own edge is lost against the band: the ring goes round it, in the ring
    // colour for dark surfaces, on room kept free for it.
    return m_compact ? int(focusRingWidth) + 1 : 0;
}

QColor StatementDropLabel::fill() const
{
    return m_targeted ? qColor(palette::mint) : restingFill();
}

QSize StatementDropLabel::sizeHint() const
{
    if (m_compact)
        return {360, compactHeight};
    return {560, heightForWidth(560)};
}

QSize StatementDropLabel::minimumSizeHint() const
{
    if (!m_compact)
        return QWidget::minimumSizeHint();
    // Room for the detail line whole: at the minimum text size it cannot
    // shrink, so the header's other controls give way to it first.
    const int detail = int(std::ceil(QFontMetricsF(uiFont(minimumTextPixels)).horizontalAdvance(compactDetail)));
    // Mirrors the space paintCompact uses: 10 pixels of padding on each side, 1 pixel plus
    // ringRoom() on each side of the box, the icon column and its gap, then the text, with 2
    // pixels to spare. With a ring room of 3 and a detail 250 wide this gives 20 + 2 + 6 + 28 + 9
    // + 250 + 2 = 317.
    return {2 * 10 + 2 + 2 * ringRoom() + compactIconWidth + compactSpacing + detail + 2, compactHeight};
}

// The width is ignored because no line wraps: a text too long is cut short, so the height depends
// on the fonts alone. The 38 is the icon's row, and four rows have three gaps between them.
int StatementDropLabel::heightForWidth(int) const
{
    if (m_compact)
        return compactHeight;
    const FullLines fonts;
    const int lines = 38 + QFontMetrics(fonts.title).height() + QFontMetrics(fonts.detail).height()
                      + QFontMetrics(fonts.choose).height();
    return 2 * fullPadding + lines + 3 * fullSpacing;
}

void StatementDropLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = m_compact ? 10 : 20;
    const double room = ringRoom();
    // The 1 pixel is half of the full form's 2 pixel pen, which straddles the box's edge and would
    // otherwise be clipped by the widget.
    const QRectF box = QRectF(rect()).adjusted(1 + room, 1 + room, -1 - room, -1 - room);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawRoundedRect(box, radius, radius);

    // Qt counts dashes in pen widths, so the pattern is divided by the width.
    const double penWidth = m_compact ? 1.2 : 2.0;
    QPen border(qColor(palette::green, 0.4), penWidth);
    border.setDashPattern(m_compact ? QList<qreal>{5 / 1.2, 3 / 1.2} : QList<qreal>{8 / 2.0, 5 / 2.0});
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, radius, radius);
    // The ring follows the widget's whole rectangle, which lies 1 + room outside the box. Adding
    // the same amount to the radius keeps the corners parallel: 20 becomes 21 in the full form.
    if (m_focusRing)
        drawFocusRing(painter, QRectF(rect()), radius + 1 + room, m_compact ? Surface::Dark : Surface::Light);

    // The text is drawn in the painter's current pen, so ink has to replace the border's pen
    // before either form is painted.
    painter.setPen(qColor(palette::ink));
    if (m_compact)
        paintCompact(painter, box);
    else
        paintFull(painter, box);
}

void StatementDropLabel::paintIcon(QPainter &painter, const QRectF &area, int side)
{
    const QRectF icon(area.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
    if (m_importing) {
        paintSpinner(painter, icon, qColor(palette::ink), m_spin.angle());
        return;
    }
    painter.drawPixmap(icon.topLeft(), symbolPixmap(QStringLiteral("tray.and.arrow.down.fill"), side,
                                                    qColor(palette::ink), devicePixelRatioF()));
}

void StatementDropLabel::paintCompact(QPainter &painter, const QRectF &box)
{
    const QRectF inner = box.adjusted(10, 0, -10, 0);
    // The icon column keeps its width whichever size is drawn, so the text does not shift when the
    // spinner replaces the tray.
    paintIcon(painter, QRectF(inner.left(), inner.top(), compactIconWidth, inner.height()), m_importing ? 16 : 22);
    const QRectF column(inner.left() + compactIconWidth + compactSpacing, inner.top(),
                        inner.width() - compactIconWidth - compactSpacing, inner.height());
    const QFont titleFont = uiFont(13, QFont::Bold);
    const QFont detailFont = uiFont(minimumTextPixels);
    const QFont chooseFont = underlined(uiFont(minimumTextPixels, QFont::DemiBold));
    // The three lines sit tight together (font line heights include some
    // leading), centred in the zone's height.
    const double heights[3] = {QFontMetricsF(titleFont).height() - 1, QFontMetricsF(detailFont).height() - 1,
                               QFontMetricsF(chooseFont).height() - 1};
    const double total = heights[0] + heights[1] + heights[2];
    // Half the spare height goes above the lines. If they are taller than the column this turns
    // negative, and they spill over evenly at top and bottom.
    double y = column.top() + (column.height() - total) / 2;
    drawFittedLine(painter, QRectF(column.left(), y, column.width(), heights[0]), titleFont, title());
    y += heights[0];
    drawFittedLine(painter, QRectF(column.left(), y, column.width(), heights[1]), detailFont, compactDetail);
    y += heights[1];
    drawFittedLine(painter, QRectF(column.left(), y, column.width(), heights[2]), chooseFont, chooseLine);
}

void StatementDropLabel::paintFull(QPainter &painter, const QRectF &box)
{
    const FullLines fonts;
    const QRectF inner = box.adjusted(fullPadding, fullPadding, -fullPadding, -fullPadding);
    const double heights[3] = {QFontMetricsF(fonts.title).height(), QFontMetricsF(fonts.detail).height(),
                               QFontMetricsF(fonts.choose).height()};
    // The same sum as in heightForWidth; height granted beyond it is split evenly above and below.
    const double total = 38 + heights[0] + heights[1] + heights[2] + 3 * fullSpacing;
    double y = inner.top() + (inner.height() - total) / 2;
    // The row stays 38 high during an import, with the 30 pixel spinner centred in it and 4 pixels
    // free above and below, so the title does not jump.
    paintIcon(painter, QRectF(inner.left(), y, inner.width(), 38), m_importing ? 30 : 38);
    y += 38 + fullSpacing;
    // Moves y down by reference after each line, so the calls must run from top to bottom. Unlike
    // the compact form, a long text is cut at full size without shrinking first.
    const auto line = [&](const QFont &font, const QString &text, double height) {
        painter.setFont(font);
        painter.drawText(QRectF(inner.left(), y, inner.width(), height), Qt::AlignCenter,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, inner.width()));
        y += height + fullSpacing;
    };
    line(fonts.title, title(), heights[0]);
    line(fonts.detail, fullDetail, heights[1]);
    line(fonts.choose, chooseLine, heights[2]);
}
