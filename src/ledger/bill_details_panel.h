#pragma once

// The details under an expanded ledger row: supplier, payment plan and
// progress, the month's recorded figures and evidence, dates, documents,
// notes and the way into the entry editor.

#include "bill_details_lines.h"

#include <QWidget>

#include <functional>

class BillDetailsPanel : public QWidget
{
    Q_OBJECT

public:
    BillDetailsPanel(const BillDetailsLines &lines, QWidget *parent = nullptr);

Q_SIGNALS:
    void documentRequested(const QString &storedPath);
    void editRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
};
