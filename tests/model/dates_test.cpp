/*
 * Pins down how dates move between typed UK text, stored ISO text, QDate, month keys and the text
 * shown on screen. The parameterised tests share one pattern: a table of rows feeds a fixture, the
 * test body reads its row through GetParam, and the instantiation names each run after the row.
 * The plain tests at RecordDates and MonthLabel cover what a table suits less well, such as
 * switching the process-wide default locale. The month tests with UTC moments depend on the
 * process running in London time.
 */
#include "app_error.h"
#include "dates.h"
#include "qt_print.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The three refusals answer different mistakes: nothing typed where a date is required, text of
// the wrong shape, and the right shape with no such day. "05/01/26" gets the second and
// "31/02/2026" the third. The tests compare the whole message, so a change of wording must be made
// here too.
constexpr char askForDate[] = "Enter the date as DD/MM/YYYY, for example 25/11/2026.";
constexpr char useDayMonthYear[] = "Use day/month/year, for example 25/11/2026.";
constexpr char checkDate[] = "Check the date. Use DD/MM/YYYY, for example 25/11/2026.";

// A row with an error expects a refusal, and its recordDate is then not looked at. A row without
// one expects recordDate to come back.
struct TypedDateCase {
    const char *name;
    const char *typed;
    bool required;
    // Without an error, nullopt means that a blank optional field was accepted as having no date.
    std::optional<QString> recordDate; // when no error is expected
    // The default lets rows that expect success leave this member out.
    const char *error = nullptr;
};

class IsoFromUKDateTest : public testing::TestWithParam<TypedDateCase> {};

TEST_P(IsoFromUKDateTest, ReadsOrRefusesWithTheUsersText)
{
    const TypedDateCase &c = GetParam();
    if (c.error) {
        try {
            // The result is dropped because only the exception matters here. Any type other than
            // AppError escapes this catch and fails the test.
            isoFromUKDate(QString::fromUtf8(c.typed), c.required);
            FAIL() << "accepted " << c.typed;
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.error));
        }
    } else {
        // This compares optionals, so a blank field must give nullopt; an optional holding an
        // empty string would fail.
        EXPECT_EQ(isoFromUKDate(QString::fromUtf8(c.typed), c.required), c.recordDate);
    }
}

// Shape is judged before the calendar: "00/05/2026" has the right shape and so gets checkDate,
// while "005/01/2026" never gets that far. "12/13/2026" shows that day and month are not swapped
// to rescue a date. Blanks and tabs at the ends are dropped and single digits padded, so "
// \t5/1/2026\t " becomes 2026-01-05.
const TypedDateCase typedDateCases[] = {
    {"emptyOptional", "", false, std::nullopt},
    {"blankOptional", " \t ", false, std::nullopt},
    {"emptyRequired", "", true, std::nullopt, askForDate},
    {"singleDigitsWithBlanks", " \t5/1/2026\t ", false, QStringLiteral("2026-01-05")},
    {"paddedDigits", "25/11/2026", true, QStringLiteral("2026-11-25")},
    {"leapDay", "29/02/2028", false, QStringLiteral("2028-02-29")},
    {"twoDigitYear", "05/01/26", false, std::nullopt, useDayMonthYear},
    {"isoOrder", "2026-01-05", false, std::nullopt, useDayMonthYear},
    {"dashes", "5-1-2026", false, std::nullopt, useDayMonthYear},
    {"threeDigitDay", "005/01/2026", false, std::nullopt, useDayMonthYear},
    // Line breaks are not trimmed: a pasted date with one is refused.
    {"trailingLineBreak", "05/01/2026\n", false, std::nullopt, useDayMonthYear},
    {"arabicIndicDigits", "٥/١/٢٠٢٦", false, std::nullopt, useDayMonthYear},
    {"notALeapYear", "29/02/2027", false, std::nullopt, checkDate},
    {"dayBeyondMonth", "31/02/2026", false, std::nullopt, checkDate},
    {"dayZero", "00/05/2026", false, std::nullopt, checkDate},
    {"monthThirteen", "12/13/2026", false, std::nullopt, checkDate},
    {"yearZero", "01/01/0000", false, std::nullopt, checkDate},
};

// GoogleTest builds the test's name from this text, so row names must be unique within a table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dates, IsoFromUKDateTest, testing::ValuesIn(typedDateCases),
    [](const auto &info) { return std::string(info.param.name); });

