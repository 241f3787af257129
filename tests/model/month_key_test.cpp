/*
 * Checks how year-month values are read from text, stepped, printed and turned into dates. One
 * table drives both MonthKey::parse and firstDayOfMonthKey, so the two readers are held to the
 * same idea of a well-formed key. Two plain tests then cover month arithmetic and month lengths on
 * fixed values, and no test depends on another.
 */
#include "month_key.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

struct MonthKeyTextCase {
    const char *name;
    QString text;
    // Nothing means that the text must be refused.
    std::optional<MonthKey> month;
};

class MonthKeyParseTest : public testing::TestWithParam<MonthKeyTextCase> {};

TEST_P(MonthKeyParseTest, ReadsOnlyAWholeMonthKey)
{
    const MonthKeyTextCase &c = GetParam();
    EXPECT_EQ(MonthKey::parse(c.text), c.month) << qPrintable(c.text);
    // QDate has no year 0, so "0000-01" must parse as a month and still give an invalid first day,
    // just as unreadable text does.
    const QDate first = firstDayOfMonthKey(c.text);
    if (c.month && c.month->year > 0)
        EXPECT_EQ(first, QDate(c.month->year, c.month->month, 1));
    else
        EXPECT_FALSE(first.isValid());
}

const MonthKeyTextCase monthKeyTextCases[] = {
    {"plain", QStringLiteral("2025-01"), MonthKey{2025, 1}},
    {"december", QStringLiteral("2025-12"), MonthKey{2025, 12}},
    // A month key names no day, so year 0 reads; it has no first day.
    {"yearZero", QStringLiteral("0000-01"), MonthKey{0, 1}},
    {"lastYear", QStringLiteral("9999-12"), MonthKey{9999, 12}},
    {"monthThirteen", QStringLiteral("2025-13"), std::nullopt},
    {"monthZero", QStringLiteral("2025-00"), std::nullopt},
    {"singleDigitMonth", QStringLiteral("2025-1"), std::nullopt},
    {"wholeDate", QStringLiteral("2025-01-01"), std::nullopt},
    {"trailingNewline", QStringLiteral("2025-01\n"), std::nullopt},
    {"leadingSpace", QStringLiteral(" 2025-01"), std::nullopt},
    {"slash", QStringLiteral("2025/01"), std::nullopt},
    {"arabicIndicDigits", QString::fromUtf16(u"\u0662\u0660\u0662\u0665-01"), std::nullopt},
    {"empty", QString(), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(MonthKeys, MonthKeyParseTest, testing::ValuesIn(monthKeyTextCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MonthKeyArithmetic, StepsWholeMonthsAcrossYearEnds)
{
    const MonthKey november{2025, 11};
    // Steps cross a year end both ways: 11 + 2 is month 13, which is January 2026, and 11 - 11 is
    // month 0, which is December 2024.
    EXPECT_EQ(november.plus(2), (MonthKey{2026, 1}));
    EXPECT_EQ(november.plus(-11), (MonthKey{2024, 12}));
    EXPECT_EQ(november.plus(14).index() - november.index(), 14);
    EXPECT_EQ(MonthKey::fromIndex(november.index()), november);
    EXPECT_LT(november, (MonthKey{2026, 1}));
    EXPECT_EQ(MonthKey::of(QDate(2025, 11, 30)), november);
    EXPECT_EQ(november.text(), QStringLiteral("2025-11"));
    // Years below 1000 are padded to four digits, the width that parse expects.
    EXPECT_EQ((MonthKey{999, 3}).text(), QStringLiteral("0999-03"));
}

TEST(MonthKeyArithmetic, KnowsEachMonthsLengthAndClampsDays)
{
    EXPECT_EQ((MonthKey{2024, 2}).lastDay(), QDate(2024, 2, 29));
    EXPECT_EQ((MonthKey{2025, 2}).lastDay(), QDate(2025, 2, 28));
    // 1900 divides by 100 but not by 400, so it is no leap year.
    EXPECT_EQ((MonthKey{1900, 2}).days(), 28);
    EXPECT_EQ((MonthKey{2025, 4}).clampedDay(31), QDate(2025, 4, 30));
    EXPECT_EQ((MonthKey{2025, 2}).clampedDay(29), QDate(2025, 2, 28));
    // Clamping also works at the low end: day 0 becomes day 1.
    EXPECT_EQ((MonthKey{2025, 1}).clampedDay(0), QDate(2025, 1, 1));
    EXPECT_EQ((MonthKey{2025, 12}).firstDay(), QDate(2025, 12, 1));
}

} // namespace
