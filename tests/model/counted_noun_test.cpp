/*
 * Runs countedNoun over a table of counts and nouns and compares the whole returned text, number
 * included.
 */
#include "counted_noun.h"

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *name;
    qint64 count;
    const char *singular;
    const char *plural;
    const char *expected;
};

class CountedNouns : public testing::TestWithParam<Case> {};

TEST_P(CountedNouns, UseTheSingularForOneOnly)
{
    const Case &c = GetParam();
    EXPECT_EQ(countedNoun(c.count, QString::fromUtf8(c.singular), QString::fromUtf8(c.plural)),
              QString::fromUtf8(c.expected));
}

// Eleven ends in the digit 1 yet takes the plural, so the whole value decides and not its last
// digit. Zero is plural too. "detail needed" brings its own plural because the s falls inside the
// phrase, where adding one at the end would give "detail neededs".
const Case cases[] = {
    {"OneBill", 1, "bill", "", "1 bill"},
    {"TwoBills", 2, "bill", "", "2 bills"},
    {"NoBills", 0, "bill", "", "0 bills"},
    {"OneSource", 1, "source", "", "1 source"},
    {"ElevenSources", 11, "source", "", "11 sources"},
    // Words after the noun stay after it.
    {"OneDetailNeeded", 1, "detail needed", "details needed", "1 detail needed"},
    {"ThreeDetailsNeeded", 3, "detail needed", "details needed", "3 details needed"},
    // A negative count is never "one".
    {"MinusOne", -1, "bill", "", "-1 bills"},
};

INSTANTIATE_TEST_SUITE_P(Counts, CountedNouns, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
