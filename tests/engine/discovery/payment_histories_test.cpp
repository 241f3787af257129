// Regular payments as a household's statements and exports really print
// them: moved for weekends, Christmas and Easter, worded one way in a PDF
// and another in its export, with references after the payee, a council's
// short and long names and two contracts with one provider. Each history
// comes with the candidates a careful person expects of it.

#include "bank_days.h"
#include "discovery/regular_payments.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr qint64 bills = 1;   // the primary bank account
constexpr qint64 partner = 2; // the partner's own current account

class History {
public:
    History()
    {
        for (qint64 id : {bills, partner}) {
            Item account;
            account.id = id;
            account.kind = QStringLiteral("account");
            account.is_primary = id == bills;
            m_household.items.push_back(account);
        }
    }

    void pay(const QDate &date, const QString &description, Pence amount, qint64 account = bills)
    {
        Transaction tx;
        tx.id = m_nextId++;
        tx.date = date.toString(Qt::ISODate);
        tx.description = description;
        tx.amount = amount;
        tx.account = account;
        m_household.transactions.push_back(tx);
    }

    void pay(const char *date, const char *description, Pence amount, qint64 account = bills)
    {
        pay(QDate::fromString(QLatin1String(date), Qt::ISODate), QString::fromLatin1(description), amount, account);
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
    qint64 m_nextId = 1;
};

// A payment due on a day that is no working day is paid on the next one.
QDate postedOn(const QDate &due)
{
    return addBankWorkingDays(due, 0);
}

QDate dueIn(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

// "bill Talkwell Mobile 2650 monthly on 12 x4": what the review shows of a
// candidate, and the number of its payments.
std::string shown(const RecurringCandidate &c)
{
    return QStringLiteral("%1 %2 %3 %4 on %5 x%6")
        .arg(c.kind, c.name, QString::number(c.amount), c.frequency, QString::number(c.day), QString::number(c.count))
        .toStdString();
}

std::vector<std::string> shownAll(const std::vector<FoundPayment> &found)
{
    std::vector<std::string> out;
    for (const FoundPayment &payment : found)
        out.push_back(shown(payment.candidate));
    return out;
}

struct HistoryCase {
    const char *name;
    std::function<void(History &)> build;
    std::vector<std::string> expected; // in the review's order
};

void PrintTo(const HistoryCase &c, std::ostream *out)
{
    *out << c.name;
}

// Each month's payment of a bill due on `day`, from the month of `first`.
void monthlyDue(History &h, QDate first, int months, int day, const char *description, Pence amount,
                qint64 account = bills)
{
    for (int i = 0; i < months; ++i) {
        const QDate month = first.addMonths(i);
        h.pay(postedOn(dueIn(month.year(), month.month(), day)), QString::fromLatin1(description), amount, account);
    }
}

const HistoryCase historyCases[] = {
    // Must find: a month kept when a payment moves for a holiday.
    {"SalaryPaidEarlyForChristmas",
     [](History &h) {
         h.pay("2025-11-28", "ACME LOGISTICS SALARY", 273'456);
         h.pay("2025-12-24", "ACME LOGISTICS SALARY", 273'456); // the last working day is Wed 31 Dec
         h.pay("2026-01-30", "ACME LOGISTICS SALARY", 273'456);
     },
     {"income Acme Logistics 273456 monthly on 30 x3"}},
    {"SalaryPaidOnTheLastWorkingDayOnChristmasEveLast",
     [](History &h) {
         h.pay("2025-10-31", "ACME LOGISTICS SALARY", 273'456);
         h.pay("2025-11-28", "ACME LOGISTICS SALARY", 273'456);
         h.pay("2025-12-24", "ACME LOGISTICS SALARY", 273'456);
     },
     // The series' own day: the 24th was a move.
     {"income Acme Logistics 273456 monthly on 28 x3"}},
    {"SalaryOnTheLastWorkingDayOfEveryMonth",
     [](History &h) {
         for (int month = 1; month <= 11; ++month)
             h.pay(lastBankWorkingDay(2026, month), "BGC HALLAM ENGINEERING", 215'000);
         h.pay("2026-12-24", "BGC HALLAM ENGINEERING", 215'000);
         h.pay("2027-01-29", "BGC HALLAM ENGINEERING", 215'000);
     },
     {"income Hallam Engineering 215000 monthly on 29 x13"}},
    {"RentDueOnGoodFridayPaidAfterEasterMonday",
     [](History &h) {
         // Due on the 3rd: Fri 3 Apr 2026 is Good Friday, Mon 6 Apr Easter Monday.
         monthlyDue(h, QDate(2026, 1, 1), 6, 3, "STANDING ORDER TO PENNINE LETTINGS", -82'500);
     },
     {"bill Pennine Lettings 82500 monthly on 3 x6"}},
    {"BillDueOnChristmasDayPaidAfterBoxingDay",
     [](History &h) { monthlyDue(h, QDate(2025, 9, 1), 5, 25, "DD SOLWAY WATER", -4'120); },
     {"bill Solway Water 4120 monthly on 26 x5"}},
    // Must not find: a week's move without a holiday is another day.
    {"AMoveOfAWeekWithoutAHoliday",
     [](History &h) {
         h.pay("2026-06-10", "DD GYMFLEX", -3'000);
         h.pay("2026-07-10", "DD GYMFLEX", -3'000);
         h.pay("2026-08-15", "DD GYMFLEX", -3'000);
         h.pay("2026-09-10", "DD GYMFLEX", -3'000);
     },
     {}},
    {"AMoveOfMoreThanAWeekOverChristmas",
     [](History &h) {
         h.pay("2025-11-30", "ACME LOGISTICS SALARY", 273'456);
         h.pay("2025-12-19", "ACME LOGISTICS SALARY", 273'456);
         h.pay("2026-01-30", "ACME LOGISTICS SALARY", 273'456);
     },
     {}},
    // Must join: a reference after the payee.
    {"StandingOrderReferenceAfterThePayee",
     [](History &h) {
         h.pay("2025-09-01", "CAE DU NURSERY Standing Order Ref TREHARNE ELI", -41'000);
         h.pay("2025-10-01", "CAE DU NURSERY", -41'000);
         h.pay("2025-11-03", "CAE DU NURSERY Standing Order Ref TREHARNE ELI", -41'000);
         h.pay("2025-12-01", "CAE DU NURSERY", -41'000);
         h.pay("2026-01-02", "CAE DU NURSERY Standing Order Ref TREHARNE ELI", -41'000);
     },
     {"bill Cae Du Nursery 41000 monthly on 2 x5"}},
    {"HoldersNameWithoutRefBesideTheSameLineWithRef",
     [](History &h) {
         // One key for the statement's two wordings; the one with "Ref"
         // says where the payee ends.
         h.pay("2025-09-01", "SO CAE DU NURSERY TREHARNE ELI", -41'000);
         h.pay("2025-10-01", "SO CAE DU NURSERY TREHARNE ELI", -41'000);
         h.pay("2025-11-03", "CAE DU NURSERY Standing Order Ref TREHARNE ELI", -41'000);
         h.pay("2025-12-01", "CAE DU NURSERY", -41'000);
     },
     {"bill Cae Du Nursery 41000 monthly on 1 x4"}},
    {"CustomerNumberAfterThePayee",
     [](History &h) {
         h.pay("2026-05-18", "BRIGHTWAVE BROADBAND 88213471", -3'200);
         h.pay("2026-06-18", "BRIGHTWAVE BROADBAND", -3'200);
         h.pay("2026-07-20", "BRIGHTWAVE BROADBAND 88213471", -3'200);
     },
     {"bill Brightwave Broadband 3200 monthly on 20 x3"}},
    // Must join: a council's short and long names.
    {"DistrictCouncilShortName",
     [](History &h) {
         h.pay("2026-04-01", "DIRECT DEBIT WYREDALE DISTRICT COUNCIL CT 40123456", -18'700);
         h.pay("2026-05-01", "DIRECT DEBIT WYREDALE DISTRICT COUNCIL CT 40123456", -18'700);
         h.pay("2026-06-01", "DIRECT DEBIT WYREDALE DISTRICT COUNCIL CT 40123456", -18'700);
         h.pay("2026-07-01", "WYREDALE DC", -18'700);
     },
     {"bill Wyredale District Council 18700 monthly on 1 x4"}},
    {"BoroughCouncilInitialsWithStops",
     [](History &h) {
         h.pay("2026-04-15", "KIRKLEA B.C.", -14'250);
         h.pay("2026-05-15", "DD KIRKLEA BOROUGH COUNCIL", -14'250);
         h.pay("2026-06-15", "DD KIRKLEA BOROUGH COUNCIL", -14'250);
     },
     {"bill Kirklea Borough Council 14250 monthly on 15 x3"}},
    {"CityCouncilShortName",
     [](History &h) {
         h.pay("2026-04-05", "DD ASHMOOR CITY COUNCIL", -16'000);
         h.pay("2026-05-05", "ASHMOOR CC", -16'000);
         h.pay("2026-06-05", "ASHMOOR CC", -16'000);
     },
     {"bill Ashmoor Cc 16000 monthly on 5 x3"}},
    // Must stay apart: another council, another amount, another day.
    {"AnotherPlacesCouncil",
     [](History &h) {
         h.pay("2026-04-01", "DD WYREDALE DISTRICT COUNCIL", -18'700);
         h.pay("2026-05-01", "DD WYREDALE DISTRICT COUNCIL", -18'700);
         h.pay("2026-06-01", "DD WYREDALE DISTRICT COUNCIL", -18'700);
         h.pay("2026-07-01", "NORTH WYREDALE DC", -18'700);
     },
     {"bill Wyredale District Council 18700 monthly on 1 x3"}},
    {"ACouncilsOtherBillOfAnotherAmount",
     [](History &h) {
         h.pay("2026-05-01", "DD WYREDALE DISTRICT COUNCIL", -18'700);
         h.pay("2026-06-01", "DD WYREDALE DISTRICT COUNCIL", -18'700);
         h.pay("2026-07-01", "WYREDALE DC", -4'500); // the garden waste permit
     },
     {"bill Wyredale District Council 18700 monthly on 1 x2"}},
    {"ACouncilsOtherBillOnAnotherDay",
     [](History &h) {
         h.pay("2026-04-01", "DD WYREDALE DISTRICT COUNCIL", -18'700);
         h.pay("2026-05-01", "DD WYREDALE DISTRICT COUNCIL", -18'700);
         h.pay("2026-06-01", "DD WYREDALE DISTRICT COUNCIL", -18'700);
         h.pay("2026-07-15", "WYREDALE DC", -18'700);
     },
     {"bill Wyredale District Council 18700 monthly on 1 x3"}},
    {"ACountyAndABoroughCouncil",
     [](History &h) {
         h.pay("2026-04-01", "DD WYREDALE BOROUGH COUNCIL", -18'700);
         h.pay("2026-05-01", "DD WYREDALE BOROUGH COUNCIL", -18'700);
         h.pay("2026-06-01", "DD WYREDALE BOROUGH COUNCIL", -18'700);
         h.pay("2026-07-01", "WYREDALE CC", -18'700);
     },
     {"bill Wyredale Borough Council 18700 monthly on 1 x3"}},
    // Two contracts with one provider are two bills.
    {"TwoContractsPaidOnOneDay",
     [](History &h) {
         for (int month = 6; month <= 9; ++month) {
             h.pay(QDate(2026, month, 12), QStringLiteral("TALKWELL MOBILE DD"), -1'400);
             h.pay(QDate(2026, month, 12), QStringLiteral("TALKWELL MOBILE DD"), -2'650);
         }
     },
     {"bill Talkwell Mobile 2650 monthly on 12 x4", "bill Talkwell Mobile 1400 monthly on 12 x4"}},
    {"TwoContractsOnTheTwelfthAndTheNineteenth",
     [](History &h) {
         for (int month = 6; month <= 9; ++month) {
             h.pay(QDate(2026, month, 12), QStringLiteral("TALKWELL MOBILE DD"), -1'400);
             h.pay(QDate(2026, month, 19), QStringLiteral("DIRECT DEBIT TALKWELL MOBILE"), -2'650);
         }
     },
     {"bill Talkwell Mobile 2650 monthly on 19 x4", "bill Talkwell Mobile 1400 monthly on 12 x4"}},
    {"TwoContractsOfAlikeAmountsOnTwoDays",
     [](History &h) {
         for (int month = 6; month <= 9; ++month) {
             h.pay(QDate(2026, month, 3), QStringLiteral("TALKWELL MOBILE DD"), -1'400);
             h.pay(QDate(2026, month, 21), QStringLiteral("TALKWELL MOBILE DD"), -1'600);
         }
     },
     {"bill Talkwell Mobile 1600 monthly on 21 x4", "bill Talkwell Mobile 1400 monthly on 3 x4"}},
    {"CouncilTaxPaidInTwoPartsOnceIsOneBill",
     [](History &h) {
         h.pay("2026-06-08", "DD WYREDALE DC", -7'000);
         h.pay("2026-07-08", "DD WYREDALE DC", -7'000);
         h.pay("2026-08-08", "DD WYREDALE DC", -3'500);
         h.pay("2026-08-08", "DD WYREDALE DC", -3'500);
     },
     {"bill Wyredale Dc 7000 monthly on 8 x3"}},
    // Keep: a price rise is one bill at its new amount.
    {"PriceRiseIsOneBill",
     [](History &h) {
         for (int month = 3; month <= 8; ++month)
             h.pay(QDate(2026, month, 7), QStringLiteral("VIS STREAMFLIX.COM"), month < 6 ? -1'099 : -1'299);
     },
     {"bill Streamflix.com 1299 monthly on 7 x6"}},
    {"NewContractOnANewDayIsOneBillAtItsAmount",
     [](History &h) {
         for (int month = 1; month <= 4; ++month)
             h.pay(QDate(2026, month, 12), QStringLiteral("TALKWELL MOBILE DD"), -1'400);
         for (int month = 5; month <= 9; ++month)
             h.pay(QDate(2026, month, 19), QStringLiteral("TALKWELL MOBILE DD"), -2'650);
     },
     {"bill Talkwell Mobile 2650 monthly on 19 x5"}},
    // Keep: everyday spending at one shop is no bill.
    {"EverydaySpendingAtOneShop",
     [](History &h) {
         std::mt19937 random(11);
         for (QDate day(2026, 3, 2); day < QDate(2026, 9, 30); day = day.addDays(2 + random() % 9))
             h.pay(day, QStringLiteral("TESCO STORES 2291"), -Pence(900 + random() % 7000));
     },
     {}},
    {"TwoShopsOfOneChainOnTwoDays",
     [](History &h) {
         // A weekly shop and a monthly top-up of like amounts: no contract.
         for (QDate day(2026, 3, 6); day < QDate(2026, 9, 30); day = day.addDays(7))
             h.pay(day, QStringLiteral("TESCO STORES 2291"), -Pence(6'000 + day.day() * 37));
         h.pay("2026-09-29", "TESCO STORES 2291", -1'250);
     },
     {}},
    // Keep: another account's rows are not the household's bills.
    {"ThePartnersAccountPaysItsOwnContracts",
     [](History &h) {
         for (int month = 6; month <= 9; ++month) {
             h.pay(QDate(2026, month, 12), QStringLiteral("TALKWELL MOBILE DD"), -1'400, partner);
             h.pay(QDate(2026, month, 12), QStringLiteral("TALKWELL MOBILE DD"), -2'650);
             h.pay(QDate(2026, month, 28), QStringLiteral("PARTNER EMPLOYER SALARY"), 190'000, partner);
         }
     },
     {"bill Talkwell Mobile 2650 monthly on 12 x4"}},
};

class PaymentHistory : public ::testing::TestWithParam<HistoryCase> {};

} // namespace

TEST_P(PaymentHistory, OffersWhatACarefulPersonExpects)
{
    History history;
    GetParam().build(history);
    EXPECT_EQ(shownAll(discoverRegularPayments(history.household(), bills)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Histories, PaymentHistory, ::testing::ValuesIn(historyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Two contracts are built as two bills, each linking its own payments; once
// one is built the other is still offered, and once both are, neither.
TEST(PaymentHistories, TwoContractsBuildTwoBillsEachWithItsOwnPayments)
{
    History history;
    for (int month = 6; month <= 9; ++month) {
        history.pay(QDate(2026, month, 12), QStringLiteral("TALKWELL MOBILE DD"), -1'400);
        history.pay(QDate(2026, month, 12), QStringLiteral("TALKWELL MOBILE DD"), -2'650);
    }
    Household household = history.household();
    const std::vector<FoundPayment> found = discoverRegularPayments(household, bills);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].candidate.id, found[1].candidate.id);
    // The larger contract keeps the id the payee's one bill would have.
    EXPECT_EQ(found[0].candidate.id, candidateId(bills, "bill", "TALKWELL MOBILE"));

    const std::vector<PlanAddition> built = planAdditions(household, bills, {found[1].candidate.id});
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].item.amount, 1'400);
    EXPECT_EQ(built[0].item.day, 12);
    EXPECT_EQ(built[0].item.statement_keys, std::optional<QStringList>(QStringList{"TALKWELL MOBILE"}));
    ASSERT_EQ(built[0].link.size(), 4u);
    for (qint64 id : built[0].link) {
        const auto tx = std::find_if(household.transactions.begin(), household.transactions.end(),
                                     [id](const Transaction &t) { return t.id == id; });
        EXPECT_EQ(tx->amount, -1'400);
    }

    Item bill = built[0].item;
    bill.id = 10;
    household.items.push_back(bill);
    for (Transaction &tx : household.transactions) {
        if (std::count(built[0].link.begin(), built[0].link.end(), tx.id))
            tx.match = 10;
    }
    const std::vector<FoundPayment> left = discoverRegularPayments(household, bills);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(shown(left[0].candidate), "bill Talkwell Mobile 2650 monthly on 12 x4");
    EXPECT_EQ(left[0].candidate.id, found[0].candidate.id);

    Item other = planAdditions(household, bills, {left[0].candidate.id}).at(0).item;
    other.id = 11;
    household.items.push_back(other);
    EXPECT_EQ(shownAll(discoverRegularPayments(household, bills)), std::vector<std::string>());
}

namespace {

// A household's year of regular payments, as its PDF statements word them
// for most months and its export for the last few, with everyday spending
// between and the partner's account beside: its truth is the list of
// bills and income a careful person builds from it.
struct GeneratedYear {
    Household household;
    std::vector<std::string> truth; // "kind name amount frequency", in the review's order
    std::vector<std::pair<std::string, int>> dueDays; // name and amount -> the day it is due
};

struct Regular {
    bool income;
    const char *name;
    const char *pdf;    // "%1": the month, as the statement prints it
    const char *export_;
    Pence amount;       // the latest; for energy, the latest of a season's
    std::function<QDate(int year, int month)> paidOn;
    std::function<Pence(int index)> amountOf; // by the month's place in the year
};

GeneratedYear generatedYear(unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };
    // Windows from January 2024 to December 2027, when Christmas Eve is a
    // working day.
    const QDate start = QDate(2024, 1, 1).addMonths(pick(0, 35));
    const int months = 12;
    const int exportMonths = pick(0, 5);

    const int rentDay = pick(1, 28);
    const int councilDay = pick(1, 28);
    const int phoneDay = pick(2, 20);
    const int secondPhoneDay = random() % 2 ? phoneDay : phoneDay + 7;
    const int energyDay = pick(1, 28);
    const int streamDay = pick(1, 28);
    const Pence salary = 180'000 + pick(0, 90'000);
    const Pence rent = 60'000 + 2'500 * pick(0, 20);
    const Pence nursery = 38'000 + 1'000 * pick(0, 10);
    const Pence council = 12'000 + 100 * pick(0, 90);
    const Pence energyBase = 9'000 + 100 * pick(0, 40);
    const int riseAt = pick(3, 10);

    const auto onDue = [](int day) {
        return [day](int year, int month) { return postedOn(dueIn(year, month, day)); };
    };
    const auto fixed = [](Pence amount) { return [amount](int) { return amount; }; };
    // Paid on the last working day, December's before Christmas.
    const auto lastWorkingDay = [](int year, int month) {
        return month == 12 ? addBankWorkingDays(QDate(year, 12, 25), -1) : lastBankWorkingDay(year, month);
    };
    const Pence seasons[] = {130, 128, 118, 104, 92, 84, 80, 82, 90, 104, 116, 126}; // percent, January first
    const std::vector<Regular> regulars = {
        {true, "Northwind Logistics", "NORTHWIND LOGISTICS LTD SALARY %1", "NORTHWIND LOGISTICS BGC", salary,
         lastWorkingDay, fixed(salary)},
        {false, "Pennine Lettings", "STANDING ORDER TO PENNINE LETTINGS REF FLAT 4 RENT", "PENNINE LETTINGS SO", rent,
         onDue(rentDay), fixed(rent)},
        {false, "Cae Du Nursery", "CAE DU NURSERY Standing Order Ref TREHARNE ELI", "CAE DU NURSERY", nursery,
         onDue(1), fixed(nursery)},
        {false, "Wyredale District Council", "DIRECT DEBIT WYREDALE DISTRICT COUNCIL CT 40123456", "WYREDALE DC",
         council, onDue(councilDay), fixed(council)},
        {false, "Talkwell Mobile", "DIRECT DEBIT TALKWELL MOBILE", "TALKWELL MOBILE DD", 2'650, onDue(secondPhoneDay),
         fixed(2'650)},
        {false, "Talkwell Mobile", "DIRECT DEBIT TALKWELL MOBILE", "TALKWELL MOBILE DD", 1'400, onDue(phoneDay),
         fixed(1'400)},
        {false, "Solway Energy", "DIRECT DEBIT SOLWAY ENERGY", "SOLWAY-ENERGY LTD", 0, onDue(energyDay), nullptr},
        {false, "Streamflix.com", "CARD PAYMENT TO STREAMFLIX.COM", "STREAMFLIX.COM", 1'299, onDue(streamDay),
         [riseAt](int index) { return index < riseAt ? Pence(1'099) : Pence(1'299); }},
    };

    History history;
    GeneratedYear year;
    for (const Regular &regular : regulars) {
        Pence latest = 0;
        QDate last;
        for (int i = 0; i < months; ++i) {
            const QDate month = start.addMonths(i);
            const bool exported = i >= months - exportMonths;
            const QString stamp = QLocale::c().toString(month, QStringLiteral("MMM")).toUpper();
            const QString description = QString::fromLatin1(exported ? regular.export_ : regular.pdf).arg(stamp);
            latest = regular.amountOf ? regular.amountOf(i) : energyBase * seasons[month.month() - 1] / 100;
            last = regular.paidOn(month.year(), month.month());
            history.pay(last, description, regular.income ? latest : -latest);
        }
        year.truth.push_back(QStringLiteral("%1 %2 %3 monthly")
                                 .arg(regular.income ? "income" : "bill", regular.name, QString::number(latest))
                                 .toStdString());
        year.dueDays.emplace_back(year.truth.back(), last.day());
    }
    // Everyday spending, and the partner's account paying its own bills.
    const QDate end = start.addMonths(months);
    for (QDate day = start; day < end; day = day.addDays(pick(1, 4)))
        history.pay(day, QStringLiteral("CPT COSTA COFFEE 4471"), -Pence(pick(250, 950)));
    for (QDate day = start.addDays(pick(0, 6)); day < end; day = day.addDays(pick(5, 10)))
        history.pay(day, QStringLiteral("TESCO STORES 2291"), -Pence(pick(1'500, 11'000)));
    for (int i = 0; i < months; ++i) {
        const QDate month = start.addMonths(i);
        history.pay(postedOn(dueIn(month.year(), month.month(), phoneDay)), QStringLiteral("TALKWELL MOBILE DD"), -1'900,
                    partner);
        history.pay(lastBankWorkingDay(month.year(), month.month()), QStringLiteral("KESTREL CARE SALARY"), 160'000,
                    partner);
    }
    history.pay(end.addDays(-1), QStringLiteral("CPT CORNER SHOP"), -320);

    // The review's order: income first, then bills by amount descending.
    std::stable_sort(year.truth.begin(), year.truth.end(), [](const std::string &a, const std::string &b) {
        const bool aIncome = a.rfind("income", 0) == 0;
        const bool bIncome = b.rfind("income", 0) == 0;
        if (aIncome != bIncome)
            return aIncome;
        const auto amount = [](const std::string &s) {
            const size_t end = s.rfind(' ');
            const size_t begin = s.rfind(' ', end - 1);
            return std::stoll(s.substr(begin + 1, end - begin - 1));
        };
        return amount(a) > amount(b);
    });
    year.household = history.household();
    return year;
}

constexpr unsigned generatedSeeds = 240;

} // namespace

// Every seed's year: exactly its bills and income are offered, each monthly
// at its latest amount, with every month's payment, on or within the days
// a weekend or a holiday moves it of its due day.
TEST(PaymentHistories, EveryGeneratedYearOffersItsBillsAndIncome)
{
    for (unsigned seed = 1; seed <= generatedSeeds; ++seed) {
        SCOPED_TRACE(seed);
        const GeneratedYear year = generatedYear(seed);
        const std::vector<FoundPayment> found = discoverRegularPayments(year.household, bills);
        std::vector<std::string> offered;
        for (const FoundPayment &payment : found) {
            const RecurringCandidate &c = payment.candidate;
            offered.push_back(QStringLiteral("%1 %2 %3 %4").arg(c.kind, c.name, QString::number(c.amount), c.frequency)
                                  .toStdString());
            EXPECT_EQ(c.count, 12) << offered.back();
            const auto due = std::find_if(year.dueDays.begin(), year.dueDays.end(),
                                          [&](const auto &d) { return d.first == offered.back(); });
            if (due != year.dueDays.end()) {
                const int apart = std::abs(int(c.day) - due->second);
                EXPECT_LE(std::min(apart, 31 - apart), 7) << offered.back() << " on " << c.day;
            }
        }
        ASSERT_EQ(offered, year.truth);
        QStringList ids;
        for (const FoundPayment &payment : found)
            ids.append(payment.candidate.id);
        ids.removeDuplicates();
        EXPECT_EQ(ids.size(), qsizetype(found.size()));
    }
}
