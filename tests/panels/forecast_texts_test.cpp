/*
 * Checks the text and axis helpers around a forecast: reading a typed extra amount into pence, the
 * range choices, the captions and warnings drawn from a reply, and the labels of the money axis.
 * Two tables drive parameterised tests, while the caption tests build small Forecast values by
 * hand, so no store is needed.
 */
#include "forecast_texts.h"

#include "qt_print.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

Forecast forecastWith(std::vector<Point> points, QStringList warnings = {},
                      std::optional<QString> shortfall = std::nullopt)
{
    Forecast forecast;
    forecast.points = std::move(points);
    forecast.warnings = std::move(warnings);
    forecast.shortfall = std::move(shortfall);
    return forecast;
}

struct ExtraCase {
    const char *name;
    bool experiment;
    QString typed;
    // Compared only when error is empty; a row with an error text leaves it at 0.
    Pence pence;
    QString error;
};

void PrintTo(const ExtraCase &c, std::ostream *out) { *out << c.name; }

class ExtraSpending : public testing::TestWithParam<ExtraCase> {};

TEST_P(ExtraSpending, ReadsTheTypedAmountOnlyWhileTheExperimentIsOn)
{
    const ExtraCase &c = GetParam();
    const std::variant<Pence, AppError> extra = extraPence(c.experiment, c.typed);
    if (c.error.isEmpty()) {
        // ASSERT leaves the test here on the wrong alternative, since std::get would otherwise
        // throw.
        ASSERT_TRUE(std::holds_alternative<Pence>(extra));
        EXPECT_EQ(std::get<Pence>(extra), c.pence);
    } else {
        ASSERT_TRUE(std::holds_alternative<AppError>(extra));
        EXPECT_EQ(std::get<AppError>(extra).message(), c.error);
    }
}

// The first row and threeDecimals type the same 12.345: with the experiment off it counts as 0 and
// raises no error, with it on it is refused. Accepted text becomes pence, so £1,250.50 gives
// 125050.
const ExtraCase extraCases[] = {
    {"offIgnoresTheField", false, "12.345", 0, ""},
    {"onAndBlank", true, "   ", 0, ""},
    {"groupedWithPoundSign", true, "£1,250.50", 125050, ""},
    {"negativeKeepsItsSign", true, "-20", -2000, ""},
    {"threeDecimals", true, "12.345", 0, "Enter pounds with up to two decimal places."},
    {"tooLarge", true, "20000000000", 0, "That amount is too large."},
};
INSTANTIATE_TEST_SUITE_P(Forecast, ExtraSpending, testing::ValuesIn(extraCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ForecastTexts, RangesAreThirtyNinetyAndAYear)
{
    QStringList texts;
    std::vector<int> days;
    for (const RangeChoice &choice : forecastRanges()) {
        texts << choice.text;
        days.push_back(choice.days);
    }
    EXPECT_EQ(texts, (QStringList{"30 days", "90 days", "A year"}));
    EXPECT_EQ(days, (std::vector<int>{30, 90, 365}));
}

TEST(ForecastTexts, CaptionsFollowTheReply)
{
    const QDate today(2026, 11, 25);
    // With no points there is no last day to name, so the caption stops after "to ".
    EXPECT_EQ(rangeCaption(today, forecastWith({})), QStringLiteral("2026-11-25 to "));
    EXPECT_EQ(rangeCaption(today, forecastWith({{"2026-11-25", 1}, {"2027-11-24", 2}})),
              QStringLiteral("2026-11-25 to 2027-11-24"));
    // The range's first day as answered, even when the day has turned since.
    EXPECT_EQ(rangeCaption(today.addDays(1), forecastWith({{"2026-11-25", 1}, {"2026-11-26", 2}})),
              QStringLiteral("2026-11-25 to 2026-11-26"));
    EXPECT_EQ(shortfallLine(forecastWith({})), QString());
    EXPECT_EQ(shortfallLine(forecastWith({}, {}, QStringLiteral("2026-12-03"))),
              QStringLiteral("Your balance may fall below your reserved money on 2026-12-03."));
    EXPECT_EQ(warningsLabel(forecastWith({})), QString());
    // Only the number of warnings reaches the label, and a single one takes the singular.
    EXPECT_EQ(warningsLabel(forecastWith({}, {QStringLiteral("Add the amount for Gas.")})),
              QStringLiteral("1 detail needed before this is reliable"));
    EXPECT_EQ(warningsLabel(forecastWith({}, {"a", "b", "c"})),
              QStringLiteral("3 details needed before this is reliable"));
}

struct AxisCase {
    const char *name;
    std::vector<Pence> balances;
    std::vector<QString> labels;
};

void PrintTo(const AxisCase &c, std::ostream *out) { *out << c.name; }

class MoneyAxisLabels : public testing::TestWithParam<AxisCase> {};

TEST_P(MoneyAxisLabels, WholePoundsOnARoundStepWithoutRepeats)
{
    // The points share one date because the cases vary only the balances.
    std::vector<Point> points;
    for (const Pence balance : GetParam().balances)
        points.push_back({QStringLiteral("2026-11-25"), balance});
    const MoneyAxis axis = moneyAxis(points);
    EXPECT_EQ(axis.labels, GetParam().labels);
    QSet<QString> distinct(axis.labels.begin(), axis.labels.end());
    EXPECT_EQ(qsizetype(distinct.size()), qsizetype(axis.labels.size()));
    // The noPoints case has no smallest or largest balance to dereference. Otherwise the axis, in
    // pounds, must reach both ends of the balances, in pence, hence the division by 100.
    if (!axis.ticks.empty()) {
        EXPECT_LE(axis.minimum, double(*std::min_element(GetParam().balances.begin(), GetParam().balances.end())) / 100);
        EXPECT_GE(axis.maximum, double(*std::max_element(GetParam().balances.begin(), GetParam().balances.end())) / 100);
    }
}

const AxisCase axisCases[] = {
    {"noPoints", {}, {}},
    {"thousands", {120000, 50000, 260000}, {"£0", "£1,000", "£2,000", "£3,000"}},
    {"acrossZero", {-4550, 12000}, {"-£50", "£0", "£50", "£100", "£150"}},
    // Pennies apart: a label per whole pound, never "£1" twice.
    {"penniesApart", {101, 102, 103}, {"£1", "£2"}},
    {"flatLine", {50000, 50000}, {"£499", "£500", "£501"}},
    {"large", {0, 1234567800}, {"£0", "£5,000,000", "£10,000,000", "£15,000,000"}},
};
INSTANTIATE_TEST_SUITE_P(Forecast, MoneyAxisLabels, testing::ValuesIn(axisCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
