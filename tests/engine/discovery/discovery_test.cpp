#include "discovery/regular_payments.h"
#include "qt_print.h"
#include "statements/payee_key.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <ostream>
#include <random>

namespace {

constexpr qint64 bills = 1;   // the primary bank account
constexpr qint64 savings = 2; // a second bank account

// A household with two bank accounts and transactions added in any order.
class Ledger {
public:
    Ledger()
    {
        addItem("account", [](Item &item) { item.is_primary = true; });
        addItem("account", [](Item &) {});
    }

    template <class Fill>
    qint64 addItem(const char *kind, Fill fill)
    {
        Item item;
        item.id = m_nextItem++;
        item.kind = QString::fromLatin1(kind);
        item.name = QStringLiteral("Record %1").arg(*item.id);
        fill(item);
        m_household.items.push_back(item);
        return *item.id;
    }

    qint64 pay(const QDate &date, const char *description, Pence amount, qint64 account = bills,
               std::optional<qint64> match = std::nullopt)
    {
        Transaction tx;
        tx.id = m_nextTransaction++;
        tx.date = date.toString(Qt::ISODate);
        tx.description = QString::fromLatin1(description);
        tx.amount = amount;
        tx.account = account;
        tx.match = match;
        m_household.transactions.push_back(tx);
        return tx.id;
    }

    // Payments every `days` days from `first`, `count` of them.
    void every(int days, QDate first, int count, const char *description, Pence amount)
    {
        for (int i = 0; i < count; ++i)
            pay(first.addDays(qint64(i) * days), description, amount);
    }

    // On `day` of `count` consecutive months from `first`'s month.
    void monthly(QDate first, int count, int day, const char *description, Pence amount,
                 qint64 account = bills)
    {
        for (int i = 0; i < count; ++i) {
            const QDate month = first.addMonths(i);
            pay(QDate(month.year(), month.month(), std::min(day, month.daysInMonth())), description, amount,
                account);
        }
    }

    // As storage loads them: by (date, id).
    const Household &household()
    {
        std::sort(m_household.transactions.begin(), m_household.transactions.end(),
                  [](const Transaction &a, const Transaction &b) {
                      return a.date != b.date ? a.date < b.date : a.id < b.id;
                  });
        return m_household;
    }

private:
    Household m_household;
    qint64 m_nextItem = 1;
    qint64 m_nextTransaction = 1;
};

const RecurringCandidate *named(const std::vector<FoundPayment> &found, const char *name)
{
    for (const FoundPayment &payment : found) {
        if (payment.candidate.name == QLatin1String(name))
            return &payment.candidate;
    }
    return nullptr;
}

QStringList names(const std::vector<FoundPayment> &found)
{
    QStringList out;
    for (const FoundPayment &payment : found)
        out.append(payment.candidate.name);
    return out;
}

} // namespace

