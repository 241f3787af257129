/*
 * Checks the texts and measurements behind the ledger's history columns: the headings for a month,
 * how a heading breaks into lines, which columns fit a row width, the caption for the sort order
 * and how a bill's subtitle wraps. The functions under test take plain values and return plain
 * values, so no widget is shown. The line-breaking tests measure with the same uiFont() they pass
 * in, so expected breaks depend on that font's real widths.
 */
#include "history_header.h"

#include "bill_row.h"
#include "shell_look.h"

#include <QFontMetricsF>

#include <numeric>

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

// Month names wrap round the year: January is preceded by December and December followed by
// January. The year column's caption runs from Jan to the displayed month, so January reads Jan to
// Jan.
TEST_P(HistoryHeadings, NameTheMonthsAroundTheDisplayedOne)
{
    const std::vector<HistoryHeading> headings = historyHeadings(GetParam().month);
    // An ASSERT, because the checks below index up to heading 6 and would read past the end of a
    // shorter list.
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

struct LinesCase {
    const char *name;
    QString text;
    double width; // 0: the text's own width
    QStringList expected;
};

class HeadingLines : public testing::TestWithParam<LinesCase> {};

// A line without a space is a single word, which cannot be broken and may be wider than the
// column, as "September" is at 20. Only lines with a space are therefore held to the width.
TEST_P(HeadingLines, BreakOnlyWhatDoesNotFitAndEveryLineThenFits)
{
    const LinesCase &c = GetParam();
    const QFont font = uiFont(13, QFont::Medium);
    const QFontMetricsF metrics(font);
    // Using the text's own advance tests the exact limit: a text precisely as wide as its column
    // must stay on one line.
    const double width = c.width > 0 ? c.width : metrics.horizontalAdvance(c.text);
    const QStringList lines = headingLines(c.text, font, width);
    EXPECT_EQ(lines, c.expected);
    for (const QString &line : lines) {
        if (line.contains(u' ')) {
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ledger, HeadingLines,
    testing::Values(LinesCase{"FitsOnOneLine", QStringLiteral("Paid to date"), 0, {QStringLiteral("Paid to date")}},
                    LinesCase{"WrittenBreakKept", QStringLiteral("Left this\nmonth"), 200,
                              {QStringLiteral("Left this"), QStringLiteral("month")}},
                    // Broken where the longer half is shortest.
                    LinesCase{"TooWideBreaksNearTheMiddle", QStringLiteral("Overall \u00b7 as of today"), 90,
                              {QStringLiteral("Overall \u00b7"), QStringLiteral("as of today")}},
                    LinesCase{"OneWordStaysWhole", QStringLiteral("September"), 20, {QStringLiteral("September")}}),
    [](const auto &info) { return std::string(info.param.name); });

struct ColumnsCase {
    const char *name;
    double rowWidth;
    bool paidToDate;
};

class HistoryColumnSet : public testing::TestWithParam<ColumnsCase> {};

// What a row keeps for its day, icon, name and marks after its money cells,
// their gaps and its insets (the row's own geometry).
double nameCell(double rowWidth, const std::vector<int> &widths)
{
    // At 1174 wide with all eight columns the widths add up to 750 and the gaps to 64, so 1174 -
    // 750 - 64 - 7 leaves 353 for the name, above the 330 the test asks for. At 1142 the same sum
    // leaves 321, which is why that case loses a column.
    return rowWidth - std::accumulate(widths.begin(), widths.end(), 0.0) - 8.0 * double(widths.size()) - 7;
}

TEST_P(HistoryColumnSet, KeepRoomForATwentyCharacterSupplier)
{
    const ColumnsCase &c = GetParam();
    // The widths at full room. Index 6, the 105, is the "Paid to date" column that is dropped
    // first.
    const std::vector<int> full{85, 85, 85, 90, 100, 85, 105, 115};
    const HistoryColumns columns = historyColumns(c.rowWidth);
    EXPECT_EQ(columns.paidToDate, c.paidToDate);
    // The count must be settled before the loop below indexes the widths.
    ASSERT_EQ(columns.widths.size(), c.paidToDate ? 8u : 7u);
    if (c.paidToDate) {
        EXPECT_EQ(columns.widths, full);
    } else {
        // The other columns keep at least nine tenths of their width.
        std::vector<int> kept = full;
        // Without the dropped column the remaining seven line up index for index with the returned
        // widths. Each limit is cut to a whole number, so 85 may shrink to 76.
        kept.erase(kept.begin() + 6);
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_GE(columns.widths[i], int(kept[i] * 0.9)) << i;
    }
    // The narrowest case is left out because it cannot meet the limit: even at nine tenths the
    // seven columns and their gaps leave under 60 of its 700. At 1034 the seven full widths would
    // leave 326, so they must narrow a little to reach 330.
    if (c.rowWidth >= 1000) {
        EXPECT_GE(nameCell(c.rowWidth, columns.widths), 330);
    }
}

INSTANTIATE_TEST_SUITE_P(Ledger, HistoryColumnSet,
                         testing::Values(
                             // The planner's rows at the window's default size keep every column.
                             ColumnsCase{"DefaultWindow", 1174, true},
                             ColumnsCase{"WideWindow", 1600, true},
                             // At the minimum window size "Paid to date" gives the supplier its room.
                             ColumnsCase{"MinimumWindow", 1034, false},
                             ColumnsCase{"JustBelowFullRoom", 1142, false},
                             // Narrower than any window: the columns stop narrowing.
                             ColumnsCase{"NarrowerThanAnyWindow", 700, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The comparison is case-sensitive: "my order" gets the payment-date caption.
TEST(OrderCaption, InvitesDraggingOnlyUnderTheUsersOwnOrder)
{
    EXPECT_EQ(orderCaption(QStringLiteral("My order")), QStringLiteral("Drag to arrange"));
    EXPECT_EQ(orderCaption(QStringLiteral("Payment date")), QStringLiteral("In payment-date order"));
    EXPECT_EQ(orderCaption(QStringLiteral("my order")), QStringLiteral("In payment-date order"));
}

} // namespace

namespace {

struct SubtitleCase {
    const char *name;
    QString subtitle;
    double width;
    QStringList lines;
};

class SubtitleLines : public testing::TestWithParam<SubtitleCase> {};

// A break between two parts drops the separator and a break between words drops only a space, so
// both are stripped from the lines and from the subtitle before the texts are compared.
TEST_P(SubtitleLines, ShowTheWholeSubtitleOnAtMostTwoLines)
{
    const SubtitleCase &c = GetParam();
    const QFont font = uiFont(11);
    const QStringList lines = subtitleLines(c.subtitle, font, c.width);
    EXPECT_EQ(lines, c.lines);
    // A broken subtitle keeps every word, and its first line fits.
    EXPECT_EQ(lines.join(QStringLiteral(" \u00b7 ")).remove(QStringLiteral(" \u00b7 ")).remove(u' '),
              QString(c.subtitle).remove(QStringLiteral(" \u00b7 ")).remove(u' '));
    // A lone line may be too wide when it is one long word, so the width is checked only after a
    // break. The second line is not measured.
    if (lines.size() > 1) {
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(lines.first()), c.width);
    }
}

// With three parts at width 200 the break comes at the second separator, since the first two parts
// fit together. Where not even the first part fits, the break falls at the last space that does.
INSTANTIATE_TEST_SUITE_P(
    Ledger, SubtitleLines,
    testing::Values(SubtitleCase{"FitsOnOneLine", QStringLiteral("Bills account \u00b7 Direct Debit"), 400,
                                 {QStringLiteral("Bills account \u00b7 Direct Debit")}},
                    SubtitleCase{"BreaksAfterTheLastPartThatFits",
                                 QStringLiteral("Bills account \u00b7 Direct Debit \u00b7 Bills account switch pending"),
                                 200,
                                 {QStringLiteral("Bills account \u00b7 Direct Debit"),
                                  QStringLiteral("Bills account switch pending")}},
                    SubtitleCase{"BreaksAfterAWordWhenNoPartFits",
                                 QStringLiteral("Paid by the neighbour from her own savings account"), 150,
                                 {QStringLiteral("Paid by the neighbour from"),
                                  QStringLiteral("her own savings account")}},
                    SubtitleCase{"OneLongWordStaysOnOneLine", QStringLiteral("Supercalifragilisticexpialidocious"), 60,
                                 {QStringLiteral("Supercalifragilisticexpialidocious")}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
