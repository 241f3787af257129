/*
 * Paints one ledger row as a single button and handles its tooltips, keys, drags and drops. The
 * model given to the constructor decides what is shown, and geometryFor turns it into rectangles
 * that painting, tooltips and the row's height share. The row has an everyday set of columns that
 * ends in a status chip and a detailed set with history figures. The cells are filled in sequence,
 * so the order of drawing in paintEvent must match the order of the widths. A drag or a drop is
 * reported by signal; the row changes no order itself.
 */
#include "bill_row.h"

#include "look_kit.h"
#include "bill_move.h"
#include "depth_surface.h"
#include "import_figure.h"
#include "control_style.h"
#include "keyboard_focus.h"
#include "ledger_paint.h"
#include "ledger_type.h"
#include "money.h"
#include "shell_look.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr int spacing = 8;
constexpr int everydayHeight = 44;
constexpr int historyHeight = 50;
// The second line of a long subtitle.
constexpr int subtitleLineHeight = 17;
const QColor brown = qColor(palette::brown);
const QColor amberText = qColor(palette::amberInk);
const QColor amberFill = qColor(palette::amber);

QColor chipText(StatusGroup group)
{
    switch (group) {
    case StatusGroup::Shortfall:
        return qColor(palette::coral);
    case StatusGroup::Settled:
        return qColor(palette::green);
    case StatusGroup::Waiting:
        return qColor(palette::ink);
    case StatusGroup::Other:
        break;
    }
    return brown;
}

// Each fill pairs with the text colour chipText gives for the same group. A new group needs a case
// in both, or it falls back to brown on gold.
QColor chipFill(StatusGroup group)
{
    switch (group) {
    case StatusGroup::Shortfall:
        return qColor(palette::coral, 0.1);
    case StatusGroup::Settled:
        return qColor(palette::mint, 0.65);
    case StatusGroup::Waiting:
        return qColor(palette::mist, 0.6);
    case StatusGroup::Other:
        break;
    }
    return qColor(palette::gold, 0.18);
}

} // namespace

// In the order paintEvent fills them: Due, Paid, Left to pay, Left overall and the status chip.
std::vector<int> everydayRowWidths()
{
    return {100, 100, 110, 115, 140};
}

// Chooses the widths of the detailed columns so that the name keeps its room: first the paid to
// date column is given up, then the remaining cells shrink together, down to nine tenths. Below
// that the name cell itself gets narrower.
HistoryColumns historyColumns(double rowWidth)
{
    // Last month, the month's three figures, the year, next month, paid to
    // date and the overall amount left.
    static const std::vector<int> full{85, 85, 85, 90, 100, 85, 105, 115};
    // An index into the list above; it has to move with that column when the order changes.
    constexpr std::size_t paidToDate = 6;
    // The day tile, icon, a 20-character name, the warning and the open mark.
    constexpr double supplierRoom = 330;
    // Narrower than this the figures no longer fit their cells.
    constexpr double narrowestShare = 0.9;
    // The name cell is what the row keeps after the cells, the gaps between
    // and before them, the band's right inset and the name's left inset.
    const auto nameRoom = [rowWidth](const std::vector<int> &widths) {
        return rowWidth - std::accumulate(widths.begin(), widths.end(), 0.0) - spacing * double(widths.size()) - 2 - 5;
    };
    // The eight cells take 750, their gaps 64 and the insets 7, which is 821 together. With 330
    // for the name, all columns are shown from a row width of 1151.
    if (nameRoom(full) >= supplierRoom)
        return {full, true};
    std::vector<int> kept = full;
    kept.erase(kept.begin() + std::ptrdiff_t(paidToDate));
    const double keptSum = std::accumulate(kept.begin(), kept.end(), 0.0);
    // The seven kept cells take 645, with 63 for gaps and insets. A row 1000 wide leaves 292 for
    // the name, 38 too few, so the share is 607 / 645, about 0.94. From a width of 1038 the share
    // stays at 1.
    const double share = std::clamp((keptSum + nameRoom(kept) - supplierRoom) / keptSum, narrowestShare, 1.0);
    for (int &width : kept)
        width = int(std::floor(width * share));
    return {kept, false};
}

// The places of the row's parts in widget coordinates. The warning and toPlan rectangles stay
// empty when the model has no use for them, so their readers test the model first.
struct BillRow::Geometry {
    QRectF line;
    std::vector<QRectF> cells;
    QRectF nameCell;
    QRectF tile;
    QRectF icon;
    QRectF warning;
    QRectF toPlan;
    QRectF indicator;
    QRectF text;
};

