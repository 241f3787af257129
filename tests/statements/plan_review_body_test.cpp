// The "build-plan" body built from the review's ticks and typed balance, and
// the texts the review shows.

#include "app_error.h"
#include "engine_requests.h"
#include "plan_review_body.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "qt_print.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs typed balances and ticked ids through planChoice and then planBody, and compares the result
// with the exact JSON or the exact refusal text. Account 7 and this fixed day go into each of
// those cases, so the differences between them come from the ticks and the typed text alone. A
// second table feeds optional counts to planCreatedNotice, and two plain tests pin the wording of
// a candidate's details and of a balance already found. The functions are called directly, with no
// store or widget.
const QString today = QStringLiteral("2026-11-25");

struct BodyCase {
    const char *name;
    QString typed;
    QStringList selected;
    // The expected body as compact JSON, or the message when it is refused.
    const char *body;
    // Decides which way the case is checked: null means the body is compared, and a set message
    // means body is null and is not read.
    const char *refusal;
};

class PlanBody : public testing::TestWithParam<BodyCase> {};

TEST_P(PlanBody, SendsWhatTheFormSays)
{
    const BodyCase &c = GetParam();
    if (c.refusal) {
        try {
            // Both calls are inside the try, so the case passes whichever of the two throws.
            planBody(planChoice(7, c.selected, c.typed, today));
            // Reached when neither call threw; without it a wrongly accepted amount would pass
            // unnoticed.
            ADD_FAILURE() << "expected a refusal";
        } catch (const AppError &error) {
            EXPECT_EQ(error.message().toStdString(), c.refusal);
        }
        return;
    }
    const QJsonObject body = planBody(planChoice(7, c.selected, c.typed, today));
    // QJsonObject keeps its keys sorted, so the expected strings list them alphabetically,
    // whatever order they were put in.
    EXPECT_EQ(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), c.body);
}

const QStringList two{QStringLiteral("c-rent"), QStringLiteral("c-pay")};

// "£ 1,234.5" loses its sign, space and comma, and the lone decimal counts as tens of pence, which
// gives 123450. Blank text sends neither balance nor date, while a lone pound sign is not blank
// and still sends the date.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanBody,
    testing::Values(
        BodyCase{"NothingTyped", QString(), two, R"({"account":7,"selected":["c-rent","c-pay"]})", nullptr},
        BodyCase{"NothingSelectedIsStillSent", QString(), {}, R"({"account":7,"selected":[]})", nullptr},
        BodyCase{"SpacesAndTabsOnlySendNoBalanceNorDate", QStringLiteral(" \t "), two,
                 R"({"account":7,"selected":["c-rent","c-pay"]})", nullptr},
        BodyCase{"LonePoundSignSendsTheDateAlone", QStringLiteral("\u00A3"), {},
                 R"({"account":7,"balance_date":"2026-11-25","selected":[]})", nullptr},
        BodyCase{"GroupedPoundsWithOneDecimal", QStringLiteral("\u00A3 1,234.5"), {},
                 R"({"account":7,"balance":123450,"balance_date":"2026-11-25","selected":[]})", nullptr},
        BodyCase{"NegativeBalance", QStringLiteral("-20"), {},
                 R"({"account":7,"balance":-2000,"balance_date":"2026-11-25","selected":[]})", nullptr},
        BodyCase{"ThreeDecimalsRefused", QStringLiteral("12.345"), two, nullptr,
                 "Enter pounds with up to two decimal places."},
        BodyCase{"BadGroupingRefused", QStringLiteral("1,23"), two, nullptr,
                 "Enter pounds and pence, for example 1234.56."},
        BodyCase{"TooLargeRefused", QStringLiteral("20000000000"), two, nullptr, "That amount is too large."}),
    [](const testing::TestParamInfo<BodyCase> &info) { return std::string(info.param.name); });

struct NoticeCase {
    const char *name;
    std::optional<qint64> created;
    std::optional<qint64> linked;
    const char *notice;
};

class PlanNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(PlanNotice, CountsMissingCountsAsZero)
{
    Response reply;
    reply.created = GetParam().created;
    reply.linked = GetParam().linked;
    EXPECT_EQ(planCreatedNotice(reply).toStdString(), GetParam().notice);
}

// The middle dot is written as its UTF-8 bytes C2 B7, because toStdString returns UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanNotice,
    testing::Values(NoticeCase{"Counts", 7, 23,
                               "Plan created: 7 regular bills and income \xC2\xB7 23 past payments linked.\n"
                               "Check your plan and add anything missing."},
                    NoticeCase{"NoCounts", std::nullopt, std::nullopt,
                               "Plan created: 0 regular bills and income \xC2\xB7 0 past payments linked.\n"
                               "Check your plan and add anything missing."}),
    [](const testing::TestParamInfo<NoticeCase> &info) { return std::string(info.param.name); });

TEST(PlanReviewTexts, DetailsLineNamesMoneyInOnlyForExactlyIncome)
{
    RecurringCandidate bill;
    bill.kind = QStringLiteral("bill");
    bill.frequency = QStringLiteral("monthly");
    bill.count = 6;
    bill.variable = true;
    EXPECT_EQ(candidateDetails(bill), QStringLiteral("Bill \u00B7 monthly \u00B7 6 payments found \u00B7 amount varies"));
    RecurringCandidate income = bill;
    // The copy keeps the monthly frequency, while a count of 1 must give the singular "payment"
    // and a fixed amount drops the last part.
    income.kind = QStringLiteral("income");
    income.variable = false;
    income.count = 1;
    EXPECT_EQ(candidateDetails(income), QStringLiteral("Money in \u00B7 monthly \u00B7 1 payment found"));
    income.kind = QStringLiteral("Income");
    EXPECT_TRUE(candidateDetails(income).startsWith(QStringLiteral("Bill \u00B7")));
}

TEST(PlanReviewTexts, BalanceFoundLineWithAndWithoutDate)
{
    Item account;
    account.kind = QStringLiteral("account");
    // Held in pence: 123456 is shown as £1,234.56.
    account.balance = 123456;
    account.balance_date = QStringLiteral("2025-11-03");
    EXPECT_EQ(balanceFoundLine(account), QStringLiteral("Balance found: \u00A31,234.56 \u00B7 Mon 3 Nov 25"));
    account.balance_date.reset();
    EXPECT_EQ(balanceFoundLine(account), QStringLiteral("Balance found: \u00A31,234.56 \u00B7 not recorded"));
}

} // namespace
