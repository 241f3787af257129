#include "statements/statement_values.h"
#include "statements/strict_base64.h"

#include <gtest/gtest.h>

namespace {

struct AmountCase {
    const char *name;
    const char *text;
    bool twoDecimals;
    std::optional<Pence> expected;
};

class StatementAmount : public testing::TestWithParam<AmountCase> {};

TEST_P(StatementAmount, ReadsOnlyPlainAmounts)
{
    EXPECT_EQ(parseStatementAmount(QString::fromUtf8(GetParam().text), GetParam().twoDecimals), GetParam().expected);
}

const AmountCase amountCases[] = {
    {"plain", "12.34", false, 1234},
    {"pence_without_leading_zero", ".54", false, 54},
    {"pence_without_leading_zero_two_decimals", ".54", true, 54},
    {"negative_pence_without_leading_zero", "-.54", false, -54},
    {"lone_point", ".", false, std::nullopt},
    {"whole_pounds", "12", false, 1200},
    {"one_decimal", "12.5", false, 1250},
    {"pound_sign_and_thousands", "£1,234.56", false, 123456},
    {"millions", "1,234,567.89", false, 123456789},
    {"leading_minus", "-12.34", false, -1234},
    {"unicode_minus", "\u221212.34", false, -1234},
    {"leading_plus_pound", "+£12.34", false, 1234},
    {"minus_pound", "-£12.34", false, -1234},
    {"trailing_minus", "12.34-", false, -1234},
    {"parentheses", "(12.34)", false, -1234},
    {"credit_marker", "12.34 CR", false, 1234},
    {"debit_marker", "12.34DR", false, -1234},
    {"gbp_and_nbsp", "GBP\u00A012.34", false, 1234},
    {"two_markers_refused", "-12.34 CR", false, std::nullopt},
    {"minus_and_parentheses_refused", "(-12.34)", false, std::nullopt},
    {"three_decimals_refused", "12.345", false, std::nullopt},
    {"misplaced_comma_refused", "12,34.00", false, std::nullopt},
    {"short_last_group_refused", "1,23", false, std::nullopt},
    {"letters_refused", "12.3a", false, std::nullopt},
    {"empty_refused", "", false, std::nullopt},
    {"sign_only_refused", "-", false, std::nullopt},
    {"over_limit_refused", "10,000,000,001.00", false, std::nullopt},
    {"at_limit", "10,000,000,000.00", false, 1'000'000'000'000LL},
    {"two_decimals_needed", "12.5", true, std::nullopt},
    {"two_decimals_given", "12.50", true, 1250},
    {"whole_refused_when_two_decimals", "2026", true, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, StatementAmount, testing::ValuesIn(amountCases),
                         [](const testing::TestParamInfo<AmountCase> &info) { return info.param.name; });

struct DateCase {
    const char *name;
    const char *text;
    bool yearless;
    const char *expected; // "" = not a date; "--MM-dd" = yearless
};

class StatementDateText : public testing::TestWithParam<DateCase> {};

TEST_P(StatementDateText, ReadsDayFirstForms)
{
    const std::optional<StatementDate> date = parseStatementDate(QString::fromUtf8(GetParam().text),
                                                                 GetParam().yearless);
    QString actual;
    if (date && date->year)
        actual = isoDate(QDate(date->year, date->month, date->day));
    else if (date)
        actual = QStringLiteral("--%1-%2").arg(date->month, 2, 10, QLatin1Char('0')).arg(date->day, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(actual, QString::fromUtf8(GetParam().expected));
}

const DateCase dateCases[] = {
    {"slashes", "05/11/2026", false, "2026-11-05"},
    {"slashes_short_parts", "5/1/2026", false, "2026-01-05"},
    {"two_digit_year", "05/11/26", false, "2026-11-05"},
    {"dashes", "05-11-2026", false, "2026-11-05"},
    {"dots", "05.11.2026", false, "2026-11-05"},
    {"iso", "2026-11-05", false, "2026-11-05"},
    {"iso_with_time", "2026-11-05T10:15:00Z", false, "2026-11-05"},
    {"slashes_with_time", "05/11/2026 10:15", false, "2026-11-05"},
    {"slashes_with_seconds", "05/11/2026 10:15:30", false, "2026-11-05"},
    {"iso_with_offset_and_fraction", "2026-11-05T10:15:00.123+01:00", false, "2026-11-05"},
    {"iso_space_time", "2026-11-05 10:15:03", false, "2026-11-05"},
    // A date is a date only when the whole cell is one: this is the start
    // of a semicolon-separated line read with the wrong delimiter.
    {"date_time_then_more_text", "21/05/2026 10:15;SMITH", false, ""},
    {"date_then_words", "05/11/2026 10:15 SHOP", false, ""},
    {"iso_then_junk", "2026-11-05Tnoon", false, ""},
    {"month_abbreviation", "21 Nov 2013", false, "2013-11-21"},
    {"month_abbreviation_short_year", "21 Nov 13", false, "2013-11-21"},
    {"dashed_month", "21-Nov-2013", false, "2013-11-21"},
    {"month_name", "1 September 2026", false, "2026-09-01"},
    {"day_first_not_month_first", "13/01/2026", false, "2026-01-13"},
    {"impossible_day", "31/02/2026", false, ""},
    {"leap_day", "29/02/2024", false, "2024-02-29"},
    {"not_leap_day", "29/02/2026", false, ""},
    {"month_thirteen", "01/13/2026", false, ""},
    {"mixed_separators", "01/11-2026", false, ""},
    {"two_digit_year_with_dashes", "01-11-26", false, ""},
    {"text", "Total", false, ""},
    // A statement printed in Welsh: the months' names and their short
    // forms; a name's first three letters alone are other words.
    {"welsh_month_name", "15 Gorffennaf 2026", false, "2026-07-15"},
    {"welsh_month_name_short_year", "1 Rhagfyr 26", false, "2026-12-01"},
    {"welsh_short_month_yearless", "18 Gorff", true, "--07-18"},
    {"welsh_digraph_short_month", "3 Chwef 2026", false, "2026-02-03"},
    {"welsh_month_as_short_as_english", "9 Mai", true, "--05-09"},
    {"welsh_day_and_month_as_one_word", "12AWST", true, "--08-12"},
    {"welsh_first_three_letters_no_month", "1 Aws 2026", false, ""},
    {"welsh_first_three_letters_no_month_either", "4 Med", true, ""},
    {"yearless_refused_by_default", "9 Jan", false, ""},
    {"yearless", "9 Jan", true, "--01-09"},
    {"ordinal", "9th Jan", true, "--01-09"},
    {"yearless_29_feb", "29 Feb", true, "--02-29"},
    {"day_and_month_as_one_word", "03AUG", true, "--08-03"},
    {"day_and_month_as_one_word_with_year", "3Aug 2026", false, "2026-08-03"},
    {"day_and_month_as_one_word_needs_a_year", "03AUG", false, ""},
    {"day_and_month_as_one_word_then_text", "03AUG SHOP", true, ""},
    // A weekday before the date is part of it, in any case and either
    // length, with a comma or a full stop or neither; given a year, it must
    // be the date's own.
    {"weekday_day_month", "Mon 03 Aug", true, "--08-03"},
    {"weekday_slashes", "Mon 03/08/2026", false, "2026-08-03"},
    {"weekday_long_names", "Monday 3 August 2026", false, "2026-08-03"},
    {"weekday_capitals_one_word_date", "MON 03AUG", true, "--08-03"},
    {"weekday_comma", "Tue, 01 Sep", true, "--09-01"},
    {"weekday_comma_without_blank", "Tue,01/09/2026", false, "2026-09-01"},
    {"weekday_full_stop", "Thurs. 3 Sep 2026", false, "2026-09-03"},
    {"weekday_lower_case_two_digit_year", "wed 05/08/26", false, "2026-08-05"},
    {"weekday_with_time", "Mon 03/08/2026 10:15", false, "2026-08-03"},
    {"weekday_across_the_year", "Thursday 1 January 2026", false, "2026-01-01"},
    {"weekday_not_the_dates", "Tue 03/08/2026", false, ""},
    {"weekday_of_a_yearless_date_waits_for_its_year", "Fri 03 Aug", true, "--08-03"},
    {"weekday_yearless_refused_by_default", "Mon 03 Aug", false, ""},
    {"weekday_alone", "Monday", true, ""},
    {"weekday_then_words", "Sunday Times", true, ""},
    {"weekday_then_a_day_alone", "Sat 12", true, ""},
    {"weekday_glued_to_the_day", "Mon03 Aug", true, ""},
    {"day_month_and_year_as_one_word", "31DEC2025", false, "2025-12-31"},
    {"day_month_and_short_year_as_one_word", "31Dec25", false, "2025-12-31"},
    {"day_month_and_year_as_one_word_then_a_year", "31DEC2025 2025", false, ""},
    // A card statement's weekday run into its date: "WED31DEC".
    {"weekday_run_in", "WED31DEC", true, "--12-31"},
    {"weekday_run_in_lower_case", "wed31dec", true, "--12-31"},
    {"weekday_run_in_long_names", "Wednesday31December", true, "--12-31"},
    {"weekday_run_in_with_year", "WED31DEC2025", false, "2025-12-31"},
    {"weekday_run_in_with_short_year", "Wed31Dec25", true, "2025-12-31"},
    {"weekday_run_in_not_the_dates", "THU31DEC2025", false, ""},
    {"weekday_run_in_needs_a_year_by_default", "WED31DEC", false, ""},
    {"weekday_run_in_then_parted_month", "WED31 DEC", true, ""},
    {"weekday_run_in_then_text", "WED31DECEMBERS", true, ""},
    {"weekday_run_into_a_number", "MON2FRI", true, ""},
    {"weekday_after_the_date", "03 Aug Mon", true, ""},
    {"two_weekdays", "Mon Mon 03 Aug", true, ""},
    {"word_starting_like_a_weekday", "Month 03 Aug", true, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, StatementDateText, testing::ValuesIn(dateCases),
                         [](const testing::TestParamInfo<DateCase> &info) { return info.param.name; });

// A weekday printed before a yearless date is kept, and the date placed in a
// year whose day it is not gives nothing: never a day the statement did not
// print. Wednesday 31 December is 2025's; in 2026 it is a Thursday.
TEST(StatementDateInYear, KeepsOnlyTheDayItsPrintedWeekdayNames)
{
    for (const char *text : {"WED31DEC", "Wed 31 Dec", "Wednesday, 31 December"}) {
        SCOPED_TRACE(text);
        const std::optional<StatementDate> date = parseStatementDate(QString::fromLatin1(text), true);
        ASSERT_TRUE(date);
        EXPECT_EQ(dateInYear(*date, 2025), QDate(2025, 12, 31));
        EXPECT_EQ(dateInYear(*date, 2026), QDate());
    }
    const std::optional<StatementDate> plain = parseStatementDate(QStringLiteral("31 DEC"), true);
    ASSERT_TRUE(plain);
    EXPECT_EQ(dateInYear(*plain, 2026), QDate(2026, 12, 31));
    EXPECT_EQ(dateInYear(*plain, 2025), QDate(2025, 12, 31));
    const std::optional<StatementDate> leapDay = parseStatementDate(QStringLiteral("SAT29FEB"), true);
    ASSERT_TRUE(leapDay);
    EXPECT_EQ(dateInYear(*leapDay, 2020), QDate(2020, 2, 29));
    EXPECT_EQ(dateInYear(*leapDay, 2026), QDate());
}

struct Base64Case {
    const char *name;
    const char *text;
    const char *expected; // nullptr = refused
};

class StrictBase64 : public testing::TestWithParam<Base64Case> {};

TEST_P(StrictBase64, AcceptsOnlyPaddedStandardText)
{
    const std::optional<QByteArray> decoded = decodeStrictBase64(QByteArray(GetParam().text));
    if (GetParam().expected)
        EXPECT_EQ(decoded, std::optional<QByteArray>(QByteArray(GetParam().expected)));
    else
        EXPECT_EQ(decoded, std::nullopt);
}

const Base64Case base64Cases[] = {
    {"padded_two", "YQ==", "a"},
    {"padded_one", "YWI=", "ab"},
    {"unpadded_block", "YWJj", "abc"},
    {"empty", "", ""},
    {"missing_padding", "YQ", nullptr},
    {"line_break", "YWJj\nYWJj", nullptr},
    {"space", "YWJj YWJj", nullptr},
    {"url_safe_letters", "-_-_", nullptr},
    {"padding_inside", "YQ==YWJj", nullptr},
    {"three_pads", "Y===", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrictBase64, testing::ValuesIn(base64Cases),
                         [](const testing::TestParamInfo<Base64Case> &info) { return info.param.name; });

} // namespace