BillRow::BillRow(BillRowModel model, QWidget *parent) : QAbstractButton(parent), m_model(std::move(model))
{
    setObjectName(QStringLiteral("billRow"));
    setProperty("billId", m_model.row.id);
    // The ledger is drawn afresh after every change: the record's id finds
    // its row again.
    setFocusKey(this, QStringLiteral("billRow/") + QString::number(m_model.row.id));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_model.accessibleName);
    // The layout may widen the row but not change its height, which resizeEvent sets from the
    // width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAcceptDrops(m_model.bill);
}

// Pairs each column's name with its money text, for announcing the figures to the rolls. The names
// are also part of the roll keys, so they must be spelled as in paintEvent. "To date" is listed
// for every detailed row, even when the row is too narrow to draw that cell.
std::vector<std::pair<QString, QString>> BillRow::figures() const
{
    const PlanRow &row = m_model.row;
    std::vector<std::pair<QString, QString>> figures;
    if (m_model.detailed)
        figures.emplace_back(QStringLiteral("Last month"), currency(m_model.previousPaid));
    figures.emplace_back(QStringLiteral("Due"), currency(row.planned));
    figures.emplace_back(QStringLiteral("Paid"), currency(row.paid));
    figures.emplace_back(QStringLiteral("Left to pay"), currency(row.left));
    if (m_model.detailed) {
        figures.emplace_back(QStringLiteral("This year"), currency(m_model.yearPaid));
        figures.emplace_back(QStringLiteral("Next month"), currency(m_model.nextPlanned));
        figures.emplace_back(QStringLiteral("To date"), currency(m_model.paidToDate));
    }
    figures.emplace_back(QStringLiteral("Left overall"), currency(m_model.remaining));
    return figures;
}

// Gives "42/Due" for bill 42. With an empty column it gives the prefix "42/", whose slash keeps
// row 4 from answering to the keys of row 42.
QString BillRow::figureKey(qint64 id, const QString &column)
{
    return QString::number(id) + u'/' + column;
}

void BillRow::setFigureRolls(FigureRolls *rolls)
{
    m_rolls = rolls;
    if (!rolls)
        return;
    // The figures are announced before the connection is made, so changes signalled during these
    // calls do not reach this row.
    for (const auto &[column, text] : figures())
        rolls->show(figureKey(m_model.row.id, column), text);
    const QString prefix = figureKey(m_model.row.id, QString());
    connect(rolls, &FigureRolls::changed, this, [this, prefix](const QString &key) {
        if (key.startsWith(prefix))
            update();
    });
}

const FigureRoll *BillRow::rollOf(const QString &column) const
{
    return m_rolls ? m_rolls->find(figureKey(m_model.row.id, column)) : nullptr;
}

// Splits a subtitle into at most two lines. Only the first is sure to fit: the rest may still be
// too wide, and a text with no usable break comes back whole on one line. cutNameHelp finds both
// cases by measuring again.
QStringList subtitleLines(const QString &subtitle, const QFont &font, double width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(subtitle) <= width)
        return {subtitle};
    // Break after a whole " · " part where one fits, else after a word.
    for (const QString &separator : {QStringLiteral(" \u00b7 "), QStringLiteral(" ")}) {
        qsizetype cut = subtitle.lastIndexOf(separator);
        // The search runs from the right, so the first break that fits gives the longest first
        // line. A separator at the very start is passed over, as it would leave that line empty.
        while (cut > 0) {
            if (metrics.horizontalAdvance(subtitle.left(cut)) <= width) {
                const QString rest = subtitle.mid(cut + separator.size()).trimmed();
                return {subtitle.left(cut), rest};
            }
            // cut is at least 1 here, so the start index cannot become negative, which lastIndexOf
            // would count from the end of the text.
            cut = subtitle.lastIndexOf(separator, cut - 1);
        }
    }
    return {subtitle};
}

QSize BillRow::sizeHint() const
{
    return {600, heightAt(width())};
}

void BillRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The height follows the width (a subtitle may need a second line); a
    // fixed height is what the ledger's column layouts honour.
    const int needed = heightAt(width());
    // The minimum is tested too, because a row can happen to have the right height without it
    // being fixed yet. Setting the height brings another resize event, which finds both values
    // right and stops there.
    if (needed != height() || minimumHeight() != needed)
        setFixedHeight(needed);
}

int BillRow::heightAt(int width) const
{
    const int base = m_model.detailed ? historyHeight : everydayHeight;
    // A subtitle too long for the name cell takes a second line.
    return base + (subtitleLinesFor(width).size() > 1 ? subtitleLineHeight : 0);
}

