#pragma once

// One totals line of the ledger, a category subtotal or a section total:
// the title, then the column totals under the rows' columns.

#include "ledger_totals.h"

#include <QWidget>

class LedgerTotalRow : public QWidget
{
    Q_OBJECT

public:
    LedgerTotalRow(const QString &title, const LedgerTotals &totals, bool detailed, bool grand,
                   QWidget *parent = nullptr);

    QString title() const { return m_title; }
    const LedgerTotals &totals() const { return m_totals; }
    bool grand() const { return m_grand; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    LedgerTotals m_totals;
    bool m_detailed;
    bool m_grand;
};

// The line in the room the ledger leaves around it: 2 above and 8 below a
// category subtotal, 5 and 10 around a section total.
QWidget *spacedTotalRow(LedgerTotalRow *row, QWidget *parent = nullptr);
