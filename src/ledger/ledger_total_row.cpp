/*
 * Paints one totals line: a tinted band with two green rules, the title at the left and captioned
 * figures in columns counted from the right. The constructor registers each figure's text with the
 * given rolls and repaints when one of the row's own keys changes. Painting then looks the roll up
 * under the same key. Both take their figures from cells(), so captions and keys agree.
 */
#include "ledger_total_row.h"

#include "look_kit.h"
#include "import_figure.h"
#include "bill_row.h"
#include "ledger_paint.h"
#include "ledger_type.h"
#include "shell_look.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int cellHeight = 42;
constexpr int verticalPadding = 7;

} // namespace

LedgerTotalRow::LedgerTotalRow(const QString &title, const LedgerTotals &totals, bool detailed, bool grand,
                               FigureRolls *rolls, QWidget *parent)
    : QWidget(parent), m_title(title), m_totals(totals), m_detailed(detailed), m_grand(grand), m_rolls(rolls)
{
    setObjectName(QStringLiteral("ledgerTotal"));
    setProperty("title", title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The figures are painted rather than held in labels, so a screen reader depends on this name.
    // It carries the same four figures whether or not the row is detailed.
    QStringList spoken{title};
    spoken.append(QStringLiteral("due ") + totalText(totals.due));
    spoken.append(QStringLiteral("recorded ") + totalText(totals.recorded));
    spoken.append(QStringLiteral("still to pay ") + totalText(totals.stillToPay));
    spoken.append(QStringLiteral("instalments left ") + totalText(totals.instalmentsLeft));
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    if (rolls) {
        // Registers each cell, including a "To date" that a narrow row later leaves unpainted.
        for (const Cell &cell : cells())
            rolls->show(figureKey(title, cell.caption), totalText(*cell.figure));
        // An empty caption leaves the part that this row's keys share: "total/Household/" matches
        // "total/Household/Due" but not "total/Transport/Due".
        const QString prefix = figureKey(title, QString());
        // Passing this as the context ends the connection when the row is destroyed, so the rolls
        // may outlive it.
        connect(rolls, &FigureRolls::changed, this, [this, prefix](const QString &key) {
            if (key.startsWith(prefix))
                update();
        });
    }
}

QString LedgerTotalRow::figureKey(const QString &title, const QString &caption)
{
    return QStringLiteral("total/") + title + u'/' + caption;
}

// Each cell points into m_totals, so the list must not outlive the row. The order matters because
// paintEvent() pairs cells with columns by index: four cells in the everyday set, eight in the
// detailed one.
std::vector<LedgerTotalRow::Cell> LedgerTotalRow::cells() const
{
    std::vector<Cell> cells;
    if (m_detailed)
        cells.push_back({QStringLiteral("Last month"), &m_totals.lastMonth});
    cells.push_back({QStringLiteral("Due"), &m_totals.due});
    cells.push_back({QStringLiteral("Recorded"), &m_totals.recorded});
    cells.push_back({QStringLiteral("Still to pay"), &m_totals.stillToPay});
    if (m_detailed) {
        cells.push_back({QStringLiteral("This year"), &m_totals.thisYear});
        cells.push_back({QStringLiteral("Next month"), &m_totals.nextMonth});
        cells.push_back({QStringLiteral("To date"), &m_totals.toDate});
    }
    cells.push_back({QStringLiteral("Instalments left"), &m_totals.instalmentsLeft});
    return cells;
}

const FigureRoll *LedgerTotalRow::rollOf(const QString &caption) const
{
    // m_rolls is a QPointer and reads null once the rolls are destroyed; the figure is then
    // painted without a roll.
    return m_rolls ? m_rolls->find(figureKey(m_title, caption)) : nullptr;
}

QSize LedgerTotalRow::sizeHint() const
{
    // 42 for the cells plus 7 above and below gives a height of 56, which the fixed vertical
    // policy holds. The width is a mere preference, as the row expands sideways.
    return {600, cellHeight + 2 * verticalPadding};
}

void LedgerTotalRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), qColor(palette::green, m_grand ? 0.09 : 0.035));
    painter.fillRect(QRectF(0, 0, width(), 1), qColor(palette::green, 0.45));
    painter.fillRect(QRectF(0, 3, width(), 1), qColor(palette::green, 0.45));

    const HistoryColumns history = historyColumns(width());
    std::vector<Cell> cells = this->cells();
    // The loop below uses one index for cells and columns. If "To date" stayed while its column is
    // gone, it would take the place of "Instalments left".
    if (m_detailed && !history.paidToDate)
        std::erase_if(cells, [](const Cell &cell) { return cell.caption == QLatin1String("To date"); });

    const QRectF band(0, verticalPadding, width() - 2, cellHeight);
    const ColumnRects columns = columnsFromRight(band, m_detailed ? history.widths : everydayRowWidths(), 8);
    const QColor ink = qColor(palette::ink);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const QRectF cell = columns.cells[i];
        painter.fillRect(QRectF(cell.left(), cell.top() + 3, 1, cell.height() - 6), dividerColour());
        const QRectF inner = cell.adjusted(6, 0, -6, 0);
        paintText(painter, QRectF(inner.left(), inner.top() + 2, inner.width(), 14), cells[i].caption,
                  LedgerType::caption(), textColour(TextRole::Secondary), Qt::AlignRight | Qt::AlignVCenter);
        // Shrinks to 11 px, three quarters of its size, before it is cut.
        paintFigure(painter, QRectF(inner.left(), inner.top() + 19, inner.width(), 20), totalText(*cells[i].figure),
                    uiFont(15, QFont::Bold), ink, Qt::AlignRight | Qt::AlignVCenter, rollOf(cells[i].caption));
    }
    // The title starts at 12 and stops 8 short of the leftmost column, hence the width of
    // columns.left - 20.
    paintText(painter, QRectF(12, 0, columns.left - 8 - 12, height()), m_title, uiFont(13, QFont::Bold), ink,
              Qt::AlignLeft | Qt::AlignVCenter);
}

QWidget *spacedTotalRow(LedgerTotalRow *row, QWidget *parent)
{
    // The room around the line belongs to a wrapper, so the row's own height and tint are
    // unaffected. Adding the row to the layout makes wrap its parent, and deleting wrap deletes
    // the row.
    auto *wrap = new QWidget(parent);
    auto *layout = new QVBoxLayout(wrap);
    layout->setContentsMargins(0, row->grand() ? 5 : 2, 0, row->grand() ? 10 : 8);
    layout->addWidget(row);
    return wrap;
}