// The plain height will do for this layout, since the text's width depends only on the row's
// width. That lets heightAt ask for the lines before the height is known. Rows that are not bills
// have no subtitle and keep the plain height.
QStringList BillRow::subtitleLinesFor(double rowWidth) const
{
    if (!m_model.bill)
        return {};
    const Geometry g = geometryFor(QRectF(0, 0, rowWidth, m_model.detailed ? historyHeight : everydayHeight));
    return subtitleLines(m_model.subtitle, uiFont(11), g.text.width());
}

QString BillRow::cutNameHelp(double width) const
{
    // The name and its subtitle whole, when either is cut in the row.
    const bool nameCut = QFontMetricsF(uiFont(14, QFont::Medium)).horizontalAdvance(m_model.row.name) > width;
    // The subtitle is broken as it is when painted, so one that fits on two lines does not count
    // as cut.
    const QStringList subtitle = subtitleLines(m_model.subtitle, uiFont(11), width);
    const QFontMetricsF small(uiFont(11));
    const bool subtitleCut = m_model.bill
        && std::any_of(subtitle.begin(), subtitle.end(),
                       [&](const QString &line) { return small.horizontalAdvance(line) > width; });
    if (!nameCut && !subtitleCut)
        return QString();
    return m_model.bill ? m_model.row.name + u'\n' + m_model.subtitle : m_model.row.name;
}

BillRow::Geometry BillRow::geometry() const
{
    return geometryFor(rect());
}

// Lays the row out from both ends. The money cells take the right side, the tile and icon the left
// of the name cell, and the marks are set from the name cell's right edge inwards. The text gets
// what is left between them.
BillRow::Geometry BillRow::geometryFor(const QRectF &box) const
{
    Geometry g;
    g.line = box.adjusted(0, 2, 0, -2);
    // The 2 taken off here, and the 5 and the spacing taken off the name cell below, are the same
    // amounts historyColumns counts; a change here must be made there as well.
    const QRectF cellsBand(g.line.left(), g.line.center().y() - 20, g.line.width() - 2, 40);
    const ColumnRects columns = columnsFromRight(
        cellsBand, m_model.detailed ? historyColumns(box.width()).widths : everydayRowWidths(), spacing);
    g.cells = columns.cells;
    g.nameCell = QRectF(g.line.left() + 5, g.line.top(), columns.left - spacing - g.line.left() - 5, g.line.height());
    const double middle = g.line.center().y();
    g.tile = QRectF(g.nameCell.left() + 2, middle - 15.5, 61, 31);
    g.icon = QRectF(g.tile.right() + 7, middle - 13.5, 27, 27);
    // This edge moves left past each mark that is shown, so absent marks leave their room to the
    // text.
    double right = g.nameCell.right() - 4;
    g.indicator = QRectF(right - 14, middle - 7, 14, 14);
    right = g.indicator.left() - 7;
    if (!m_model.row.planned) {
        const double width = QFontMetricsF(uiFont(11, QFont::Bold)).horizontalAdvance(QStringLiteral("TO PLAN")) + 10;
        g.toPlan = QRectF(right - width, middle - 9, width, 18);
        right = g.toPlan.left() - 7;
    }
    if (m_model.shortfall) {
        g.warning = QRectF(right - 14, middle - 7, 14, 14);
        right = g.warning.left() - 7;
    }
    // A name cell 330 wide gives the text 199, or 178 when the warning is shown. On a very narrow
    // row the marks can pass the icon, and the lower limit keeps the width from turning negative.
    g.text = QRectF(g.icon.right() + 7, g.line.top(), std::max(0.0, right - 2 - g.icon.right() - 7), g.line.height());
    return g;
}

void BillRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry();
    const double ratio = devicePixelRatioF();
    const QColor ink = qColor(palette::ink);
    const bool atRisk = m_model.shortfall.has_value();
    const PlanRow &row = m_model.row;

    paintBillRowSurface(painter, g.line);
    if (isDown())
        painter.fillRect(g.line.adjusted(1, 1, -1, -1), qColor(palette::green, 0.04));

    // Day tile.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_model.nextDue ? amberFill : qColor(palette::parchment));
    painter.drawRoundedRect(g.tile, 6, 6);
    const std::optional<int> day = firstDay(row);
    const QColor tileText = m_model.nextDue ? amberText : ink;
    // A row that is next due says so even without a day; other rows get a second line only when
    // the day is missing. With no second line the day is centred in the whole tile.
    const QString second = m_model.nextDue ? QStringLiteral("NEXT DUE") : (day ? QString() : QStringLiteral("Not set"));
    const QRectF dayBox = second.isEmpty() ? g.tile : QRectF(g.tile.left(), g.tile.top() + 1, g.tile.width(), 17);
    paintText(painter, dayBox, day ? QString::number(*day) : QStringLiteral("\u2014"), uiFont(16, QFont::Medium),
              tileText, Qt::AlignCenter);
    if (!second.isEmpty()) {
        paintText(painter, QRectF(g.tile.left(), g.tile.top() + 17, g.tile.width(), 13), second,
                  uiFont(11, m_model.nextDue ? QFont::Medium : QFont::Normal), tileText, Qt::AlignCenter);
    }

    // Icon tile.
    const QString symbol = m_model.symbol.isEmpty() ? billSymbol(row.name) : m_model.symbol;
    const QColor accent = qColor(symbolAccent(symbol));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(accent.red(), accent.green(), accent.blue(), 26));
    painter.drawRoundedRect(g.icon, 8, 8);
    paintSymbol(painter, symbol, g.icon.center(), 15, accent, ratio);

    // Name, subtitle and, in the history set, the status word.
    const QStringList subtitle = subtitleLines(m_model.bill ? m_model.subtitle : QString(), uiFont(11), g.text.width());
    QStringList lines{row.name};
    if (m_model.bill)
        lines.append(subtitle);
    if (m_model.detailed)
        lines.append(m_model.statusWord);
    const double nameHeight = 18;
    const double smallHeight = 14;
    const double block = nameHeight + (lines.size() - 1) * (smallHeight + 1);
    double y = g.text.center().y() - block / 2;
    paintText(painter, QRectF(g.text.left(), y, g.text.width(), nameHeight), row.name, uiFont(14, QFont::Medium),
              atRisk ? qColor(palette::coral) : ink, Qt::AlignLeft | Qt::AlignVCenter);
    y += nameHeight + 1;
    if (m_model.bill) {
        for (const QString &line : subtitle) {
            paintText(painter, QRectF(g.text.left(), y, g.text.width(), smallHeight), line, uiFont(11),
                      m_model.quietSubtitle ? textColour(TextRole::Secondary) : brown, Qt::AlignLeft | Qt::AlignVCenter);
            y += smallHeight + 1;
        }
    }
    if (m_model.detailed) {
        paintText(painter, QRectF(g.text.left(), y, g.text.width(), smallHeight), m_model.statusWord, uiFont(11),
                  textColour(TextRole::Secondary), Qt::AlignLeft | Qt::AlignVCenter);
    }

    if (atRisk)
        paintSymbol(painter, QStringLiteral("exclamationmark.triangle.fill"), g.warning.center(), 13,
                    qColor(palette::coral), ratio);
    if (!row.planned) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(qColor(palette::peach));
        painter.drawRoundedRect(g.toPlan, 9, 9);
        paintText(painter, g.toPlan, QStringLiteral("TO PLAN"), uiFont(11, QFont::Bold), qColor(palette::coral),
                  Qt::AlignCenter);
    }
    paintSymbol(painter, m_model.expanded ? QStringLiteral("minus.circle.fill") : QStringLiteral("plus.circle"),
                g.indicator.center(), 14, qColor(palette::ink, 0.5), ratio);

    // Money cells.
    std::size_t cell = 0;
    const auto value = [&](const QString &text, const QColor &fill, const QString &column) {
        paintValueCell(painter, g.cells[cell++], text, fill, rollOf(column));
    };
    const auto month = [&](const QString &text, const QString &column, bool risk) {
        paintMonthCell(painter, g.cells[cell++], text, column, risk, rollOf(column));
    };
    if (m_model.detailed)
        value(currency(m_model.previousPaid), qColor(palette::mist, 0.45), QStringLiteral("Last month"));
    month(currency(row.planned), QStringLiteral("Due"), atRisk);
    month(currency(row.paid), QStringLiteral("Paid"), atRisk);
    month(currency(row.left), QStringLiteral("Left to pay"), atRisk);
    if (m_model.detailed) {
        value(currency(m_model.yearPaid), qColor(palette::parchment, 0.7), QStringLiteral("This year"));
        value(currency(m_model.nextPlanned), qColor(palette::mist, 0.45), QStringLiteral("Next month"));
        // This asks with the same width as geometryFor, so the figure is drawn exactly when a cell
        // was laid out for it.
        if (historyColumns(width()).paidToDate)
            value(currency(m_model.paidToDate), QColor(Qt::transparent), QStringLiteral("To date"));
    }
    value(currency(m_model.remaining), qColor(palette::mint), QStringLiteral("Left overall"));

    if (!m_model.detailed) {
        // Four figures have been drawn by now, so this is the fifth and last of the everyday
        // cells.
        const QRectF chip = g.cells[cell];
        painter.setPen(Qt::NoPen);
        painter.setBrush(chipFill(m_model.chip.group));
        painter.drawRoundedRect(chip, 6, 6);
        QRectF textBox = chip.adjusted(5, 0, -5, 0);
        if (m_model.chip.tick) {
            const QFont tickFont = uiFont(11, QFont::Medium);
            // The 21 is the tick's 16 and a gap of 5. In a chip 140 wide the text box has 130,
            // which leaves at most 109 for the text; tick and text are then centred as one group.
            const double textWidth =
                std::min(QFontMetricsF(tickFont).horizontalAdvance(m_model.chip.text), textBox.width() - 21);
            const double start = chip.center().x() - (16 + 5 + textWidth) / 2;
            paintSymbol(painter, QStringLiteral("checkmark"), QPointF(start + 8, chip.center().y()), 16,
                        qColor(palette::tickGreen), ratio);
            textBox = QRectF(start + 21, chip.top(), textWidth + 1, chip.height());
        }
        paintText(painter, textBox, m_model.chip.text, uiFont(11, QFont::Medium), chipText(m_model.chip.group),
                  Qt::AlignCenter | Qt::TextWordWrap);
    }

    if (showsFocusRing(this))
        drawFocusRing(painter, QRectF(rect()), 8);
}

