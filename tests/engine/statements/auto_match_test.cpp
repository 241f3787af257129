#include "statements/auto_match.h"

#include "item_of.h"

#include <gtest/gtest.h>

namespace {

Item record(qint64 id, const char *kind, const char *name, std::optional<Pence> amount = std::nullopt,
            QStringList keys = {}, bool active = true)
{
    Item item = itemOf(QString::fromLatin1(kind), id, QString::fromLatin1(name));
    item.amount = amount;
    if (!keys.isEmpty())
        item.statement_keys = keys;
    item.active = active;
    return item;
}

const std::vector<Item> household = {
    record(1, "account", "Bills account"),
    record(2, "bill", "Water", 4500, {QStringLiteral("NORTHERN WATER")}),
    record(3, "bill", "Water (old)", 3000, {QStringLiteral("NORTHERN WATER")}),
    record(4, "bill", "Council Tax", 15000),
    record(5, "income", "Acme Ltd", 150000),
    record(6, "bill", "Gym", 2000),
    record(7, "bill", "Gym Studio", 2000),
    record(8, "bill", "Streaming", 999, {QStringLiteral("STREAMCO")}, false),
    record(9, "bill", "EE", 1500),
};

struct MatchCase {
    const char *name;
    const char *description;
    Pence amount;
    std::optional<qint64> expected;
};

class AutoMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(AutoMatch, PicksOneRecordOrNone)
{
    EXPECT_EQ(autoMatch(QString::fromLatin1(GetParam().description), GetParam().amount, household),
              GetParam().expected);
}

const MatchCase matchCases[] = {
    {"learned_key_nearest_amount", "NORTHERN WATER DD", -4400, 2},
    {"learned_key_other_amount_picks_nearest", "NORTHERN WATER DD", -3100, 3},
    {"learned_key_needs_money_out_for_a_bill", "NORTHERN WATER REFUND", 4500, std::nullopt},
    {"name_as_whole_words_within_tolerance", "HARBOUR COUNCIL TAX 0012 DD", -16000, 4},
    {"name_outside_tolerance", "HARBOUR COUNCIL TAX DD", -20000, std::nullopt},
    {"name_must_be_whole_words", "COUNCILTAXES DD", -15000, std::nullopt},
    {"income_by_name", "ACME LTD SALARY BGC", 150000, 5},
    {"income_name_not_for_money_out", "ACME LTD", -150000, std::nullopt},
    // "Gym" has three letters, too few to match by name; "Gym Studio" does.
    {"short_names_never_match", "GYM MEMBERSHIP", -2000, std::nullopt},
    {"longer_name_matches_alone", "GYM STUDIO MEMBERSHIP", -2000, 7},
    {"deleted_records_ignored", "STREAMCO", -999, std::nullopt},
    {"two_letter_names_ignored", "EE MOBILE", -1500, std::nullopt},
    {"no_key_no_match", "12345 DD", -4500, std::nullopt},
    {"zero_amount_no_match", "NORTHERN WATER", 0, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, AutoMatch, testing::ValuesIn(matchCases),
                         [](const testing::TestParamInfo<MatchCase> &info) { return info.param.name; });

TEST(AutoMatchRows, MatchesRowsWithAmountsOnly)
{
    std::vector<ParsedRow> rows(2);
    rows[0].description = QStringLiteral("NORTHERN WATER DD");
    rows[0].amount = -4500;
    rows[1].description = QStringLiteral("NORTHERN WATER DD");
    autoMatchRows(rows, household);
    EXPECT_EQ(rows[0].match, 2);
    EXPECT_EQ(rows[1].match, std::nullopt);
}

TEST(AutoMatchRows, AmbiguousNamesMatchNothing)
{
    const std::vector<Item> twins = {record(10, "bill", "Harbour Energy", 5000),
                                     record(11, "bill", "Harbour Energy", 5200)};
    EXPECT_EQ(autoMatch(QStringLiteral("HARBOUR ENERGY DD"), -5100, twins), std::nullopt);
}

} // namespace
