/*
 * Checks the words, colours and figures of the household answer, and the fraction behind savings
 * progress. Table cases place a HouseholdSummary in an otherwise empty plan and pass it to
 * householdAnswer, which either asks for missing set-up or shows a breakdown, depending on whether
 * the summary is ready. A separate test follows the account name through its fallbacks. Amounts
 * are in pence.
 */
#include "household_answer_texts.h"
#include "planner_cards.h"

#include "funding_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Opening balance, income, bills and account are fixed, so cases differ just in the fields that
// steer the wording. The closing figure is passed in and not worked out from the others.
HouseholdSummary summary(bool ready, std::optional<Pence> closing, std::optional<Pence> topUp,
                         std::optional<QString> by, bool incomplete = false)
{
    HouseholdSummary s;
    s.ready = ready;
    s.opening = 50000;
    s.income = 200000;
    s.bills = 150000;
    s.closing = closing;
    s.top_up = topUp;
    s.by = std::move(by);
    s.incomplete = incomplete;
    s.account = QStringLiteral("Joint current");
    return s;
}

struct AnswerCase {
    const char *name;
    std::optional<HouseholdSummary> summary;
    QString left;
    Tone leftTone;
    QString right;
    Tone rightTone;
    std::optional<QString> dateLine;
    bool estimate = false;
};

class HouseholdAnswerOf : public testing::TestWithParam<AnswerCase> {};

TEST_P(HouseholdAnswerOf, ChoosesWordsAndColours)
{
    const AnswerCase &c = GetParam();
    MonthPlan plan = monthPlan("2026-11", {});
    plan.household = c.summary;
    const HouseholdAnswer answer = householdAnswer(&plan, std::nullopt, QDate(2026, 11, 1));
    EXPECT_EQ(answer.title, QStringLiteral("Your household bill plan · November 2026"));
    EXPECT_EQ(answer.leftFigure, c.left);
    EXPECT_EQ(answer.leftTone, c.leftTone);
    // A missing summary is treated like one that is not ready: the answer then carries a request
    // and no breakdown, never both. The right-hand expectations are compared only when ready, so
    // they are mere fillers in the other cases.
    const bool ready = c.summary && c.summary->ready;
    EXPECT_EQ(answer.request.has_value(), !ready);
    EXPECT_EQ(answer.breakdown.has_value(), ready);
    if (ready) {
        EXPECT_EQ(answer.rightFigure, c.right);
        EXPECT_EQ(answer.rightTone, c.rightTone);
    }
    EXPECT_EQ(answer.dateLine, c.dateLine);
    EXPECT_EQ(answer.estimate, c.estimate);
}

const QString covered = QStringLiteral("Your entered bills are covered for this month.");

// The left colour follows the closing balance even while the text asks for set-up: -1 gives coral,
// whereas 0 or no balance gives green. A top-up of 0 reads the same as none. The date line needs a
// ready summary, so NotReadyButShortIsCoral has none despite its date, while DateWithoutTopUp
// shows one without any amount to add.
const AnswerCase answerCases[] = {
    {"NoSummary", std::nullopt, "Set your opening balance", Tone::Green, "", Tone::Green, std::nullopt},
    {"NotReadyButShortIsCoral", summary(false, -1, 500, "2026-11-20", true), "Set your opening balance", Tone::Coral, "",
     Tone::Green, std::nullopt, true},
    {"ReadyAndCovered", summary(true, 0, 0, std::nullopt), "£0.00", Tone::Green, "No top-up needed", Tone::Green,
     covered},
    {"ReadyWithTopUpByDate", summary(true, -1, 1, "2026-11-20"), "-£0.01", Tone::Coral, "Add £0.01", Tone::Coral,
     "Have it in your bills account before Fri 20 Nov 26"},
    // A top-up without a date never sits beside "covered".
    {"TopUpWithoutDateIsNotCovered", summary(true, 100, 2500, std::nullopt), "£1.00", Tone::Green, "Add £25.00",
     Tone::Coral, std::nullopt},
    {"DateWithoutTopUp", summary(true, std::nullopt, std::nullopt, "2026-11-20"), "—", Tone::Green, "No top-up needed",
     Tone::Green, "Have it in your bills account before Fri 20 Nov 26"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HouseholdAnswerOf, testing::ValuesIn(answerCases),
                         [](const testing::TestParamInfo<AnswerCase> &info) { return info.param.name; });

TEST(HouseholdAnswer, BreakdownAndAccountName)
{
    MonthPlan plan = monthPlan("2026-11", {});
    plan.household = summary(true, 100000, 0, std::nullopt);
    Item primary = billsAccount(0);
    // The primary account is named differently from the summary's account to show which one wins:
    // the summary's name first, then the primary's when there is no plan, then "Not selected".
    primary.name = QStringLiteral("Another name");
    const HouseholdAnswer answer = householdAnswer(&plan, primary, QDate(2026, 11, 1));
    // The text is compared exactly, and its minus is the typographic sign, unlike the plain hyphen
    // in "-£0.01" above.
    EXPECT_EQ(answer.breakdown, QStringLiteral("£500.00 carried forward + £2,000.00 income − £1,500.00 bills"));
    EXPECT_EQ(answer.accountLine,
              QStringLiteral("Bills account: Joint current · No top-ups are assumed. Other spending is excluded."));
    EXPECT_EQ(householdAnswer(nullptr, primary, QDate(2026, 11, 1)).accountLine,
              QStringLiteral("Bills account: Another name · No top-ups are assumed. Other spending is excluded."));
    EXPECT_EQ(householdAnswer(nullptr, std::nullopt, QDate(2026, 11, 1)).accountLine,
              QStringLiteral("Bills account: Not selected · No top-ups are assumed. Other spending is excluded."));
}

struct ProgressCase {
    const char *name;
    std::optional<Pence> paid;
    std::optional<Pence> target;
    double fraction;
};

class SavingsProgress : public testing::TestWithParam<ProgressCase> {};

TEST_P(SavingsProgress, IsAClampedFraction)
{
    EXPECT_DOUBLE_EQ(savingsProgress(GetParam().paid, GetParam().target), GetParam().fraction);
}

const ProgressCase progressCases[] = {
    {"Quarter", 25000, 100000, 0.25},
    {"NothingSaved", std::nullopt, 100000, 0.0},
    {"NoTargetCountsAsOnePenny", 1, std::nullopt, 1.0},
    {"ZeroTargetCountsAsOnePenny", 0, 0, 0.0},
    {"BeyondTheTargetIsFull", 150000, 100000, 1.0},
    {"NegativeSavingIsEmpty", -5000, 100000, 0.0},
    // Far beyond an int of pence: £30m of a £40m goal.
    {"TensOfMillionsOfPounds", 3'000'000'000, 4'000'000'000, 0.75},
};

INSTANTIATE_TEST_SUITE_P(Cases, SavingsProgress, testing::ValuesIn(progressCases),
                         [](const testing::TestParamInfo<ProgressCase> &info) { return info.param.name; });

} // namespace
