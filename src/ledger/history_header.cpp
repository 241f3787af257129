/*
 * Works out the nine headings of the history view for a month and paints them above the rows. The
 * texts and the spoken name are fixed at construction, so another month or order needs a new
 * header. Column widths are asked for at each paint, from the same function the rows use, which
 * keeps headings over their figures. Heading 0 is the supplier's, so money cell i shows heading i
 * + 1.
 */
#include "history_header.h"

#include "look_kit.h"
#include "bill_row.h"
#include "depth_surface.h"
#include "ledger_paint.h"
#include "ledger_sections.h"
#include "ledger_type.h"
#include "shell_look.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int headingHeight = 53;

} // namespace

// The order is a contract with paintEvent, which picks headings by position and also compares the
// titles "Due" and "Paid" when it chooses a tint.
std::vector<HistoryHeading> historyHeadings(QDate displayedMonth)
{
    const QLocale locale;
    const QDate previous = displayedMonth.addMonths(-1);
    const QDate next = displayedMonth.addMonths(1);
    return {
        {QStringLiteral("DAY / SUPPLIER"), QString()},
        {locale.monthName(previous.month(), QLocale::LongFormat), QStringLiteral("Paid")},
        {QStringLiteral("Due"), QStringLiteral("Planned")},
        {QStringLiteral("Paid"), QStringLiteral("Recorded")},
        {QStringLiteral("Left this\nmonth"), QStringLiteral("Plan less paid")},
        {locale.toString(displayedMonth.year()).remove(locale.groupSeparator()),
         QStringLiteral("Paid Jan\u2013") + locale.monthName(displayedMonth.month(), QLocale::ShortFormat)},
        {locale.monthName(next.month(), QLocale::LongFormat), QStringLiteral("Planned")},
        {QStringLiteral("Paid to date"), QStringLiteral("All recorded")},
        {QStringLiteral("Left to pay"), QStringLiteral("Overall \u00b7 as of today")},
    };
}

QStringList headingLines(const QString &text, const QFont &font, double width)
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    // Line breaks already in the text are kept, and each resulting line is then judged by itself.
    for (const QString &line : text.split(u'\n')) {
        if (metrics.horizontalAdvance(line) <= width || !line.contains(u' ')) {
            lines.append(line);
            continue;
        }
        qsizetype best = -1;
        double bestWidest = 0;
        for (qsizetype space = line.indexOf(u' '); space >= 0; space = line.indexOf(u' ', space + 1)) {
            const double widest = std::max(metrics.horizontalAdvance(line.left(space)),
                                           metrics.horizontalAdvance(line.mid(space + 1)));
            if (best < 0 || widest < bestWidest) {
                best = space;
                bestWidest = widest;
            }
        }
        // A space was found, since lines without one were kept whole above. The space itself is
        // dropped, and the halves are not broken again even if one is still too wide.
        lines.append(line.left(best));
        lines.append(line.mid(best + 1));
    }
    return lines;
}

QString orderCaption(const QString &sortMode)
{
    return sortMode == myOrder ? QStringLiteral("Drag to arrange") : QStringLiteral("In payment-date order");
}

