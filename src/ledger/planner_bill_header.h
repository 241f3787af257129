#pragma once

// The column headings above a month's bills: payment day and supplier on the
// left, then five fixed-width boxes for what is due, paid, left this month,
// left overall and the payment status. Rows below use the same widths.

#include <QColor>
#include <QString>
#include <QWidget>

struct BillHeading {
    QString title;
    QString caption;
    int width;
    QColor fill;
    QString help;
};

// The five headings, left to right.
const std::vector<BillHeading> &plannerBillHeadings();

class PlannerBillHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 53;

    explicit PlannerBillHeader(QWidget *parent = nullptr);
};
