#include "payment_date_chooser.h"

#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Light pixels: the picked row's text and tick on its dark green fill.
int whitePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) > 150)
                ++count;
    return count;
}

TEST(PaymentDateChooser, TickStandsAtTheTrailingEndOfThePickedRow)
{
    QList<QDate> options;
    for (int day = 1; day <= 10; ++day)
        options.append(QDate(2026, 3, day));
    PaymentDateChooser chooser(options);
    chooser.setDate(QDate(2026, 3, 1));
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    QTest::mouseClick(chooser.button(), Qt::LeftButton);
    ASSERT_TRUE(chooser.isListOpen());

    QListWidget *list = chooser.list();
    const QRect row = list->visualItemRect(list->item(0));
    ASSERT_FALSE(row.isEmpty());
    const QImage image = list->viewport()->grab().toImage();
    // The date's text fills the leading part; the tick alone sits in the
    // trailing 44 pixels.
    const QRect trailing(std::min(row.right(), image.width() - 1) - 44, row.top() + 4, 40, row.height() - 8);
    EXPECT_GT(whitePixels(image, trailing), 20);
    EXPECT_TRUE(list->item(1)->icon().isNull());
}

} // namespace
