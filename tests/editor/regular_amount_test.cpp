// A monthly amount used "for future months too": every month before the one
// shown keeps the figure it was planned at, and the new amount applies from
// the shown month on, whatever announced price and own amounts the record
// already holds.

#include "regular_amount.h"

#include "dates.h"
#include "item_from_form.h"
#include "item_of.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Rent of £950 on the 1st since October 2025, changed while January 2027 is
// shown.
const QString january = QStringLiteral("2027-01");

Item rent()
{
    Item item = itemOf(QStringLiteral("bill"), 4, QStringLiteral("Rent"));
    item.amount = 95000;
    item.day = 1;
    item.start = QStringLiteral("2025-10-01");
    item.monthly_paid = QMap<QString, Pence>{{QStringLiteral("2025-11"), 95000}};
    return item;
}

// What the user does: the month's amount typed, "Use this amount for future
// months too" ticked, the form built for the shown month.
Item changedTo(const Item &item, const QString &amount)
{
    LoadContext context;
    context.month = january;
    context.serviceToday = QStringLiteral("2027-01-10");
    context.localToday = QDate(2027, 1, 10);
    EditorForm form = loadForm(item, context);
    form.amount = amount;
    form.repeatAmount = true;
    return buildItem(form, item, january, false);
}

struct Case {
    const char *name;
    std::function<Item()> item;
    QString typed;
    // The plan's amount from January on, by month key.
    std::function<Pence(const QString &)> from;
    std::function<void(const Item &)> check;
};

class RegularAmount : public testing::TestWithParam<Case> {};

TEST_P(RegularAmount, EarlierMonthsKeepTheirFigure)
{
    const Case &c = GetParam();
    const Item before = c.item();
    const Item after = changedTo(before, c.typed);
    for (QDate m(2025, 6, 1); m <= QDate(2028, 3, 1); m = m.addMonths(1)) {
        const QString key = monthKey(m);
        if (key < january)
            EXPECT_EQ(plannedAmountIn(after, key), plannedAmountIn(before, key)) << key.toStdString();
        else
            EXPECT_EQ(plannedAmountIn(after, key), c.from(key)) << key.toStdString();
    }
    EXPECT_EQ(after.monthly_paid, before.monthly_paid);
    if (c.check)
        c.check(after);
}

const Case cases[] = {
    {"NewPriceFromTheShownMonth", rent, QStringLiteral("975.00"), [](const QString &) { return Pence(97500); },
     [](const Item &i) {
         EXPECT_EQ(i.amount, 95000);
         EXPECT_EQ(i.future_amount, 97500);
         EXPECT_EQ(i.future_from, QStringLiteral("2027-01-01"));
         EXPECT_TRUE(i.monthly_amounts->isEmpty());
     }},
    {"EarlierAnnouncedPriceKeptWhereItApplied",
     [] {
         Item item = rent();
         item.day = 20;
         item.future_amount = 96000;
         item.future_from = QStringLiteral("2026-06-15"); // June's payment on the 20th already takes it
         return item;
     },
     QStringLiteral("975.00"), [](const QString &) { return Pence(97500); },
     [](const Item &i) {
         EXPECT_EQ(i.monthly_amounts->value(QStringLiteral("2026-06")), 96000);
         EXPECT_EQ(i.monthly_amounts->value(QStringLiteral("2026-12")), 96000);
         EXPECT_FALSE(i.monthly_amounts->contains(QStringLiteral("2026-05")));
         EXPECT_EQ(i.future_from, QStringLiteral("2027-01-01"));
     }},
    {"LaterAnnouncedPriceStillComes",
     [] {
         Item item = rent();
         item.future_amount = 99000;
         item.future_from = QStringLiteral("2027-04-01");
         return item;
     },
     QStringLiteral("975.00"),
     [](const QString &key) { return key < QStringLiteral("2027-04") ? Pence(97500) : Pence(99000); },
     [](const Item &i) {
         EXPECT_EQ(i.future_amount, 99000);
         EXPECT_EQ(i.monthly_amounts->size(), 3);
     }},
    {"ShownMonthsOwnAmountMadeRegular",
     [] {
         Item item = rent();
         item.monthly_amounts = QMap<QString, Pence>{{january, 99000}, {QStringLiteral("2025-12"), 90000}};
         return item;
     },
     QStringLiteral("990.00"), [](const QString &) { return Pence(99000); },
     [](const Item &i) {
         EXPECT_FALSE(i.monthly_amounts->contains(january));
         EXPECT_EQ(i.monthly_amounts->value(QStringLiteral("2025-12")), 90000);
     }},
    {"SameAsPlannedChangesNothing",
     [] {
         Item item = rent();
         item.future_amount = 97500;
         item.future_from = QStringLiteral("2026-09-01");
         return item;
     },
     QStringLiteral("975.00"), [](const QString &) { return Pence(97500); },
     [](const Item &i) {
         EXPECT_EQ(i.amount, 95000);
         EXPECT_EQ(i.future_from, QStringLiteral("2026-09-01"));
         EXPECT_TRUE(i.monthly_amounts->isEmpty());
     }},
    {"EndedBillPinsOnlyMonthsItPaid",
     [] {
         Item item = rent();
         item.future_amount = 96000;
         item.future_from = QStringLiteral("2026-01-01");
         item.end = QStringLiteral("2026-03-01");
         return item;
     },
     // No payment after the end: later months have no row to plan.
     QStringLiteral("975.00"), [](const QString &) { return Pence(95000); },
     [](const Item &i) {
         EXPECT_EQ(i.monthly_amounts->keys(), (QStringList{QStringLiteral("2026-01"), QStringLiteral("2026-02"),
                                                           QStringLiteral("2026-03")}));
     }},
};

INSTANTIATE_TEST_SUITE_P(Editor, RegularAmount, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// The form shows the month's figure as planned, an announced price included.
TEST(RegularAmountLoad, ShowsTheAnnouncedPriceWhereItApplies)
{
    Item item = rent();
    item.future_amount = 97500;
    item.future_from = QStringLiteral("2027-01-01");
    LoadContext context;
    context.localToday = QDate(2027, 1, 10);
    context.month = QStringLiteral("2026-12");
    EXPECT_EQ(loadForm(item, context).amount, QStringLiteral("950.00"));
    context.month = january;
    EXPECT_EQ(loadForm(item, context).amount, QStringLiteral("975.00"));
    // A weekly amount is each payment's: the form keeps the regular one.
    item.frequency = QStringLiteral("weekly");
    EXPECT_EQ(loadForm(item, context).amount, QStringLiteral("950.00"));
}

} // namespace
