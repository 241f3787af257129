#include "event_waits.h"
#include "payment_date_chooser.h"

#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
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

TEST(PaymentDateChooser, OpenListScrollsIntoViewInsideTheForm)
{
    // A chooser near the bottom of a scrolling form: opening its list used to
    // leave all but the first rows below the sheet's edge.
    QList<QDate> options;
    for (int day = 1; day <= 20; ++day)
        options.append(QDate(2026, 3, day));
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->addSpacing(380);
    auto *chooser = new PaymentDateChooser(options);
    column->addWidget(chooser);
    column->addStretch();
    scroll.setWidget(form);
    scroll.resize(320, 420);
    scroll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroll));
    QTest::mouseClick(chooser->button(), Qt::LeftButton);
    ASSERT_TRUE(chooser->isListOpen());

    QListWidget *list = chooser->list();
    const QRect viewport = scroll.viewport()->rect();
    const auto listShown = [&] {
        const QRect shown(list->mapTo(scroll.viewport(), QPoint(0, 0)), list->size());
        return viewport.contains(shown);
    };
    EXPECT_TRUE(waitUntil(listShown));
    EXPECT_GT(scroll.verticalScrollBar()->value(), 0);
}

} // namespace
