#include "history_header.h"

#include <gtest/gtest.h>

namespace {

struct HeadingCase {
    const char *name;
    QDate month;
    QString previous;
    QString year;
    QString yearCaption;
    QString next;
};

class HistoryHeadings : public testing::TestWithParam<HeadingCase> {};

TEST_P(HistoryHeadings, NameTheMonthsAroundTheDisplayedOne)
{
    const std::vector<HistoryHeading> headings = historyHeadings(GetParam().month);
    ASSERT_EQ(headings.size(), 9u);
    EXPECT_EQ(headings[1].title, GetParam().previous);
    EXPECT_EQ(headings[1].caption, QStringLiteral("Paid"));
    EXPECT_EQ(headings[5].title, GetParam().year);
    EXPECT_EQ(headings[5].caption, GetParam().yearCaption);
    EXPECT_EQ(headings[6].title, GetParam().next);
    EXPECT_EQ(headings[6].caption, QStringLiteral("Planned"));
    EXPECT_EQ(headings[4].title, QStringLiteral("Left this\nmonth"));
    EXPECT_EQ(headings[4].caption, QStringLiteral("Plan less paid"));
    for (const HistoryHeading &heading : headings)
        EXPECT_NE(heading.title, QStringLiteral("Payment status"));
}

INSTANTIATE_TEST_SUITE_P(Ledger, HistoryHeadings,
                         testing::Values(HeadingCase{"january", QDate(2026, 1, 1), "December", "2026",
                                                     QStringLiteral("Paid Jan\u2013Jan"), "February"},
                                         HeadingCase{"march", QDate(2026, 3, 1), "February", "2026",
                                                     QStringLiteral("Paid Jan\u2013Mar"), "April"},
                                         HeadingCase{"december", QDate(2026, 12, 1), "November", "2026",
                                                     QStringLiteral("Paid Jan\u2013Dec"), "January"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(OrderCaption, InvitesDraggingOnlyUnderTheUsersOwnOrder)
{
    EXPECT_EQ(orderCaption(QStringLiteral("My order")), QStringLiteral("Drag to arrange"));
    EXPECT_EQ(orderCaption(QStringLiteral("Payment date")), QStringLiteral("In payment-date order"));
    EXPECT_EQ(orderCaption(QStringLiteral("my order")), QStringLiteral("In payment-date order"));
}

} // namespace
