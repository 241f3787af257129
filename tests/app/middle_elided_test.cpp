/*
 * Checks that middleElided() returns a name whole with an empty tooltip when it fits, and
 * otherwise cuts it around one ellipsis and puts the full name in the tooltip. Each case supplies
 * a text and a width, and the test measures the result with the same font that it passes in.
 */
#include "middle_elided.h"

#include "qt_print.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

const QString longName = QStringLiteral("2026-03-14_Octopus-Energy_annual-statement_and_tariff-change_notes.pdf");

// One row of the table; the name becomes the test's suffix, so it must be unique and made of
// letters and digits.
struct Case {
    const char *name;
    QString text;
    int width; // 0: the text's own width
    bool cut;
};

class MiddleElision : public testing::TestWithParam<Case> {};

TEST_P(MiddleElision, KeepsBothEndsAndPutsTheWholeNameInTheTooltip)
{
    const Case &c = GetParam();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    const QFontMetrics metrics(font);
    // A width of 0 becomes the text's exact advance, the tightest width at which nothing may be
    // cut.
    const int width = c.width > 0 ? c.width : metrics.horizontalAdvance(c.text);
    const MiddleElided result = middleElided(c.text, font, width);
    EXPECT_LE(metrics.horizontalAdvance(result.shown), width);
    if (!c.cut) {
        EXPECT_EQ(result.shown, c.text);
        EXPECT_TRUE(result.toolTip.isEmpty());
        return;
    }
    EXPECT_EQ(result.toolTip, c.text);
    EXPECT_TRUE(result.shown.contains(QChar(0x2026))) << result.shown.toStdString();
    // The source names hold no ellipsis, so this finds the inserted one. For a shown text
    // "2026…pdf" the mark is 4: "2026" must start the name and "pdf" must end it.
    const qsizetype mark = result.shown.indexOf(QChar(0x2026));
    EXPECT_GT(mark, 0) << "the start is kept";
    EXPECT_LT(mark, result.shown.size() - 1) << "the end is kept";
    EXPECT_TRUE(c.text.startsWith(result.shown.left(mark)));
    EXPECT_TRUE(c.text.endsWith(result.shown.mid(mark + 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, MiddleElision,
    testing::Values(Case{"ShortNameShowsWhole", QStringLiteral("March.pdf"), 300, false},
                    // A button sized by the name's advance shows it whole.
                    Case{"MidLengthNameAtItsOwnWidthShowsWhole", QStringLiteral("March-statement.pdf"), 0, false},
                    Case{"NameExactlyItsWidthShowsWhole", longName, 0, false},
                    // The longest document name kept, in an editor row.
                    Case{"LongNameInARowIsCutInTheMiddle", longName, 380, true},
                    Case{"LongNameInAPillIsCutInTheMiddle", longName, 160, true}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
