// "month", "forecast" and "before-payday" over HTTP: the replies decode with
// the application's strict decoders, follow each write, and refuse bad bodies
// with their own texts. Dates sit in the 2150s so nothing depends on the day
// the test runs (the engine reads its own clock).

#include "engine_process.h"
#include "records_json.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

class PlanEndpoints : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.start()) << engine.log().toStdString(); }
    void TearDown() override { EXPECT_EQ(engine.stop(), 0); }

    void save(const char *item)
    {
        const HttpReply reply = engine.post("item", parse(item));
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    }

    MonthPlan month(const char *key)
    {
        const HttpReply reply = engine.post("month", QJsonObject{{"month", QString::fromLatin1(key)}});
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return decodeReply<MonthPlan>(reply.body);
    }

    EngineProcess engine;
};

TEST_F(PlanEndpoints, MonthPlanFollowsEachWrite)
{
    // The seeded bills account (id 1) with a balance, a bill on the 31st and
    // a salary.
    save(R"({"id":1,"kind":"account","name":"Bills account","active":true,"is_primary":true,
             "balance":1000,"balance_date":"2150-01-15"})");
    save(R"({"kind":"bill","name":"Rent","amount":5000,"day":31,"payment_account":"Bills account"})");

    const MonthPlan february = month("2150-02");
    EXPECT_EQ(february.month, QStringLiteral("2150-02"));
    ASSERT_EQ(february.rows.size(), 1u);
    EXPECT_EQ(february.rows[0].dates, QStringList{QStringLiteral("2150-02-28")});
    EXPECT_EQ(february.bills.known, 5000);
    ASSERT_TRUE(february.household.has_value());
    EXPECT_TRUE(february.household->ready);
    // January's rent on the 31st took the 1,000 opening to -4,000.
    EXPECT_EQ(february.household->opening, -4000);
    EXPECT_EQ(february.household->closing, -9000);
    // Overdrawn from the start of the month: the top-up is due on the 1st.
    EXPECT_EQ(february.household->top_up, 9000);
    EXPECT_EQ(february.household->by, QStringLiteral("2150-02-01"));

    save(R"({"kind":"income","name":"Salary","amount":20000,"day":1})");
    const MonthPlan after = month("2150-02");
    EXPECT_EQ(after.rows.size(), 2u);
    EXPECT_EQ(after.income.known, 20000);
    EXPECT_EQ(after.household->closing, -4000 + 20000 - 5000);
    // Still overdrawn on the 1st, whatever arrives later that day.
    EXPECT_EQ(after.household->top_up, 4000);
    EXPECT_EQ(after.household->by, QStringLiteral("2150-02-01"));
}

TEST_F(PlanEndpoints, ForecastAndBeforePaydayDecode)
{
    save(R"({"id":1,"kind":"account","name":"Bills account","active":true,"is_primary":true,
             "balance":1000,"balance_date":"2150-01-15"})");
    const HttpReply forecast = engine.post("forecast", parse(R"({"start":"2150-01-16","end":"2151-01-15","extra":0})"));
    ASSERT_EQ(forecast.status, 200) << forecast.body.toStdString();
    const Forecast decoded = decodeReply<Forecast>(forecast.body);
    EXPECT_EQ(decoded.points.size(), 365u);
    EXPECT_EQ(decoded.closing, 1000);

    const HttpReply payday = engine.post("before-payday", QJsonObject{});
    ASSERT_EQ(payday.status, 200) << payday.body.toStdString();
    const std::optional<BeforePaydayResult> answer = decodeBeforePaydayReply(payday.body);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ready);
    EXPECT_TRUE(answer->reasons.contains(QStringLiteral("Add the income you expect next, with its date.")));
}

TEST_F(PlanEndpoints, BeforePaydayIsNullWithNothingToPlan)
{
    save(R"({"id":1,"kind":"account","name":"Bills account","active":false})");
    const HttpReply reply = engine.post("before-payday", QJsonObject{});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, QByteArray("null"));
}

TEST_F(PlanEndpoints, BadBodiesAreRefusedWithTheirTexts)
{
    struct Refused {
        const char *endpoint;
        const char *body;
        const char *error;
    };
    const Refused cases[] = {
        {"month", R"({"month":"2026-13"})", "Choose a month between January 2000 and December 2199."},
        {"month", R"({})", "Choose a month between January 2000 and December 2199."},
        {"forecast", R"({"start":"2026-02-30","end":"2026-03-01","extra":0})",
         "The forecast needs a start and an end date."},
        {"forecast", R"({"start":"2026-01-01","end":"2029-01-01","extra":0})",
         "The forecast can cover at most two years."},
        {"forecast", R"({"start":"2026-01-01","end":"2026-02-01","extra":1000000000001})",
         "The extra amount is too large."},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.body);
        const HttpReply reply = engine.post(c.endpoint, QByteArray(c.body));
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.json().value("error").toString(), QString::fromUtf8(c.error));
    }
}

} // namespace