// One stored value is checked against two outputs that fail differently: the UK form hands
// unreadable text back unchanged, while the display form says "not recorded".
struct ShownDateCase {
    const char *name;
    std::optional<QString> recordDate;
    const char *uk;
    const char *display;
};

class ShownDateTest : public testing::TestWithParam<ShownDateCase> {};

TEST_P(ShownDateTest, ShowsUKDateAndShortRecordDate)
{
    const ShownDateCase &c = GetParam();
    EXPECT_EQ(ukDate(c.recordDate), QString::fromUtf8(c.uk));
    EXPECT_EQ(displayRecordDate(c.recordDate), QString::fromUtf8(c.display));
}

// An empty text counts as absent in both forms. In "noRollover", 30 February must not slide on to
// 2 March.
const ShownDateCase shownDateCases[] = {
    {"absent", std::nullopt, "", "not recorded"},
    {"empty", QStringLiteral(""), "", "not recorded"},
    {"word", QStringLiteral("soon"), "soon", "not recorded"},
    {"november", QStringLiteral("2026-11-25"), "25/11/2026", "Wed 25 Nov 26"},
    {"january", QStringLiteral("2026-01-05"), "05/01/2026", "Mon 5 Jan 26"},
    // Qt's British English abbreviation for September, as CLDR gives it.
    {"september", QStringLiteral("2026-09-04"), "04/09/2026", "Fri 4 Sept 26"},
    {"noRollover", QStringLiteral("2026-02-30"), "2026-02-30", "not recorded"},
    {"singleDigitMonth", QStringLiteral("2026-1-05"), "2026-1-05", "not recorded"},
    // The short form reads only the date part; the UK form wants a whole date.
    {"withTimeOfDay", QStringLiteral("2026-11-25T09:30:00"), "2026-11-25T09:30:00", "Wed 25 Nov 26"},
};

INSTANTIATE_TEST_SUITE_P(Dates, ShownDateTest, testing::ValuesIn(shownDateCases),
    [](const auto &info) { return std::string(info.param.name); });

// Every text the app, the plans and the engine's item checks have told apart.
// The item checks add a year range of their own on top.
struct RecordDateCase {
    const char *name;
    QString text;
    // QDate() is the invalid date, which marks a refusal without a separate flag.
    QDate date; // invalid when the text is refused
};

class DateFromIsoTest : public testing::TestWithParam<RecordDateCase> {};

TEST_P(DateFromIsoTest, ReadsOnlyAWholeRealDate)
{
    const RecordDateCase &c = GetParam();
    const std::optional<QDate> date = dateFromIso(c.text);
    // The branch is needed because an optional holding an invalid date is not equal to nullopt.
    // Comparing with c.date throughout would demand the wrong answer for refused text.
    if (c.date.isValid())
        EXPECT_EQ(date, c.date) << qPrintable(c.text);
    else
        EXPECT_EQ(date, std::nullopt) << qPrintable(c.text);
}

// "+025-01-05" is ten characters long like a good date, so length alone cannot decide. Century
// years are leap years only when divisible by 400, hence 2000 passes and 1900 does not.
const RecordDateCase recordDateCases[] = {
    {"plain", QStringLiteral("2025-01-05"), QDate(2025, 1, 5)},
    {"leapDay", QStringLiteral("2024-02-29"), QDate(2024, 2, 29)},
    {"centuryLeapDay", QStringLiteral("2000-02-29"), QDate(2000, 2, 29)},
    {"commonYearLeapDay", QStringLiteral("2025-02-29"), QDate()},
    {"centuryCommonYearLeapDay", QStringLiteral("1900-02-29"), QDate()},
    {"dayPastMonthEnd", QStringLiteral("2025-04-31"), QDate()},
    {"monthThirteen", QStringLiteral("2025-13-01"), QDate()},
    {"monthZero", QStringLiteral("2025-00-10"), QDate()},
    {"dayZero", QStringLiteral("2025-01-00"), QDate()},
    {"yearZero", QStringLiteral("0000-01-01"), QDate()},
    {"yearOne", QStringLiteral("0001-01-01"), QDate(1, 1, 1)},
    {"lastYear", QStringLiteral("9999-12-31"), QDate(9999, 12, 31)},
    {"singleDigitMonth", QStringLiteral("2025-1-05"), QDate()},
    {"singleDigitDay", QStringLiteral("2025-01-5"), QDate()},
    {"fiveDigitYear", QStringLiteral("12025-01-05"), QDate()},
    {"signedYear", QStringLiteral("+025-01-05"), QDate()},
    {"negativeYear", QStringLiteral("-025-01-05"), QDate()},
    {"leadingSpace", QStringLiteral(" 2025-01-05"), QDate()},
    {"trailingSpace", QStringLiteral("2025-01-05 "), QDate()},
    {"trailingNewline", QStringLiteral("2025-01-05\n"), QDate()},
    {"timeOfDay", QStringLiteral("2025-01-05T00:00"), QDate()},
    {"slashes", QStringLiteral("2025/01/05"), QDate()},
    {"ukOrder", QStringLiteral("05-01-2025"), QDate()},
    {"monthKey", QStringLiteral("2025-01"), QDate()},
    {"arabicIndicDigits", QString::fromUtf16(u"\u0662\u0660\u0662\u0665-01-05"), QDate()},
    {"fullWidthDigits", QString::fromUtf16(u"\uFF12\uFF10\uFF12\uFF15-01-05"), QDate()},
    {"empty", QString(), QDate()},
};