bool BillRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Geometry g = geometry();
        QString text;
        // The first part under the pointer gives the text. The warning's area is widened by 3 on
        // each side, which makes the small mark easier to hit. The help for the amount left
        // overall belongs to the last cell of a detailed row, but to the last but one of an
        // everyday row, where the chip comes last.
        if (g.tile.contains(help->pos()))
            text = m_model.tileHelp;
        else if (m_model.shortfall && g.warning.adjusted(-3, -3, 3, 3).contains(help->pos()))
            text = shortfallHelp(*m_model.shortfall);
        else if (g.text.contains(help->pos()))
            text = cutNameHelp(g.text.width());
        else if (!m_model.detailed && g.cells.back().contains(help->pos()))
            text = m_model.chipHelp;
        else if (g.cells[g.cells.size() - (m_model.detailed ? 1 : 2)].contains(help->pos()))
            text = m_model.remainingHelp;
        // An empty text also takes away a tip still showing from the part pointed at before.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QAbstractButton::event(event);
}

void BillRow::keyPressEvent(QKeyEvent *event)
{
    // Home and End reach the first and the last row of the ledger, as in a
    // list.
    const bool home = event->key() == Qt::Key_Home;
    if ((home || event->key() == Qt::Key_End) && event->modifiers() == Qt::NoModifier && parentWidget()) {
        // The rows come in the order their parent holds them, so first and last match the screen
        // only when they were added from top to bottom.
        QList<BillRow *> rows = parentWidget()->findChildren<BillRow *>(Qt::FindDirectChildrenOnly);
        // Hidden and disabled rows cannot take the focus, so the keys pass over them.
        rows.removeIf([](const BillRow *row) { return !row->isVisible() || !row->isEnabled(); });
        if (!rows.isEmpty()) {
            BillRow *target = home ? rows.first() : rows.last();
            target->setFocus(Qt::OtherFocusReason);
            scrollIntoView(target);
        }
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void BillRow::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position().toPoint();
    // Only a press of the left button can become a drag.
    m_pressed = event->button() == Qt::LeftButton;
    QAbstractButton::mousePressEvent(event);
}

void BillRow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Clearing the flag before the signal means one press asks for at most one drag, however
        // far the pointer moves on.
        m_pressed = false;
        // The row is let up first, so it does not look pressed while the drag runs. The base
        // handler is skipped for this move, as it would press the button again under the pointer.
        setDown(false);
        // The signal is sent for rows that are not bills as well; telling them apart is left to
        // the receiver.
        Q_EMIT dragRequested(m_model.row.id);
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void BillRow::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a dragged bill is taken; text from other programs is refused here.
    if (m_model.bill && carriesBillPayload(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BillRow::dragMoveEvent(QDragMoveEvent *event)
{
    // Moves are judged by the same test as the entry, so the answer cannot change while the
    // pointer is over the row.
    if (m_model.bill && carriesBillPayload(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BillRow::dropEvent(QDropEvent *event)
{
    if (!m_model.bill || !carriesBillPayload(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The dragged text goes out as it came, with this row's category and id. These match what
    // movedBillOrder takes: the id to place the bill before, and the category to fall back on.
    Q_EMIT dropped(event->mimeData()->text(), m_model.category, m_model.row.id);
}
