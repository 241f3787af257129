#pragma once

// One ledger row line: day tile, icon, name and subtitle, the money cells of
// the chosen column set and, in the everyday set, the payment-status chip.
// Painted in one piece; a button for the keyboard and screen readers, which
// toggles the row's details. Bill rows start drags and take dropped bills.

#include "records.h"
#include "row_marks.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QPoint>

#include <optional>
#include <utility>
#include <vector>

struct BillRowModel {
    PlanRow row;
    bool bill = true; // the OUTGOINGS section
    QString category; // the group's category, where a dropped bill goes
    bool detailed = false;
    bool expanded = false;
    std::optional<Pence> shortfall;
    bool nextDue = false;
    QString tileHelp;
    QString subtitle;
    bool quietSubtitle = false;
    QString statusWord;
    StatusChip chip;
    std::optional<Pence> previousPaid;
    std::optional<Pence> yearPaid;
    std::optional<Pence> nextPlanned;
    std::optional<Pence> paidToDate;
    std::optional<Pence> remaining;
    QString accessibleName;
    // The icon; chosen from the name when empty.
    QString symbol;
    // Help shown over the status chip and the overall "Left to pay" cell;
    // none when empty.
    QString chipHelp;
    QString remainingHelp;
};

class FigureRoll;
class FigureRolls;

class BillRow : public QAbstractButton
{
    Q_OBJECT

public:
    explicit BillRow(BillRowModel model, QWidget *parent = nullptr);

    const BillRowModel &model() const { return m_model; }
    qint64 billId() const { return m_model.row.id; }

    QSize sizeHint() const override;
    // The row's height at `width`: one line more when the subtitle needs two.
    int heightAt(int width) const;

    // The money cells of the row's column set, left to right, as column and
    // text ("To date" is listed even where the row is too narrow to show it).
    std::vector<std::pair<QString, QString>> figures() const;
    // Shows the row's money figures in `rolls`, so a figure an import
    // changed rolls when its feedback is released; the key of a figure is
    // `figureKey(bill id, column)`.
    void setFigureRolls(FigureRolls *rolls);
    static QString figureKey(qint64 id, const QString &column);

Q_SIGNALS:
    // The pointer moved far enough with the button held to start a drag.
    void dragRequested(qint64 id);
    // Text dropped on this bill row.
    void dropped(const QString &text, const QString &category, qint64 before);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Geometry;
    Geometry geometry() const;
    Geometry geometryFor(const QRectF &box) const;
    QStringList subtitleLinesFor(double rowWidth) const;
    QString cutNameHelp(double width) const;
    const FigureRoll *rollOf(const QString &column) const;

    BillRowModel m_model;
    QPointer<FigureRolls> m_rolls;
    QPoint m_pressAt;
    bool m_pressed = false;
};

// Column widths of the fixed cells of a row or totals line, left to right,
// after the flexible name cell.
std::vector<int> everydayRowWidths();
// The history set's money columns in a row `rowWidth` wide: all eight where
// the supplier column keeps room for a 20-character name beside its day,
// icon and marks; in a narrower row "Paid to date" is left out (each bill's
// details still show it) and the rest narrow a little if they must. The
// rows, their heading and the totals pass the same width.
struct HistoryColumns {
    std::vector<int> widths;
    bool paidToDate = true;
};
HistoryColumns historyColumns(double rowWidth);

// A bill's subtitle in the lines it is shown on in a name cell `width` wide:
// one line when it fits; else broken after the last " · " part (or word)
// that fits, the rest on a second line, so the end of it ("… switch
// pending") shows rather than being cut.
QStringList subtitleLines(const QString &subtitle, const QFont &font, double width);