// A generated year of a household's account: regular payments of every common
// rhythm among everyday spending that must not be taken for bills.
TEST(Discovery, FindsRegularPaymentsOfAYearAndSkipsEverydaySpending)
{
    Ledger ledger;
    const QDate start(2025, 12, 1);
    std::mt19937 random(20251201); // fixed seed: the same "noise" every run

    ledger.every(14, QDate(2025, 12, 5), 26, "NORTHWIND PAYROLL BGC", 182'000);
    // Rent moves a day or two off the 1st around weekends.
    for (int i = 0; i < 12; ++i) {
        const QDate first = start.addMonths(i);
        const int moved = first.dayOfWeek() == 6 ? 2 : first.dayOfWeek() == 7 ? 1 : 0;
        ledger.pay(first.addDays(moved), "HOMELET RENT DD", -95'000);
    }
    // Energy varies with the season, within a third of its median.
    const Pence energy[] = {14'200, 15'800, 16'100, 13'900, 11'000, 10'400,
                            10'100, 10'300, 11'800, 12'900, 14'000, 15'200};
    for (int i = 0; i < 12; ++i)
        ledger.pay(QDate(2025, 12, 18).addMonths(i), "OCTOPUS ENERGY DD 889213", -energy[i]);
    ledger.every(7, QDate(2025, 12, 3), 52, "VIS RIVERFORD VEG BOX 03DEC", -2'650);
    ledger.every(91, QDate(2025, 12, 10), 4, "SEVERN WATER SO", -8'400);
    // Everyday spending: coffee every one to four days, online orders at
    // random gaps with amounts all over the place.
    for (QDate day = start; day < QDate(2026, 11, 30); day = day.addDays(1 + random() % 4))
        ledger.pay(day, "CPT COSTA COFFEE 4471", -Pence(250 + random() % 700));
    for (QDate day = start; day < QDate(2026, 11, 30); day = day.addDays(3 + random() % 20))
        ledger.pay(day, "AMAZON MKTPLACE PMTS", -Pence(500 + random() % 9000));
    ledger.pay(QDate(2026, 11, 30), "CARD PAYMENT TO CORNER SHOP", -320); // the newest transaction

    const std::vector<FoundPayment> found = discoverRegularPayments(ledger.household(), bills);

    // Income first, then bills by amount descending.
    EXPECT_EQ(names(found), (QStringList{"Northwind Payroll", "Homelet Rent", "Octopus Energy",
                                         "Severn Water", "Riverford Veg Box"}));
    struct Expected {
        const char *name;
        const char *kind;
        const char *frequency;
        Pence amount;
        qint64 count;
        bool variable;
        const char *lastDate;
    };
    const Expected expected[] = {
        {"Northwind Payroll", "income", "fortnightly", 182'000, 26, false, "2026-11-20"},
        {"Homelet Rent", "bill", "monthly", 95'000, 12, false, "2026-11-02"},
        {"Octopus Energy", "bill", "monthly", 15'200, 12, true, "2026-11-18"},
        {"Severn Water", "bill", "quarterly", 8'400, 4, false, "2026-09-09"},
        {"Riverford Veg Box", "bill", "weekly", 2'650, 52, false, "2026-11-25"},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        const RecurringCandidate *c = named(found, e.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, QLatin1String(e.kind));
        EXPECT_EQ(c->frequency, QLatin1String(e.frequency));
        EXPECT_EQ(c->amount, e.amount);
        EXPECT_EQ(c->count, e.count);
        EXPECT_EQ(c->variable, e.variable);
        EXPECT_EQ(c->last_date, QLatin1String(e.lastDate));
        EXPECT_EQ(c->day, QDate::fromString(QLatin1String(e.lastDate), Qt::ISODate).day());
    }
}

// The id is part of the contract with the application, which sends it back
// in build-plan, possibly after a restart or an upgrade: it must never change.
TEST(Discovery, CandidateIdIsFixedByAccountKindAndPayee)
{
    EXPECT_EQ(candidateId(1, "bill", "HOMELET RENT"), "c-0f7b29db3c456ae418fb");
    EXPECT_EQ(candidateId(1, "income", "NORTHWIND PAYROLL"), "c-ba69cdf96811357083ed");
    EXPECT_NE(candidateId(2, "bill", "HOMELET RENT"), candidateId(1, "bill", "HOMELET RENT"));
}

TEST(Discovery, NewerPaymentsChangingThePatternKeepTheId)
{
    Ledger monthly;
    monthly.monthly(QDate(2026, 1, 1), 3, 12, "DD GYMFLEX", -3'000);
    const QString monthlyId = discoverRegularPayments(monthly.household(), bills).at(0).candidate.id;
    Ledger quarterly;
    quarterly.every(91, QDate(2026, 1, 12), 4, "DD GYMFLEX", -3'000);
    const std::vector<FoundPayment> found = discoverRegularPayments(quarterly.household(), bills);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].candidate.frequency, "quarterly");
    EXPECT_EQ(found[0].candidate.id, monthlyId);
}

// One rule at a time, each row a small history whose newest transaction is
// the last payment unless the row says otherwise.
struct RuleCase {
    const char *name;
    void (*build)(Ledger &);
    const char *frequency; // nullptr: nothing is suggested
    qint64 count;
};

static void PrintTo(const RuleCase &c, std::ostream *out)
{
    *out << c.name;
}

class DiscoveryRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DiscoveryRule, SuggestsOnlyRegularPayments)
{
    Ledger ledger;
    GetParam().build(ledger);
    const std::vector<FoundPayment> found = discoverRegularPayments(ledger.household(), bills);
    if (!GetParam().frequency) {
        EXPECT_EQ(found.size(), 0u) << found.at(0).candidate.name.toStdString();
        return;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].candidate.frequency, QLatin1String(GetParam().frequency));
    EXPECT_EQ(found[0].candidate.count, GetParam().count);
}

const RuleCase ruleCases[] = {
    {"TwoMonthlyPaymentsAreEnough",
     [](Ledger &l) { l.monthly(QDate(2026, 9, 1), 2, 15, "DD PHONECO", -2'000); }, "monthly", 2},
    {"TwoWeeklyPaymentsAreNotEnough",
     [](Ledger &l) { l.every(7, QDate(2026, 9, 1), 2, "SO POCKET MONEY", -1'000); }, nullptr, 0},
    {"ThreeWeeklyPaymentsAre",
     [](Ledger &l) { l.every(7, QDate(2026, 9, 1), 3, "SO POCKET MONEY", -1'000); }, "weekly", 3},
    {"YearlyPayments",
     [](Ledger &l) { l.every(365, QDate(2024, 3, 1), 3, "DD TV LICENSING", -16'950); }, "yearly", 3},
    {"MonthlyIntervalsButTheDayDrifts",
     [](Ledger &l) {
         l.pay(QDate(2026, 6, 1), "GOLDEN DRAGON", -2'000);
         l.pay(QDate(2026, 7, 5), "GOLDEN DRAGON", -2'000);
         l.pay(QDate(2026, 8, 9), "GOLDEN DRAGON", -2'000);
     },
     nullptr, 0},
    {"MonthEndPaymentsRoundTheMonthEnd",
     [](Ledger &l) { l.monthly(QDate(2026, 1, 31), 5, 31, "DD CITY COUNCIL", -14'000); }, "monthly", 5},
    {"MonthEndPaymentMovedToTheFirst",
     [](Ledger &l) {
         l.pay(QDate(2026, 4, 30), "EMPLOYER LTD", 250'000);
         l.pay(QDate(2026, 6, 1), "EMPLOYER LTD", 250'000); // 31 May was a Sunday
         l.pay(QDate(2026, 6, 30), "EMPLOYER LTD", 250'000);
     },
     "monthly", 3},
    {"OneIrregularGapBreaksThePattern",
     [](Ledger &l) {
         l.monthly(QDate(2026, 3, 10), 3, 10, "DD BROADBANDCO", -3'500);
         l.pay(QDate(2026, 6, 20), "DD BROADBANDCO", -3'500);
     },
     nullptr, 0},
    {"AmountsFarFromTheMedianAreEverydaySpending",
     [](Ledger &l) {
         l.monthly(QDate(2026, 5, 3), 3, 3, "TESCO STORES", -5'000);
         l.pay(QDate(2026, 8, 3), "TESCO STORES", -6'800); // 36 % above the median
     },
     nullptr, 0},
    {"AmountsWithinAThirdOfTheMedianVary",
     [](Ledger &l) {
         l.monthly(QDate(2026, 5, 3), 3, 3, "DD WATERCO", -5'000);
         l.pay(QDate(2026, 8, 3), "DD WATERCO", -6'700);
     },
     "monthly", 4},
    {"SameDayPaymentsCountOnce",
     [](Ledger &l) {
         l.monthly(QDate(2026, 6, 8), 2, 8, "DD COUNCIL TAX", -7'000);
         // Paid in two parts one day: one payment of the usual amount.
         l.pay(QDate(2026, 8, 8), "DD COUNCIL TAX", -3'500);
         l.pay(QDate(2026, 8, 8), "DD COUNCIL TAX", -3'500);
     },
     "monthly", 3},
    {"StoppedMonthlyPaymentIsNotSuggested",
     [](Ledger &l) {
         l.monthly(QDate(2026, 3, 5), 4, 5, "DD OLD INSURER", -2'500);
         l.pay(QDate(2026, 6, 5).addDays(47), "SOMEONE ELSE LTD", -100); // 47 days after the last
     },
     nullptr, 0},
    {"MonthlyPaymentStillDueWithinAPeriodAndAHalf",
     [](Ledger &l) {
         l.monthly(QDate(2026, 3, 5), 4, 5, "DD NEW INSURER", -2'500);
         l.pay(QDate(2026, 6, 5).addDays(46), "SOMEONE ELSE LTD", -100);
     },
     "monthly", 4},
    {"OneDirectDebitOnAFreshStatementIsAMonthlyBill",
     [](Ledger &l) {
         l.pay(QDate(2026, 11, 1), "CORNER SHOP", -300); // the statement starts here
         l.pay(QDate(2026, 11, 20), "MOBILECO DIRECT DEBIT", -1'800);
     },
     "monthly", 1},
    {"OneStandingOrderOnAFreshStatementIsAMonthlyBill",
     [](Ledger &l) {
         l.pay(QDate(2026, 11, 1), "CORNER SHOP", -300);
         l.pay(QDate(2026, 11, 20), "SO LANDLORD", -80'000);
     },
     "monthly", 1},
    {"OneDirectDebitInALongHistoryIsNot",
     [](Ledger &l) {
         l.pay(QDate(2026, 9, 1), "CORNER SHOP", -300);
         l.pay(QDate(2026, 11, 20), "MOBILECO DIRECT DEBIT", -1'800);
     },
     nullptr, 0},
    {"OneCardPaymentIsNot",
     [](Ledger &l) {
         l.pay(QDate(2026, 11, 1), "CORNER SHOP", -300);
         l.pay(QDate(2026, 11, 20), "VIS GARDEN CENTRE", -1'800);
     },
     nullptr, 0},
    {"PaymentsOlderThanTheWindowAreLeftOut",
     [](Ledger &l) {
         l.monthly(QDate(2023, 1, 9), 3, 9, "DD FORMER GYM", -2'000);
         l.pay(QDate(2026, 11, 20), "CORNER SHOP", -300);
     },
     nullptr, 0},
    {"LinesWithoutAPayeeAreLeftOut",
     [](Ledger &l) { l.monthly(QDate(2026, 6, 1), 4, 1, "DD 12345678", -2'000); }, nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Rules, DiscoveryRule, ::testing::ValuesIn(ruleCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Discovery, RefundsFromABillPayeeAreTheirOwnGroup)
{
    Ledger ledger;
    ledger.monthly(QDate(2026, 6, 4), 4, 4, "DD ENERGYCO", -9'000);
    ledger.pay(QDate(2026, 8, 20), "ENERGYCO", 4'000); // one refund: money in, no pattern
    const std::vector<FoundPayment> found = discoverRegularPayments(ledger.household(), bills);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].candidate.kind, "bill");
    EXPECT_EQ(found[0].candidate.count, 4);
    EXPECT_EQ(found[0].candidate.variable, false);
}

TEST(Discovery, OnlyTheRequestedAccountIsSearched)
{
    Ledger ledger;
    ledger.monthly(QDate(2026, 6, 4), 4, 4, "DD ENERGYCO", -9'000);
    ledger.monthly(QDate(2026, 6, 9), 4, 9, "SAVER INTEREST", 300, savings);
    EXPECT_EQ(names(discoverRegularPayments(ledger.household(), bills)), QStringList{"Energyco"});
}

TEST(Discovery, CoveredGroupsAreNotSuggestedAgain)
{
    struct Case {
        const char *name;
        bool deletedItem;       // the covering record is deleted
        int matched;            // of the group's 4 transactions
        bool keyOnItem;
        bool suggested;
    };
    const Case cases[] = {
        {"KeyHeldByACurrentBill", false, 0, true, false},
        {"KeyHeldByADeletedBill", true, 0, true, true},
        {"HalfMatchedToACurrentBill", false, 2, false, false},
        {"LessThanHalfMatched", false, 1, false, true},
        {"MatchedToADeletedBill", true, 4, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ledger ledger;
        const qint64 bill = ledger.addItem("bill", [&](Item &item) {
            item.active = !c.deletedItem;
            if (c.keyOnItem)
                item.statement_keys = QStringList{"ENERGYCO"};
        });
        for (int i = 0; i < 4; ++i)
            ledger.pay(QDate(2026, 6 + i, 4), "DD ENERGYCO", -9'000, bills,
                       i < c.matched ? std::optional<qint64>(bill) : std::nullopt);
        EXPECT_EQ(discoverRegularPayments(ledger.household(), bills).size(), c.suggested ? 1u : 0u);
    }
}

TEST(Discovery, AnIncomeKeyDoesNotCoverTheBillsOfThatPayee)
{
    Ledger ledger;
    ledger.addItem("income", [](Item &item) { item.statement_keys = QStringList{"ENERGYCO"}; });
    ledger.monthly(QDate(2026, 6, 4), 4, 4, "DD ENERGYCO", -9'000);
    EXPECT_EQ(names(discoverRegularPayments(ledger.household(), bills)), QStringList{"Energyco"});
}

TEST(Discovery, KeepsTheHundredLargestAndOrdersTies)
{
    Ledger ledger;
    for (int i = 0; i < 120; ++i) {
        // "Q" keeps the made-up words clear of the bank codes the key drops.
        const QByteArray name = "DD PAYEE Q" + QByteArray(1, char('A' + i / 26)) + QByteArray(1, char('A' + i % 26));
        ledger.monthly(QDate(2026, 8, 1), 3, 10, name.constData(), -Pence(1'000 + (i / 2) * 10));
    }
    const std::vector<FoundPayment> found = discoverRegularPayments(ledger.household(), bills);
    ASSERT_EQ(found.size(), size_t(maxCandidates));
    // Equal amounts are ordered by name.
    EXPECT_EQ(found[0].candidate.name, "Payee Qeo");
    EXPECT_EQ(found[1].candidate.name, "Payee Qep");
    EXPECT_EQ(found.back().candidate.amount, 1'000 + 10 * 10);
}

TEST(PlanAdditions, BuildsTheSelectedCandidatesInTheOrderSelected)
{
    Ledger ledger;
    const qint64 other = ledger.addItem("bill", [](Item &) {});
    ledger.every(14, QDate(2026, 8, 7), 6, "NORTHWIND PAYROLL BGC", 182'000);
    ledger.pay(QDate(2026, 9, 4), "DD ENERGYCO", -9'000, bills, other); // matched by hand earlier
    ledger.pay(QDate(2026, 10, 4), "DD ENERGYCO", -9'500);
    ledger.pay(QDate(2026, 11, 4), "ENERGYCO DIRECT DEBIT", -9'800);
    const Household &household = ledger.household();
    const std::vector<FoundPayment> found = discoverRegularPayments(household, bills);
    ASSERT_EQ(found.size(), 2u);
    const QString payroll = found[0].candidate.id;
    const QString energy = found[1].candidate.id;

    const std::vector<PlanAddition> additions =
        planAdditions(household, bills, {energy, "c-unknown", payroll, energy});
    ASSERT_EQ(additions.size(), 2u);

    const Item &bill = additions[0].item;
    EXPECT_FALSE(bill.id.has_value());
    EXPECT_EQ(bill.kind, "bill");
    EXPECT_EQ(bill.name, "Energyco");
    EXPECT_EQ(bill.amount, 9'800);
    EXPECT_EQ(bill.day, 4);
    EXPECT_EQ(bill.frequency, "monthly");
    EXPECT_EQ(bill.start, "2026-09-04");
    EXPECT_EQ(bill.active, true);
    EXPECT_EQ(bill.statement_keys, QStringList{"ENERGYCO"});
    EXPECT_EQ(bill.payment_account, "Bills account");
    EXPECT_EQ(bill.payment_method, "Direct Debit");
    EXPECT_EQ(bill.bill_type, "recurring");
    EXPECT_EQ(additions[0].link.size(), 2u); // the hand match stays

    const Item &income = additions[1].item;
    EXPECT_EQ(income.kind, "income");
    EXPECT_EQ(income.frequency, "fortnightly");
    EXPECT_EQ(income.start, "2026-08-07");
    EXPECT_FALSE(income.payment_account.has_value());
    EXPECT_FALSE(income.payment_method.has_value());
    EXPECT_FALSE(income.bill_type.has_value());
    EXPECT_EQ(additions[1].link.size(), 6u);
}

TEST(PlanAdditions, BillsOfAnotherAccountArePaidFromOtherBank)
{
    Ledger ledger;
    for (int i = 0; i < 3; ++i)
        ledger.pay(QDate(2026, 8 + i, 15), "VIS NETFLIX.COM", -1'099, savings);
    const Household &household = ledger.household();
    const std::vector<FoundPayment> found = discoverRegularPayments(household, savings);
    ASSERT_EQ(found.size(), 1u);
    const std::vector<PlanAddition> additions = planAdditions(household, savings, {found[0].candidate.id});
    ASSERT_EQ(additions.size(), 1u);
    EXPECT_EQ(additions[0].item.payment_account, "Other bank");
    EXPECT_EQ(additions[0].item.payment_method, "Card");
}

// A candidate is named by its payee as the statements print it, not by the
// key that groups its payments.
TEST(Discovery, CandidatesAreNamedByThePayeeAsPrinted)
{
    Ledger ledger;
    ledger.monthly(QDate(2026, 6, 25), 3, 25, "Bank credit NORTHGATE ENGINEERING", 215'000);
    ledger.monthly(QDate(2026, 6, 2), 3, 2, "PUREGYM LEEDS GB", -2'499);
    ledger.monthly(QDate(2026, 6, 7), 3, 7, "DISNEY PLUS LONDON GB", -799);
    ledger.monthly(QDate(2026, 6, 12), 3, 12, "DD DIRECT LINE INS 88213", -3'150);
    ledger.monthly(QDate(2026, 6, 1), 3, 1, "Standing Order K PATEL", -40'000);
    // One payee printed two ways: the form with its own capitals is shown.
    ledger.monthly(QDate(2026, 6, 18), 2, 18, "Direct Debit to EE Limited Ref: 7712345678", -2'000);
    ledger.monthly(QDate(2026, 8, 18), 1, 18, "EE LIMITED 7712345678 DD", -2'000);
    EXPECT_EQ(names(discoverRegularPayments(ledger.household(), bills)),
              (QStringList{"Northgate Engineering", "K Patel", "Direct Line Ins", "Puregym", "EE Limited",
                           "Disney Plus"}));
}

namespace {

// A payee's line as one file or another words it: `%s` is the payee.
const char *const wordings[] = {
    "%s",
    "DIRECT DEBIT TO %s REF CT 30561234",
    "DD %s",
    "DIRECT DEBIT PAYMENT TO %s REF 5012345678",
    "STANDING ORDER TO %s REFERENCE A1B2C3, MANDATE NO 0007",
    "BILL PAYMENT TO %s REF 88213",
};

QByteArray worded(const char *wording, const char *payee)
{
    return QByteArray(wording).replace("%s", payee);
}

struct TownPayee {
    const char *printed;
    const char *name;
    int day;
};

// Payees that share a word, paid the same amount on neighbouring days.
const TownPayee townPayees[] = {
    {"HOLMEBRIDGE BOROUGH COUNCIL", "Holmebridge Borough Council", 1},
    {"HOLMEBRIDGE LEISURE", "Holmebridge Leisure", 2},
    {"NORTHERN POWERGRID", "Northern Powergrid", 3},
    {"NORTHERN GAS NETWORKS", "Northern Gas Networks", 4},
};

} // namespace

// Each payee's months, every other one worded another way (as one bank's
// PDF and its CSV print them), are one monthly bill under the payee's
// name; payees sharing a word, day apart and amount alike, stay apart; and
// the built bill knows every wording, so none is offered again.
TEST(Discovery, OnePayeesMonthsGroupHoweverEachFileWordsThem)
{
    for (const char *first : wordings) {
        for (const char *second : wordings) {
            SCOPED_TRACE(std::string(first) + " / " + second);
            Ledger ledger;
            for (const TownPayee &payee : townPayees) {
                for (int month = 0; month < 4; ++month) {
                    const QByteArray line = worded(month % 2 ? second : first, payee.printed);
                    ledger.pay(QDate(2026, 6 + month, payee.day), line.constData(), -16'800);
                }
            }
            const Household &household = ledger.household();
            const std::vector<FoundPayment> found = discoverRegularPayments(household, bills);
            ASSERT_EQ(found.size(), std::size(townPayees));
            for (const TownPayee &payee : townPayees) {
                const RecurringCandidate *candidate = named(found, payee.name);
                ASSERT_NE(candidate, nullptr) << payee.name << " in " << names(found).join(" | ").toStdString();
                EXPECT_EQ(candidate->count, 4);
                EXPECT_EQ(candidate->frequency, "monthly");
            }

            Ledger built = ledger;
            for (const PlanAddition &addition : planAdditions(household, bills, {found[0].candidate.id}))
                built.addItem("bill", [&](Item &item) { item.statement_keys = addition.item.statement_keys; });
            EXPECT_EQ(discoverRegularPayments(built.household(), bills).size(), std::size(townPayees) - 1);
        }
    }
}

// An employer's credit with the month it pays, as each month's statement
// prints it, is one income however the month and pay word are worded.
TEST(Discovery, PayWordsAndMonthsDoNotSplitAnIncome)
{
    const char *const credits[] = {"HALLAM ENGINEERING LTD SALARY %s", "HALLAM ENGINEERING %s SALARY",
                                   "BGC HALLAM ENGINEERING LTD", "HALLAM ENGINEERING PAY %s"};
    const char *const months[] = {"JUN", "JUL", "AUG", "SEP"};
    for (const char *a : credits) {
        for (const char *b : credits) {
            SCOPED_TRACE(std::string(a) + " / " + b);
            Ledger ledger;
            for (int month = 0; month < 4; ++month)
                ledger.pay(QDate(2026, 6 + month, 25), worded(month % 2 ? b : a, months[month]).constData(), 285'000);
            const std::vector<FoundPayment> found = discoverRegularPayments(ledger.household(), bills);
            ASSERT_EQ(found.size(), 1u) << names(found).join(" | ").toStdString();
            EXPECT_EQ(found[0].candidate.name, "Hallam Engineering");
            EXPECT_EQ(found[0].candidate.count, 4);
        }
    }
}

// One payee paid two bills of unlike amounts, each with its own reference,
// keeps two: the rent and the loan to one landlord are not one payment.
TEST(Discovery, OnePayeesUnlikeBillsStayApart)
{
    Ledger ledger;
    ledger.monthly(QDate(2026, 6, 1), 4, 1, "STANDING ORDER TO J SMITH REF RENT", -50'000);
    ledger.monthly(QDate(2026, 6, 2), 4, 2, "STANDING ORDER TO J SMITH REF LOAN", -5'000);
    const std::vector<FoundPayment> found = discoverRegularPayments(ledger.household(), bills);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].candidate.amount, 50'000);
    EXPECT_EQ(found[1].candidate.amount, 5'000);
    EXPECT_NE(found[0].candidate.id, found[1].candidate.id);
}

// A payee's monthly bill stays found beside a one-off payment of a like
// amount that its card line words otherwise.
TEST(Discovery, AOneOffWordedOtherwiseDoesNotHideAMonthlyBill)
{
    Ledger ledger;
    ledger.monthly(QDate(2026, 6, 5), 4, 5, "NETFLIX.COM", -1'099);
    ledger.pay(QDate(2026, 7, 20), "NETFLIX.COM AMSTERDAM", -1'099);
    const std::vector<FoundPayment> found = discoverRegularPayments(ledger.household(), bills);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].candidate.name, "Netflix.com");
    EXPECT_EQ(found[0].candidate.count, 4);
    EXPECT_EQ(found[0].candidate.id, candidateId(bills, "bill", "NETFLIX COM"));
}

namespace {

// One payee's monthly bill, its months worded one way and the other in
// turn, as a PDF's months and a CSV month print it.
struct WordedPayee {
    const char *name;
    const char *first;
    const char *second;
    // The one candidate's name, as the latest month words it; nullptr: two
    // payees, neither monthly alone.
    const char *joinedName;
};

const WordedPayee wordedPayees[] = {
    {"DotInsideTheName", "DIRECT DEBIT E.ON NEXT", "EON NEXT LTD", "Eon Next"},
    {"CompanyFormAdded", "DD BRITISH GAS", "BRITISH GAS LTD", "British Gas"},
    {"LimitedOnATwoLetterName", "DD EE", "EE LIMITED DD", "Ee Limited"},
    {"PlcAndFullStops", "DD ANGLIAN WATER PLC.", "ANGLIAN WATER", "Anglian Water"},
    {"InitialsWithFullStops", "DIRECT DEBIT KIRKDALE M.B.C.", "KIRKDALE MBC", "Kirkdale Mbc"},
    {"HyphenAndCompanyForm", "STANDING ORDER LITTLE ACORNS NURSERY", "LITTLE-ACORNS NURSERY LTD SO",
     "Little-acorns Nursery"},
    {"ApostropheAndSpacing", "SO ST BRIDE'S PRE SCHOOL", "ST BRIDES PRESCHOOL", "St Brides Preschool"},
    // A word more or a word less names another payee.
    {"AWordMore", "DD SKY", "SKY BET", nullptr},
    {"AWordLess", "DD EON NEXT", "EON", nullptr},
    {"CompanyFormBeforeAnotherWord", "DD ORBIT LTD", "ORBIT LTD LEASING", nullptr},
    {"OneLetterApart", "DD HARTLEY JOINERY", "HARTLEY JOINERS", nullptr},
};

class WordedPayeeMonths : public testing::TestWithParam<WordedPayee> {};

} // namespace

TEST_P(WordedPayeeMonths, JoinOnlyWhenTheNamesDifferInPunctuationSpacingAndCompanyForm)
{
    const WordedPayee &payee = GetParam();
    Ledger ledger;
    for (int month = 0; month < 4; ++month)
        ledger.pay(QDate(2026, 6 + month, 5), month % 2 ? payee.second : payee.first, -5'400);
    const Household &household = ledger.household();
    const std::vector<FoundPayment> found = discoverRegularPayments(household, bills);
    if (!payee.joinedName) {
        EXPECT_EQ(names(found), QStringList());
        return;
    }
    ASSERT_EQ(found.size(), 1u) << names(found).join(" | ").toStdString();
    EXPECT_EQ(found[0].candidate.name, QString::fromUtf8(payee.joinedName));
    EXPECT_EQ(found[0].candidate.count, 4);
    EXPECT_EQ(found[0].candidate.frequency, "monthly");
    QStringList keys = {payeeKey(payee.first), payeeKey(payee.second)};
    keys.sort();
    keys.removeDuplicates();
    EXPECT_EQ(found[0].keys, keys);

    // The built bill holds every key, so neither wording is offered again;
    // a bill built earlier from one wording's months covers them too.
    const std::vector<PlanAddition> built = planAdditions(household, bills, {found[0].candidate.id});
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].item.statement_keys, std::optional<QStringList>(keys));
    EXPECT_EQ(built[0].link.size(), 4u);
    for (const QStringList &held : {keys, QStringList{payeeKey(payee.first)}, QStringList{payeeKey(payee.second)}}) {
        Ledger covered = ledger;
        covered.addItem("bill", [&](Item &item) { item.statement_keys = held; });
        EXPECT_EQ(names(discoverRegularPayments(covered.household(), bills)), QStringList()) << held.join(" + ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Wordings, WordedPayeeMonths, testing::ValuesIn(wordedPayees),
                         [](const testing::TestParamInfo<WordedPayee> &info) { return info.param.name; });
