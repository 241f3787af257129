/*
 * Checks dueSoonLabel against a "today" fixed in each row, so the machine's clock plays no part.
 * The same day and the next one get a word, other real ISO dates become day and month, and text
 * that is not a real ISO date comes back as it was.
 */
#include "due_labels.h"

#include "funding_fixtures.h"

#include <gtest/gtest.h>

namespace {

struct DueLabelCase {
    const char *name;
    QDate today;
    QString date;
    QString expected;
};

class DueSoonLabel : public testing::TestWithParam<DueLabelCase> {};

TEST_P(DueSoonLabel, CountsCalendarDaysFromToday)
{
    const DueLabelCase &c = GetParam();
    EXPECT_EQ(dueSoonLabel(c.date, c.today), c.expected);
}

const DueLabelCase dueLabelCases[] = {
    {"Today", QDate(2026, 11, 10), "2026-11-10", "Today"},
    {"Tomorrow", QDate(2026, 11, 10), "2026-11-11", "Tomorrow"},
    {"DayAfterTomorrow", QDate(2026, 11, 10), "2026-11-12", "12 November"},
    {"YesterdayHasNoWord", QDate(2026, 11, 10), "2026-11-09", "9 November"},
    {"TomorrowAcrossTheMonthEnd", QDate(2026, 11, 30), "2026-12-01", "Tomorrow"},
    // The clocks go back on 25 October 2026 and forward on 29 March 2026.
    {"TomorrowOnALongDay", QDate(2026, 10, 24), "2026-10-25", "Tomorrow"},
    {"TomorrowOnAShortDay", QDate(2026, 3, 28), "2026-03-29", "Tomorrow"},
    {"EmptyTextUnchanged", QDate(2026, 11, 10), "", ""},
    {"UkDateUnchanged", QDate(2026, 11, 10), "25/11/2026", "25/11/2026"},
    {"ImpossibleDateUnchanged", QDate(2026, 11, 10), "2026-11-31", "2026-11-31"},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Dates, DueSoonLabel, testing::ValuesIn(dueLabelCases),
                         [](const testing::TestParamInfo<DueLabelCase> &info) { return info.param.name; });

} // namespace
