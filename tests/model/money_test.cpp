/*
 * Checks how whole pence become text and how typed text becomes pence. Amounts go out in two ways,
 * as currency for reading, which follows the default locale, and as plain edit text, which does
 * not. Typed text comes back through parseMoney, which gives an amount, nothing for a blank, or an
 * AppError with a set message. The closing tests join the two directions, feeding edit text to the
 * parser on both sides of the entry limit.
 */
#include "app_error.h"
#include "money.h"
#include "qt_print.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The lowest value has no positive twin in 64 bits, so code that formats it by negating first
// would overflow. That is why it appears in both output tables.
constexpr Pence int64Min = std::numeric_limits<Pence>::min();
constexpr Pence int64Max = std::numeric_limits<Pence>::max();

struct CurrencyCase {
    const char *name;
    // An absent amount is shown as a dash, apart from a real zero, which is £0.00.
    std::optional<Pence> pence;
    const char *shown;
};

class CurrencyTest : public testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyTest, ShowsPoundsExactlyInBritishEnglish)
{
    EXPECT_EQ(currency(GetParam().pence), QString::fromUtf8(GetParam().shown));
}

// For -5 the whole pounds are -5 / 100 = 0, which carries no sign, so the minus has to come from
// the full amount.
const CurrencyCase currencyCases[] = {
    {"absent", std::nullopt, "—"},
    {"zero", 0, "£0.00"},
    {"onePenny", 1, "£0.01"},
    {"negativePenceOnly", -5, "-£0.05"},
    {"grouped", 123'456, "£1,234.56"},
    {"negativeGrouped", -123'456, "-£1,234.56"},
    {"roundPounds", 100'000'000, "£1,000,000.00"},
    // Far beyond a double's 53 bits: every penny must survive.
    {"int64Max", int64Max, "£92,233,720,368,547,758.07"},
    {"int64Min", int64Min, "-£92,233,720,368,547,758.08"},
};

INSTANTIATE_TEST_SUITE_P(Money, CurrencyTest, testing::ValuesIn(currencyCases),
    [](const auto &info) { return std::string(info.param.name); });

// Restores the test process's en_GB default whatever a test sets.
class DefaultLocaleScope {
public:
    // The initialiser reads the old default before the body replaces it.
    explicit DefaultLocaleScope(const QLocale &locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    // Being a destructor, this also runs when a fatal assertion leaves the test early.
    ~DefaultLocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

TEST(Currency, FollowsTheDefaultLocalesSeparatorsAndSymbolPlace)
{
    // The scope needs a name: an unnamed temporary would restore the old locale at the end of this
    // very statement.
    const DefaultLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    const QString shown = currency(-123'456);
    // Qt puts a no-break space before a trailing symbol; compare its shape.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("-1.234,56"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("£"))) << shown.toStdString();
}

TEST(Currency, WritesAnAsciiMinusWhateverTheLocalesMinusSign)
{
    // Swedish uses U+2212 MINUS SIGN for negative numbers.
    const DefaultLocaleScope swedish(QLocale(QLocale::Swedish, QLocale::Sweden));
    const QString shown = currency(-5);
    EXPECT_TRUE(shown.startsWith(QLatin1Char('-'))) << shown.toStdString();
    // Looking at the first character alone would miss a U+2212 left elsewhere in the text.
    EXPECT_FALSE(shown.contains(QChar(0x2212))) << shown.toStdString();
}

// Absent becomes empty text, which parseMoney reads back as absent.
struct EditCase {
    const char *name;
    std::optional<Pence> pence;
    const char *text;
};

class EditMoneyTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditMoneyTest, WritesPlainTwoDecimalText)
{
    EXPECT_EQ(editMoney(GetParam().pence), QString::fromUtf8(GetParam().text));
}

const EditCase editCases[] = {
    {"absent", std::nullopt, ""},
    {"zero", 0, "0.00"},
    {"pence", 5, "0.05"},
    {"negativePence", -5, "-0.05"},
    {"noGrouping", 123'456, "1234.56"},
    {"negativeWhole", -100'000, "-1000.00"},
    {"int64Min", int64Min, "-92233720368547758.08"},
};

INSTANTIATE_TEST_SUITE_P(Money, EditMoneyTest, testing::ValuesIn(editCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EditMoney, IgnoresTheDefaultLocale)
{
    const DefaultLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    // Under the German default a locale-aware writer would give a decimal comma, which parseMoney
    // refuses.
    EXPECT_EQ(editMoney(123'456), QStringLiteral("1234.56"));
}

// In the rows below, malformed text containing a comma gets the first message and malformed text
// without one the second. The third is for well-formed amounts outside the limit.
constexpr char grouping[] = "Enter pounds and pence, for example 1234.56.";
constexpr char decimals[] = "Enter pounds with up to two decimal places.";
constexpr char tooLarge[] = "That amount is too large.";

struct ParseCase {
    const char *name;
    const char *typed;
    std::optional<Pence> pence; // when no error is expected
    const char *error = nullptr;
};

class ParseMoneyTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseMoneyTest, ReadsOrRefusesWithTheUsersText)
{
    const ParseCase &c = GetParam();
    if (c.error) {
        try {
            parseMoney(QString::fromUtf8(c.typed));
            FAIL() << "accepted " << c.typed;
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.error));
        }
    } else {
        // Blank text must give nullopt, not zero pence.
        EXPECT_EQ(parseMoney(QString::fromUtf8(c.typed)), c.pence);
    }
}

// A single decimal counts tens of pence, so "£ 1,234.5" is 123,450. The limit itself is accepted,
// 10,000,000,000 pounds or 1,000,000,000,000 pence, and one penny more is refused. Leading zeros
// do not count towards size, so a long row of digits is not by itself too large.
const ParseCase parseCases[] = {
    {"empty", "", std::nullopt},
    {"blanks", " \t\n ", std::nullopt},
    {"lonePound", "£", std::nullopt},
    {"poundAndBlanks", "£  \t", std::nullopt},
    {"poundSpaceGroupedOneDecimal", "£ 1,234.5", 123'450},
    {"groupedWhole", "1,234", 123'400},
    {"groupedMillions", "-1,234,567.89", -123'456'789},
    {"surroundingLineBreaks", "\n 12.34 \r\n", 1'234},
    {"minusAfterPound", "£-5", -500},
    {"negativeZero", "-0", 0},
    {"leadingZeros", "007.5", 750},
    {"manyLeadingZeros", "000000000000000000000001.00", 100},
    {"upperBound", "10000000000", 1'000'000'000'000},
    {"lowerBound", "-10,000,000,000.00", -1'000'000'000'000},
    {"shortGroup", "1,23", std::nullopt, grouping},
    {"commaAsDecimalPoint", "1234,56", std::nullopt, grouping},
    {"longGroup", "1,2345", std::nullopt, grouping},
    {"groupedThreeDecimals", "1,234.567", std::nullopt, grouping},
    {"threeDecimals", "12.345", std::nullopt, decimals},
    {"noDigitBeforePoint", ".5", std::nullopt, decimals},
    {"noDigitAfterPoint", "5.", std::nullopt, decimals},
    {"leadingPlus", "+5", std::nullopt, decimals},
    {"spaceBetweenDigits", "1 234", std::nullopt, decimals},
    {"minusBeforePound", "-£5", std::nullopt, decimals},
    {"letter", "12a", std::nullopt, decimals},
    {"arabicIndicDigits", "١٢", std::nullopt, decimals},
    {"lineBreakAfterPound", "£\n5", std::nullopt, decimals},
    {"aboveUpperBound", "10000000000.01", std::nullopt, tooLarge},
    {"belowLowerBound", "-10000000000.01", std::nullopt, tooLarge},
    // Would overflow 64 bits if read naively.
    {"hugeNumber", "99999999999999999999999", std::nullopt, tooLarge},
};

INSTANTIATE_TEST_SUITE_P(Money, ParseMoneyTest, testing::ValuesIn(parseCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ParseMoney, ReadsBackEveryEditTextWithinTheLimit)
{
    const Pence limit = maxEnteredPence;
    // The values sit on both sides of a whole pound and right at the limit, with both signs, where
    // a lost zero or sign would show: -101 must travel as "-1.01".
    const Pence amounts[] = {0, 1, -1, 9, -10, 99, 100, -101, 123'456, 123'456'789'012, limit - 1,
        -(limit - 1), limit - 99, -(limit - 101), limit, -limit};
    for (const Pence pence : amounts) {
        const QString text = editMoney(pence);
        EXPECT_EQ(parseMoney(text), pence) << text.toStdString();
    }
}

TEST(ParseMoney, RefusesEditTextJustBeyondTheLimit)
{
    // One penny past each limit tests the bound itself, and the 64-bit extremes test that a huge
    // amount is refused instead of wrapping round into range.
    for (const Pence pence : {maxEnteredPence + 1, -maxEnteredPence - 1, int64Max, int64Min}) {
        try {
            parseMoney(editMoney(pence));
            // ADD_FAILURE lets the loop go on to the remaining amounts, where FAIL would leave the
            // test at the first.
            ADD_FAILURE() << "accepted " << pence;
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(tooLarge));
        }
    }
}

} // namespace
