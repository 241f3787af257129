/*
 * Feeds small JSON bodies to the readers of month and forecast requests and checks whether each is
 * accepted or refused. A reader returns either the parsed request or the text of an error, and the
 * tables pin the exact wording of each refusal. Each table row runs as a test of its own, named
 * after its first field.
 */
#include "household_fixtures.h"
#include "plans/plan_requests.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that is not valid JSON, or not an object, turns into an empty object. A typing slip in a
// case would therefore be read as a body with its fields missing.
QJsonObject body(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

struct MonthRequestCase {
    const char *name;
    const char *body;
    const char *month; // nullptr: refused
};

// Found by GoogleTest through the argument's type; without it a failing case would be shown as raw
// bytes.
void PrintTo(const MonthRequestCase &c, std::ostream *out) { *out << c.name; }

class MonthRequestTest : public testing::TestWithParam<MonthRequestCase> {};

TEST_P(MonthRequestTest, TakesOnlyAMonthKeyInRange)
{
    const MonthRequestCase &c = GetParam();
    const auto read = readMonthRequest(body(c.body));
    if (c.month) {
        ASSERT_TRUE(std::holds_alternative<MonthKey>(read));
        // Comparing the text as well makes sure the month was read as sent, not merely accepted.
        EXPECT_EQ(std::get<MonthKey>(read).text(), QString::fromLatin1(c.month));
    } else {
        ASSERT_TRUE(std::holds_alternative<QString>(read));
        EXPECT_EQ(std::get<QString>(read), QStringLiteral("Choose a month between January 2000 and December 2199."));
    }
}

// The valid range is tested from both sides: 2000-01 and 2199-12 are taken, 1999-12 and 2200-01
// are not. The rest differ from a plain key in one respect each, such as a month without its
// leading zero.
const MonthRequestCase monthRequestCases[] = {
    {"Plain", R"({"month":"2026-03"})", "2026-03"},
    {"FirstMonth", R"({"month":"2000-01"})", "2000-01"},
    {"LastMonth", R"({"month":"2199-12"})", "2199-12"},
    {"BeforeRange", R"({"month":"1999-12"})", nullptr},
    {"AfterRange", R"({"month":"2200-01"})", nullptr},
    {"MonthThirteen", R"({"month":"2026-13"})", nullptr},
    {"MonthZero", R"({"month":"2026-00"})", nullptr},
    {"UnpaddedMonth", R"({"month":"2026-3"})", nullptr},
    {"WholeDate", R"({"month":"2026-03-01"})", nullptr},
    {"NonAsciiDigits", R"({"month":"２０２６-03"})", nullptr},
    {"Number", R"({"month":202603})", nullptr},
    {"Missing", R"({})", nullptr},
};

// GoogleTest requires these names to be unique within the suite and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Bodies, MonthRequestTest, testing::ValuesIn(monthRequestCases),
                         [](const testing::TestParamInfo<MonthRequestCase> &info) { return info.param.name; });

struct ForecastRequestCase {
    const char *name;
    const char *body;
    const char *error; // nullptr: accepted
};

void PrintTo(const ForecastRequestCase &c, std::ostream *out) { *out << c.name; }

class ForecastRequestTest : public testing::TestWithParam<ForecastRequestCase> {};

TEST_P(ForecastRequestTest, ChecksDatesRangeAndExtra)
{
    const ForecastRequestCase &c = GetParam();
    const auto read = readForecastRequest(body(c.body));
    if (c.error) {
        ASSERT_TRUE(std::holds_alternative<QString>(read));
        EXPECT_EQ(std::get<QString>(read), QString::fromUtf8(c.error));
    } else {
        EXPECT_TRUE(std::holds_alternative<ForecastRequest>(read));
    }
}

const char *const needsDates = "The forecast needs a start and an end date.";
const char *const twoYears = "The forecast can cover at most two years.";
const char *const tooLarge = "The extra amount is too large.";

// From 2026-03-18 the last accepted end is 2028-03-18, and one day more is refused. An end before
// the start gets that same message, and a real date outside the supported years gets the one for
// missing dates. An extra of -1000000000000 is still within the limit, while a fraction or text
// counts as an unreadable request.
const ForecastRequestCase forecastRequestCases[] = {
    {"AYear", R"({"start":"2026-03-18","end":"2027-03-17","extra":0})", nullptr},
    {"OneDay", R"({"start":"2026-03-18","end":"2026-03-18","extra":-500})", nullptr},
    {"TwoYearsExactly", R"({"start":"2026-03-18","end":"2028-03-18","extra":0})", nullptr},
    {"OneDayOverTwoYears", R"({"start":"2026-03-18","end":"2028-03-19","extra":0})", twoYears},
    {"EndBeforeStart", R"({"start":"2026-03-18","end":"2026-03-17","extra":0})", twoYears},
    {"UnrealDate", R"({"start":"2026-02-30","end":"2026-03-17","extra":0})", needsDates},
    {"OutsideTheYears", R"({"start":"1999-12-31","end":"2000-01-01","extra":0})", needsDates},
    {"MissingEnd", R"({"start":"2026-03-18","extra":0})", needsDates},
    {"ExtraAtTheLimit", R"({"start":"2026-03-18","end":"2026-03-19","extra":-1000000000000})", nullptr},
    {"ExtraOverTheLimit", R"({"start":"2026-03-18","end":"2026-03-19","extra":1000000000001})", tooLarge},
    {"ExtraHugeNumber", R"({"start":"2026-03-18","end":"2026-03-19","extra":1e300})", tooLarge},
    {"ExtraWithPence", R"({"start":"2026-03-18","end":"2026-03-19","extra":12.5})",
     "The request could not be read. Please try again."},
    {"ExtraAsText", R"({"start":"2026-03-18","end":"2026-03-19","extra":"12"})",
     "The request could not be read. Please try again."},
};

INSTANTIATE_TEST_SUITE_P(Bodies, ForecastRequestTest, testing::ValuesIn(forecastRequestCases),
                         [](const testing::TestParamInfo<ForecastRequestCase> &info) { return info.param.name; });

} // namespace
