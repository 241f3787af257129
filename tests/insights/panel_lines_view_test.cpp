/*
 * Shows built panel lines in a real PanelLinesView and checks where the week timeline is drawn.
 * The helpers make a scrolling line with week cards or plain text inside; the view turns it into
 * widgets, which are found by object name. The timeline itself is painted and has no widget of its
 * own, so its test reads single pixels.
 */
#include "panel_lines_view.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

PanelLine weekCard(int id)
{
    PanelLine card;
    card.kind = PanelLine::Kind::WeekCard;
    card.marker = QString::number(id);
    card.name = QStringLiteral("week") + QString::number(id);
    card.children.push_back(rowLine(QStringLiteral("Week ") + QString::number(id), QStringLiteral("£1.00")));
    return card;
}

PanelLine scrollOf(std::vector<PanelLine> children)
{
    PanelLine scroll;
    scroll.kind = PanelLine::Kind::Scroll;
    scroll.size = 460;
    scroll.children = std::move(children);
    return scroll;
}

TEST(PanelLinesView, WeekCardsStandOnATimelineThroughTheirMarkers)
{
    PanelLinesView view;
    view.setLines({scrollOf({weekCard(1), weekCard(2)})});
    view.resize(500, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget *column = view.findChild<QWidget *>(QStringLiteral("weekTimeline"));
    ASSERT_NE(column, nullptr);
    QWidget *first = view.findChild<QWidget *>(QStringLiteral("week1"));
    QWidget *second = view.findChild<QWidget *>(QStringLiteral("week2"));
    ASSERT_TRUE(first && second);

    // The column is grabbed on its own, so unpainted pixels stay transparent and alpha tells the
    // line from empty space. Pixel and widget positions agree at a device pixel ratio of 1.
    const QImage image = column->grab().toImage();
    // Between the two cards, where no marker or card is drawn.
    const int gap = (first->geometry().bottom() + second->geometry().top()) / 2;
    EXPECT_GT(qAlpha(image.pixel(12, gap)), 0);
    // Further right in the same row nothing may be painted, which rules out a filled background
    // passing for the line.
    EXPECT_EQ(qAlpha(image.pixel(40, gap)), 0);
    // The line stops short of the column's end, under the last marker.
    EXPECT_EQ(qAlpha(image.pixel(12, image.height() - 3)), 0);
}

TEST(PanelLinesView, OtherScrollingListsHaveNoTimeline)
{
    PanelLinesView view;
    view.setLines({scrollOf({textLine(QStringLiteral("A line"))})});
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("weekTimeline")), nullptr);
}

} // namespace