HistoryHeader::HistoryHeader(QDate displayedMonth, const QString &sortMode, QWidget *parent)
    : QWidget(parent), m_headings(historyHeadings(displayedMonth)), m_orderCaption(orderCaption(sortMode))
{
    setObjectName(QStringLiteral("historyHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QStringList spoken;
    // A title's forced line break is read as a space, so one heading is spoken as "Left this month
    // Plan less paid".
    for (const HistoryHeading &heading : m_headings)
        spoken.append(QString(heading.title).replace(u'\n', u' ') + u' ' + heading.caption);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

QSize HistoryHeader::sizeHint() const
{
    return {600, headingHeight + 8};
}

void HistoryHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = qColor(palette::ink);
    // The band sits at the bottom of the widget; at the hinted height of 61 that leaves 8 free
    // above it.
    const QRectF band(0, height() - headingHeight, width() - 2, headingHeight);
    // Takes the full widget width, not the band's, because the rows pass their full width too and
    // a different value could choose other columns.
    const HistoryColumns history = historyColumns(width());
    const ColumnRects columns = columnsFromRight(band, history.widths, 8);

    // Supplier heading and the order caption.
    const QFont heading = LedgerType::heading();
    const double headingWidth = QFontMetricsF(heading).horizontalAdvance(m_headings[0].title);
    const QRectF supplier(8, band.top(), columns.left - 16, band.height());
    paintText(painter, supplier, m_headings[0].title, heading, ink, Qt::AlignLeft | Qt::AlignVCenter);
    paintText(painter, supplier.adjusted(headingWidth + 10, 1, 0, 0), m_orderCaption, uiFont(11), textColour(TextRole::Secondary),
              Qt::AlignLeft | Qt::AlignVCenter);

    // A heading's title over its caption, each broken onto a second line when
    // the column is too narrow for it; at most three lines fit the band, so a
    // caption then keeps one line.
    const auto lines = [&](const QRectF &box, const HistoryHeading &text, const QColor &titleColour,
                           const QColor &captionColour) {
        const double inner = box.width() - 4;
        const QStringList titles = headingLines(text.title, heading, inner);
        QStringList captions = headingLines(text.caption, LedgerType::caption(), inner);
        // Two title lines and one caption line take 32 + 2 + 13 = 47 of the band's 53. A second
        // caption line would make 60.
        if (titles.size() + captions.size() > 3)
            captions = QStringList{text.caption};
        constexpr double titleHeight = 16;
        constexpr double captionHeight = 13;
        constexpr double gap = 2;
        // Centres the whole stack: one title and one caption are 31 high, so drawing starts 15.5
        // above the middle.
        double y = box.center().y() - (titles.size() * titleHeight + gap + captions.size() * captionHeight) / 2;
        for (const QString &line : titles) {
            paintText(painter, QRectF(box.left() + 2, y, inner, titleHeight), line, heading, titleColour,
                      Qt::AlignCenter);
            y += titleHeight;
        }
        y += gap;
        for (const QString &line : captions) {
            paintText(painter, QRectF(box.left() + 2, y, inner, captionHeight), line, LedgerType::caption(),
                      captionColour, Qt::AlignCenter);
            y += captionHeight;
        }
    };
    const auto card = [&](const QRectF &box, const HistoryHeading &text, const QColor &fill, const QColor &colour) {
        paintDepthSurface(painter, box, fill, 9, 2);
        lines(box, text, colour, colour);
    };
    const auto current = [&](const QRectF &box, const HistoryHeading &text) {
        // Only "Due" and "Paid" are looked up by their own titles; the third column of the month
        // goes in as "other".
        const double opacity = monthColumnOpacity(text.title == QLatin1String("Due") || text.title == QLatin1String("Paid")
                                                      ? text.title
                                                      : QStringLiteral("other"));
        painter.fillRect(box, qColor(palette::green, opacity));
        // A thin line on the left edge parts the month's columns, which are flat fills and not
        // raised cards.
        painter.fillRect(QRectF(box.left(), box.top(), 1, box.height()), qColor(palette::ink, 0.18));
        lines(box, text, ink, textColour(TextRole::Secondary));
    };

    card(columns.cells[0], m_headings[1], qColor(palette::mist), ink);
    current(columns.cells[1], m_headings[2]);
    current(columns.cells[2], m_headings[3]);
    current(columns.cells[3], m_headings[4]);
    card(columns.cells[4], m_headings[5], qColor(palette::parchment), ink);
    card(columns.cells[5], m_headings[6], qColor(palette::mist), ink);
    if (history.paidToDate)
        card(columns.cells[6], m_headings[7], QColor(Qt::white), ink);

    // Taken from the end because its index varies: 7 when "Paid to date" is shown, 6 when it is
    // left out.
    const QRectF overall = columns.cells.back();
    painter.setPen(Qt::NoPen);
    painter.setBrush(qColor(palette::mint));
    painter.drawRoundedRect(overall, 9, 9);
    const QColor green = qColor(palette::green);
    lines(overall, m_headings[8], green, green);
}