INSTANTIATE_TEST_SUITE_P(Dates, DateFromIsoTest, testing::ValuesIn(recordDateCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordDates, StayGregorianWithAsciiDigitsUnderAnArabicLocale)
{
    // A default-constructed QLocale is a copy of the current default, so it must be taken before
    // the next line replaces it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    // All four results are gathered while the Arabic default is in force, and it is put back
    // before the checks, so the later tests see the usual locale.
    const QString isoDate = iso(QDate(2026, 11, 25));
    const QString key = monthKey(QDate(2026, 11, 25));
    const std::optional<QString> typed = isoFromUKDate(QStringLiteral("25/11/2026"));
    const QString uk = ukDate(QStringLiteral("2026-11-25"));
    QLocale::setDefault(saved);

    EXPECT_EQ(isoDate, QStringLiteral("2026-11-25"));
    EXPECT_EQ(key, QStringLiteral("2026-11"));
    EXPECT_EQ(typed, QStringLiteral("2026-11-25"));
    EXPECT_EQ(uk, QStringLiteral("25/11/2026"));
}

TEST(RecordDates, PadsEarlyYearsAndRefusesInvalidDates)
{
    // Years below 1000 are padded to four digits, which the ISO form needs and which keeps text
    // order the same as date order.
    EXPECT_EQ(iso(QDate(999, 3, 7)), QStringLiteral("0999-03-07"));
    // QString treats null and empty as equal, so these checks accept either for an invalid date.
    EXPECT_EQ(iso(QDate()), QString());
    EXPECT_EQ(iso(QDateTime()), QString());
    EXPECT_EQ(recordDateText(QDate(999, 3, 7)), QStringLiteral("0999-03-07"));
    EXPECT_EQ(recordDateText(QDate(2026, 12, 31)), QStringLiteral("2026-12-31"));
    EXPECT_EQ(recordDateText(QDate()), QString());
}

struct MomentCase {
    const char *name;
    QDateTime moment;
    const char *key;
};

class MonthKeyMomentTest : public testing::TestWithParam<MomentCase> {};

// ctest pins TZ to Europe/London, so summer moments are an hour ahead of UTC.
TEST_P(MonthKeyMomentTest, UsesTheLocalCalendarDate)
{
    // The key comes from the date in local time, whatever time zone the moment was made with.
    EXPECT_EQ(monthKey(GetParam().moment), QString::fromUtf8(GetParam().key));
}

const MomentCase momentCases[] = {
    {"lastEveningOfWinterMonth", QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59), Qt::LocalTime), "2026-01"},
    {"lastEveningOfSummerMonth", QDateTime(QDate(2026, 6, 30), QTime(23, 30), Qt::LocalTime), "2026-06"},
    // 23:30 UTC on 30 June is already 00:30 on 1 July in London.
    {"utcMomentAfterLocalMidnight", QDateTime(QDate(2026, 6, 30), QTime(23, 30), QTimeZone::utc()), "2026-07"},
};

INSTANTIATE_TEST_SUITE_P(Dates, MonthKeyMomentTest, testing::ValuesIn(momentCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MonthLabel, ShowsTheFullMonthNameAndYear)
{
    EXPECT_EQ(monthLabel(QDate(2026, 11, 1)), QStringLiteral("November 2026"));
    // 23:30 UTC on 30 June is 00:30 on 1 July in London, so the label must name July, just as the
    // month key does.
    EXPECT_EQ(monthLabel(QDateTime(QDate(2026, 6, 30), QTime(23, 30), QTimeZone::utc())),
        QStringLiteral("July 2026"));
}

} // namespace
