#include "ledger_total_row.h"

#include "look_kit.h"
#include "bill_row.h"
#include "ledger_paint.h"
#include "ledger_type.h"
#include "shell_look.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int cellHeight = 42;
constexpr int verticalPadding = 7;

struct Cell {
    QString caption;
    const TotalFigure *figure;
};

} // namespace

LedgerTotalRow::LedgerTotalRow(const QString &title, const LedgerTotals &totals, bool detailed, bool grand,
                               QWidget *parent)
    : QWidget(parent), m_title(title), m_totals(totals), m_detailed(detailed), m_grand(grand)
{
    setObjectName(QStringLiteral("ledgerTotal"));
    setProperty("title", title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QStringList spoken{title};
    spoken.append(QStringLiteral("due ") + totalText(totals.due));
    spoken.append(QStringLiteral("recorded ") + totalText(totals.recorded));
    spoken.append(QStringLiteral("still to pay ") + totalText(totals.stillToPay));
    spoken.append(QStringLiteral("instalments left ") + totalText(totals.instalmentsLeft));
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

QSize LedgerTotalRow::sizeHint() const
{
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
    std::vector<Cell> cells;
    if (m_detailed)
        cells.push_back({QStringLiteral("Last month"), &m_totals.lastMonth});
    cells.push_back({QStringLiteral("Due"), &m_totals.due});
    cells.push_back({QStringLiteral("Recorded"), &m_totals.recorded});
    cells.push_back({QStringLiteral("Still to pay"), &m_totals.stillToPay});
    if (m_detailed) {
        cells.push_back({QStringLiteral("This year"), &m_totals.thisYear});
        cells.push_back({QStringLiteral("Next month"), &m_totals.nextMonth});
        if (history.paidToDate)
            cells.push_back({QStringLiteral("To date"), &m_totals.toDate});
    }
    cells.push_back({QStringLiteral("Instalments left"), &m_totals.instalmentsLeft});

    const QRectF band(0, verticalPadding, width() - 2, cellHeight);
    const ColumnRects columns = columnsFromRight(band, m_detailed ? history.widths : everydayRowWidths(), 8);
    const QColor ink = qColor(palette::ink);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const QRectF cell = columns.cells[i];
        painter.fillRect(QRectF(cell.left(), cell.top() + 3, 1, cell.height() - 6), dividerColour());
        const QRectF inner = cell.adjusted(6, 0, -6, 0);
        paintText(painter, QRectF(inner.left(), inner.top() + 2, inner.width(), 14), cells[i].caption,
                  LedgerType::caption(), textColour(TextRole::Secondary), Qt::AlignRight | Qt::AlignVCenter);
        QFont figure = uiFont(15, QFont::Bold);
        const QString text = totalText(*cells[i].figure);
        const double natural = QFontMetricsF(figure).horizontalAdvance(text);
        // Shrinks to no less than three quarters of its size before eliding.
        if (natural > inner.width())
            figure.setPixelSize(std::max(int(15 * 0.75), int(15 * inner.width() / natural)));
        paintText(painter, QRectF(inner.left(), inner.top() + 19, inner.width(), 20), text, figure, ink,
                  Qt::AlignRight | Qt::AlignVCenter);
    }
    paintText(painter, QRectF(12, 0, columns.left - 8 - 12, height()), m_title, uiFont(13, QFont::Bold), ink,
              Qt::AlignLeft | Qt::AlignVCenter);
}

QWidget *spacedTotalRow(LedgerTotalRow *row, QWidget *parent)
{
    auto *wrap = new QWidget(parent);
    auto *layout = new QVBoxLayout(wrap);
    layout->setContentsMargins(0, row->grand() ? 5 : 2, 0, row->grand() ? 10 : 8);
    layout->addWidget(row);
    return wrap;
}
