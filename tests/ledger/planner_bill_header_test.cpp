/*
 * Lays out the bill header at a fixed size and measures its headings, which must keep their set
 * widths, share one height and end on one bottom line.
 */
#include "planner_bill_header.h"
#include "qt_print.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(PlannerBillHeaderView, HeadingsKeepTheirWidthsAndHeightInANarrowRow)
{
    PlannerBillHeader header;
    header.resize(700, 60);
    // Geometry is settled only once the widget is shown and its pending events have run, so both
    // steps come before measuring.
    header.show();
    QApplication::processEvents();
    // These add up to 565 of the 700 pixels, leaving 135 for the supplier heading and any spacing.
    const int expected[] = {100, 100, 110, 115, 140};
    int bottom = -1;
    for (int i = 0; i < 5; ++i) {
        const QWidget *box = header.findChild<QWidget *>(QStringLiteral("billHeading%1").arg(i));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->size(), QSize(expected[i], 53)) << i;
        if (bottom >= 0) {
            EXPECT_EQ(box->geometry().bottom(), bottom) << "common bottom line";
        }
        bottom = box->geometry().bottom();
    }
    const QWidget *supplier = header.findChild<QWidget *>(QStringLiteral("supplierHeading"));
    EXPECT_EQ(supplier->height(), 53);
    EXPECT_EQ(supplier->geometry().bottom(), bottom);
    EXPECT_EQ(plannerBillHeadings()[2].title, QStringLiteral("Left this\nmonth"));
}

} // namespace
