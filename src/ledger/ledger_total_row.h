#pragma once

// One totals line of the ledger, a category subtotal or a section total:
// the title, then the column totals under the rows' columns.

#include "ledger_totals.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class FigureRoll;
class FigureRolls;

class LedgerTotalRow : public QWidget
{
    Q_OBJECT

public:
    // With `rolls`, the row's figures roll after an import that changed
    // them; a figure's key is `figureKey(title, caption)`.
    LedgerTotalRow(const QString &title, const LedgerTotals &totals, bool detailed, bool grand,
                   FigureRolls *rolls = nullptr, QWidget *parent = nullptr);

    static QString figureKey(const QString &title, const QString &caption);

    QString title() const { return m_title; }
    const LedgerTotals &totals() const { return m_totals; }
    bool grand() const { return m_grand; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Cell {
        QString caption;
        const TotalFigure *figure;
    };
    // The row's cells, left to right ("To date" included in the history
    // set even where the row is too narrow to show it).
    std::vector<Cell> cells() const;
    const FigureRoll *rollOf(const QString &caption) const;

    QString m_title;
    LedgerTotals m_totals;
    bool m_detailed;
    bool m_grand;
    QPointer<FigureRolls> m_rolls;
};

// The line in the room the ledger leaves around it: 2 above and 8 below a
// category subtotal, 5 and 10 around a section total.
QWidget *spacedTotalRow(LedgerTotalRow *row, QWidget *parent = nullptr);
