// Regular payments as a household's statements and exports really print
// them: moved for weekends, Christmas and Easter, worded one way in a PDF
// and another in its export, with references after the payee, a council's
// short and long names and two contracts with one provider. Each history
// comes with the candidates a careful person expects of it.

#include "bank_days.h"
#include "property_seeds.h"
#include "discovery/regular_payments.h"
#include "item_words.h"
#include "plans/own_account_anchors.h"
#include "qt_print.h"
#include "statements/payee_key.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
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

    void pay(const QDate &date, const QString &description, Pence amount, qint64 account = bills,
             const QString &file = {})
    {
        Transaction tx;
        if (!file.isEmpty())
            tx.file_hash = file;
        tx.id = m_nextId++;
        tx.date = date.toString(Qt::ISODate);
        tx.description = description;
        tx.amount = amount;
        tx.account = account;
        m_household.transactions.push_back(tx);
    }

    void pay(const char *date, const char *description, Pence amount, qint64 account = bills, const char *file = "")
    {
        pay(QDate::fromString(QLatin1String(date), Qt::ISODate), QString::fromLatin1(description), amount, account,
            QString::fromLatin1(file));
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
    // Keep: moving money to and from the account's own pots, spaces and
    // vaults is neither a bill nor income; a payee named by the word is.
    {"MovesToAndFromTheAccountsOwnPots",
     [](History &h) {
         monthlyDue(h, QDate(2026, 3, 1), 4, 1, "Gwyliau pot", -15'000);
         monthlyDue(h, QDate(2026, 3, 1), 4, 20, "Gwyliau pot", 4'000);
         monthlyDue(h, QDate(2026, 3, 1), 4, 2, "TRANSFER TO HOLIDAY SPACE", -5'000);
         monthlyDue(h, QDate(2026, 3, 1), 4, 9, "From Holiday Space FPI", 1'500);
         monthlyDue(h, QDate(2026, 3, 1), 4, 3, "To GBP Savings vault", -2'000);
         monthlyDue(h, QDate(2026, 3, 1), 4, 4, "Cynilion Pot transfer", -2'500);
         monthlyDue(h, QDate(2026, 3, 1), 4, 1, "SO HONEY POT NURSERY", -41'000);
         monthlyDue(h, QDate(2026, 3, 1), 4, 10, "DD CASTLE STORAGE SPACE", -6'500);
     },
     {"bill Honey Pot Nursery 41000 monthly on 1 x4", "bill Castle Storage Space 6500 monthly on 10 x4"}},
    // Must tidy: a payer's short code after the name is no part of it.
    {"ShortCodesAfterThePayee",
     [](History &h) {
         for (int month = 3; month <= 6; ++month) {
             h.pay(postedOn(QDate(2026, month, 1)), QStringLiteral("DD HARBWR HOME LOANS MTG"), -85'000);
             h.pay(postedOn(QDate(2026, month, 8)), QStringLiteral(u"DD DŴR GLANNAU WTR"), -4'200);
             h.pay(postedOn(QDate(2026, month, 15)), QStringLiteral("DD TV LICENCE MBP TVL"), -1'359);
             h.pay(postedOn(QDate(2026, month, 17)), QStringLiteral("DD NOW TV"), -999);
             h.pay(postedOn(QDate(2026, month, 21)), QStringLiteral("DD KELPIE GYM"), -3'200);
             h.pay(postedOn(QDate(2026, month, 25)), QStringLiteral("SO C RENNIE ISA"), -25'000);
         }
     },
     // Names of a word and a code, and codes of a vowel, keep them.
     {"bill Harbwr Home Loans 85000 monthly on 1 x4", "bill C Rennie Isa 25000 monthly on 25 x4",
      "bill Dŵr Glannau 4200 monthly on 8 x4", "bill Kelpie Gym 3200 monthly on 22 x4",
      "bill Tv Licence 1359 monthly on 15 x4", "bill Now Tv 999 monthly on 17 x4"}},
    // Keep: a payee of one amount is offered once, at the rhythm that
    // fits it best.
    {"OnePayeeOfOneAmountAtTwoRhythms",
     [](History &h) {
         for (int month = 1; month <= 9; ++month) {
             h.pay(QDate(2026, month, 5), QStringLiteral("CPT BEAN SCENE"), -640);
             if (month % 3 == 1)
                 h.pay(QDate(2026, month, 20), QStringLiteral("CPT BEAN SCENE"), -640);
         }
     },
     {"bill Bean Scene 640 monthly on 5 x9"}},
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
    {"ThePartnersFileNotToldApartPaysOnTheSameDays",
     [](History &h) {
         // Her files print no number and nothing tells them another
         // account's: a payee both accounts pay on one day is paid from
         // two files, which one account's files never are.
         for (int month = 6; month <= 9; ++month) {
             const QString joint = QStringLiteral("joint-%1").arg(month);
             const QString hers = QStringLiteral("partner-%1").arg(month);
             h.pay(QDate(2026, month, 1), QStringLiteral("SO HEATHERBANK LETTINGS"), -72'500, bills, joint);
             h.pay(QDate(2026, month, 3), QStringLiteral("D/D KELPIE GYM"), -3'200, bills, joint);
             h.pay(QDate(2026, month, 3), QStringLiteral("D/D KELPIE GYM"), -3'200, bills, hers);
             h.pay(QDate(2026, month, 12), QStringLiteral("D/D TALKWELL MOBILE"), -1'400, bills, joint);
             h.pay(QDate(2026, month, 12), QStringLiteral("D/D TALKWELL MOBILE"), -1'900, bills, hers);
             h.pay(QDate(2026, month, 20), QStringLiteral("D/D SOLASTA ENERGY"), -9'600, bills, joint);
         }
     },
     {"bill Heatherbank Lettings 72500 monthly on 1 x4", "bill Solasta Energy 9600 monthly on 20 x4",
      "bill Kelpie Gym 3200 monthly on 3 x4", "bill Talkwell Mobile 1400 monthly on 12 x4"}},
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

namespace {

// Histories whose files leave days out: `files` are the days the account's
// own files cover.
struct GapCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> files;
    std::function<void(History &)> build;
    std::vector<std::string> expected;
};

void PrintTo(const GapCase &c, std::ostream *out)
{
    *out << c.name;
}

const GapCase gapCases[] = {
    // A statement never imported is neither a payment nor a missed one.
    {"MonthlyAcrossAMissingMonth",
     {{"2026-01-01", "2026-02-28"}, {"2026-04-01", "2026-05-31"}},
     [](History &h) { monthlyDue(h, QDate(2026, 1, 1), 5, 10, "D/D KELPIE GYM", -3'200); },
     {"bill Kelpie Gym 3200 monthly on 11 x4"}},
    {"MonthlyAcrossTwoMissingMonths",
     {{"2026-01-01", "2026-01-31"}, {"2026-04-01", "2026-06-30"}},
     [](History &h) { monthlyDue(h, QDate(2026, 1, 1), 6, 20, "D/D SOLASTA ENERGY SE-8840217", -9'600); },
     {"bill Solasta Energy 9600 monthly on 22 x4"}},
    {"StatementsFromTheFifteenthWithOneMissing",
     {{"2025-12-15", "2026-02-14"}, {"2026-03-15", "2026-05-14"}},
     [](History &h) {
         // February's payment on the 16th falls in the missing statement.
         monthlyDue(h, QDate(2025, 12, 1), 5, 16, "S/O HEATHERBANK LETTINGS", -72'500);
     },
     {"bill Heatherbank Lettings 72500 monthly on 16 x4"}},
    {"SalaryMovedForChristmasBesideAMissingDecember",
     {{"2025-10-01", "2025-11-30"}, {"2026-01-01", "2026-02-28"}},
     [](History &h) {
         h.pay("2025-10-31", "BGC STRATHEDEN ENGINEERING", 245'000);
         h.pay("2025-11-28", "BGC STRATHEDEN ENGINEERING", 245'000);
         h.pay("2026-01-30", "BGC STRATHEDEN ENGINEERING", 245'000);
         h.pay("2026-02-27", "BGC STRATHEDEN ENGINEERING", 245'000);
     },
     {"income Stratheden Engineering 245000 monthly on 27 x4"}},
    {"WeeklyAcrossAMissingMonth",
     {{"2026-01-01", "2026-01-31"}, {"2026-03-01", "2026-03-31"}},
     [](History &h) {
         for (QDate day(2026, 1, 2); day < QDate(2026, 4, 1); day = day.addDays(7)) {
             if (day.month() != 2)
                 h.pay(day, QStringLiteral("FPO K BRODIE WINDOWS"), -1'500);
         }
     },
     {"bill K Brodie Windows 1500 weekly on 27 x9"}},
    {"QuarterlyAcrossAMissingQuarterDay",
     {{"2025-01-01", "2025-03-31"}, {"2025-05-01", "2025-12-31"}},
     [](History &h) {
         h.pay("2025-01-15", "DD FIFE WATER", -9'000);
         h.pay("2025-07-15", "DD FIFE WATER", -9'000);
         h.pay("2025-10-15", "DD FIFE WATER", -9'000);
     },
     {"bill Fife Water 9000 quarterly on 15 x3"}},
    // Months the files cover are judged as before.
    {"AMissedPaymentInACoveredMonthBreaksTheSeries",
     {{"2026-01-01", "2026-05-31"}},
     [](History &h) {
         for (int month : {1, 2, 4, 5})
             h.pay(QDate(2026, month, 10), QStringLiteral("D/D KELPIE GYM"), -3'200);
     },
     {}},
    {"AMissingMonthBesideACoveredOneWithoutItsPayment",
     {{"2026-01-01", "2026-02-28"}, {"2026-04-01", "2026-06-30"}},
     [](History &h) {
         for (int month : {1, 2, 5, 6})
             h.pay(QDate(2026, month, 10), QStringLiteral("D/D KELPIE GYM"), -3'200);
     },
     {}},
    {"AWeekMissedInACoveredMonth",
     {{"2026-01-01", "2026-01-31"}, {"2026-03-01", "2026-03-31"}},
     [](History &h) {
         for (QDate day(2026, 1, 2); day < QDate(2026, 4, 1); day = day.addDays(7)) {
             if (day.month() != 2 && day != QDate(2026, 3, 13))
                 h.pay(day, QStringLiteral("FPO K BRODIE WINDOWS"), -1'500);
         }
     },
     {}},
};

class FileGaps : public ::testing::TestWithParam<GapCase> {};

} // namespace

TEST_P(FileGaps, OffersWhatTheFilesShow)
{
    History history;
    GetParam().build(history);
    std::vector<DaySpan> files;
    for (const auto &[first, last] : GetParam().files)
        files.push_back({QDate::fromString(QLatin1String(first), Qt::ISODate),
                         QDate::fromString(QLatin1String(last), Qt::ISODate)});
    // What no file covers was never read.
    Household household = history.household();
    const CoveredDays covered(files);
    std::erase_if(household.transactions, [&covered](const Transaction &tx) {
        return !covered.covers(QDate::fromString(tx.date, Qt::ISODate));
    });
    EXPECT_EQ(shownAll(discoverRegularPayments(household, bills, files)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Histories, FileGaps, ::testing::ValuesIn(gapCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The days the Bills account's own files cover: each statement's period,
// widened by its rows; another account's file none but the days of its
// payments an own file printed too; rows of no saved file every day from
// their first to their last.
TEST(PaymentHistories, OwnFilesCoverTheirPeriodsAndRows)
{
    History history;
    history.pay("2026-02-02", "D/D KELPIE GYM", -3'200, bills, "joint-january");
    history.pay("2026-03-03", "D/D KELPIE GYM", -3'200, bills, "joint-march");
    history.pay("2026-03-20", "POS TESCO STORES 4471", -2'000, bills, "joint-march");
    history.pay("2026-01-26", "BGC ALBANY HEALTH BOARD", 191'255, bills, "partner");
    history.pay("2026-04-03", "D/D KELPIE GYM", -3'200, bills, "partner");
    history.pay("2026-05-05", "D/D KELPIE GYM", -3'200);
    history.pay("2026-06-03", "D/D KELPIE GYM", -3'200);
    Household household = history.household();
    household.otherAccountFiles = {QStringLiteral("partner")};
    const qint64 aprilGym = household.transactions[4].id;
    household.pairedRows.push_back({QStringLiteral("joint-april"), QStringLiteral("2026-04-03"), aprilGym});
    const auto statement = [](const char *hash, std::optional<QString> start, std::optional<QString> end) {
        SavedStatement saved;
        saved.file_hash = QString::fromLatin1(hash);
        saved.account = bills;
        saved.start = std::move(start);
        saved.end = std::move(end);
        return saved;
    };
    const std::vector<SavedStatement> statements = {
        statement("joint-january", QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")),
        statement("joint-march", std::nullopt, std::nullopt), statement("joint-april", std::nullopt, std::nullopt),
        statement("partner", QStringLiteral("2026-01-01"), QStringLiteral("2026-04-30"))};
    std::vector<std::string> spans;
    for (const DaySpan &span : ownFileDays(statements, household, bills))
        spans.push_back(QString(span.first.toString(Qt::ISODate) + QLatin1Char(' ') + span.last.toString(Qt::ISODate))
                            .toStdString());
    std::sort(spans.begin(), spans.end());
    EXPECT_EQ(spans, (std::vector<std::string>{"2026-01-01 2026-02-02", "2026-03-03 2026-03-20",
                                               "2026-04-03 2026-04-03", "2026-05-05 2026-06-03"}));
    // The gym the partner's file saved and the Bills account's printed too
    // is the Bills account's; her salary is not.
    EXPECT_EQ(shownAll(discoverRegularPayments(household, bills, ownFileDays(statements, household, bills))),
              std::vector<std::string>{"bill Kelpie Gym 3200 monthly on 3 x5"});
}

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

// How a bank prints a payment's type beside the payee, in its statements or
// its exports; none of its codes is a word of the payee's name.
struct BankCodes {
    const char *directDebit;
    const char *standingOrder;
    const char *credit;
    const char *card;
    bool after;     // after the payee, as a type column read into the line
    bool titleCase; // the payee in title case
};

const BankCodes bankCodes[] = {
    {"D/D", "S/O", "BGC", "POS", false, false}, // a Scottish bank's statement
    {"DD", "SO", "CR", "VIS", false, false},
    {"DD", "SO", "FPI", "DEB", true, false},
    {"DD", "STO", "BGC", "CPT", true, false},
    {"D/d", "S/o", "Bgc", "Pos", false, true},
    {"", "", "", "", false, false}, // an export whose type column is left aside
};
constexpr int wordsOfEachRegular = -1; // the wording each regular gives for its file

enum class Code { DirectDebit, StandingOrder, Credit, Card };

QString printedWith(int codes, Code code, const QString &payee)
{
    const BankCodes &bank = bankCodes[codes];
    const char *word = code == Code::DirectDebit ? bank.directDebit
        : code == Code::StandingOrder            ? bank.standingOrder
        : code == Code::Credit                   ? bank.credit
                                                 : bank.card;
    QString name = payee;
    if (bank.titleCase) {
        QStringList words = name.split(QLatin1Char(' '));
        for (QString &w : words)
            w = w.left(1) + w.mid(1).toLower();
        name = words.join(QLatin1Char(' '));
    }
    if (!*word)
        return name;
    if (bank.after)
        return name + QLatin1Char(' ') + QLatin1String(word);
    return QLatin1String(word) + QLatin1Char(' ') + name;
}

// A household's year of statements of its joint Bills account: monthly
// PDF statements for most months and an export for the last few, worded
// by one bank's codes or another's, with everyday spending between; a
// statement or two never imported (at the start or in the middle, the
// partner's of that month missing too); the partner's account at the same
// bank, saved to the Bills account, paying the gym and the phone on the
// Bills account's days and drawing a salary; and a Cash ISA receiving the
// monthly transfer and paying interest. Its truth is the list of bills and
// income a careful person builds from the Bills account's own files.
struct GeneratedYear {
    Household household;
    std::vector<DaySpan> fileDays;
    std::vector<std::string> truth; // "kind name amount frequency", in the review's order
    std::vector<std::pair<std::string, int>> dueDays; // the truth's entry -> the day it is due
    std::vector<std::pair<std::string, qint64>> counts; // the truth's entry -> its payments in the files
};

struct Regular {
    bool income;
    const char *name;
    const char *pdf;    // the wording of a statement that prints no codes; "%1": the month
    const char *export_;
    Code code;
    const char *pdfPayee; // the payee beside a bank's code, in its statements and its export
    const char *exportPayee;
    std::function<QDate(int year, int month)> paidOn;
    std::function<Pence(int index)> amountOf; // by the month's place in the year
    bool toSavings = false; // the ISA's statement prints its other side
};

GeneratedYear generatedYear(unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };
    // Windows from January 2024 to December 2027, when Christmas Eve is a
    // working day.
    const QDate start = QDate(2024, 1, 1).addMonths(pick(0, 35));
    const int months = 12;
    // The first day of each statement's period (1: calendar months).
    const int cycleDay = random() % 2 ? 1 : pick(2, 28);
    // The statements never imported: none, one or two, at the start or in
    // the middle; the export, of the last months, is always there. The
    // statements print more months than the export, so a payee's name is
    // theirs.
    const int gaps = pick(0, 5);
    // Four at most beside twelve months of statements: a payment moved by
    // a weekend from one statement's period into the next leaves one of
    // seven statements without it, as many as five exported months hold.
    const int exportMonths = pick(0, gaps == 0 ? 4 : 3);
    const int pdfMonths = months - exportMonths;
    std::set<int> missing;
    switch (gaps) {
    case 1: missing = {0}; break;
    case 2: missing = {0, 1}; break;
    case 3: missing = {pick(1, pdfMonths - 1)}; break;
    case 4: { const int at = pick(1, pdfMonths - 2); missing = {at, at + 1}; } break;
    case 5: { const int at = pick(1, pdfMonths - 3); missing = {at, at + 2}; } break;
    default: break;
    }
    const int pdfCodes = pick(wordsOfEachRegular, 4);
    const int exportCodes = pdfCodes == wordsOfEachRegular ? wordsOfEachRegular : pick(0, 5);
    const bool partnerNumbered = random() % 2;
    const int partnerLate = pick(0, 1); // the partner's gym on the same day or the next

    const int rentDay = pick(1, 28);
    const int councilDay = pick(1, 28);
    const int phoneDay = pick(2, 20);
    const int secondPhoneDay = random() % 2 ? phoneDay : phoneDay + 7;
    const int energyDay = pick(1, 28);
    const int streamDay = pick(1, 28);
    const int insuranceDay = pick(1, 28);
    const int gymDay = pick(1, 28);
    const int saveDay = pick(1, 28);
    const Pence salary = 180'000 + pick(0, 90'000);
    const Pence rent = 60'000 + 2'500 * pick(0, 20);
    const Pence nursery = 38'000 + 1'000 * pick(0, 10);
    const Pence council = 12'000 + 100 * pick(0, 90);
    const Pence energyBase = 9'000 + 100 * pick(0, 40);
    const Pence insurance = 3'000 + pick(0, 2'000);
    const Pence gym = 2'000 + 100 * pick(0, 25);
    const Pence saved = 5'000 * pick(2, 10);
    const int riseAt = pick(3, 10);

    const auto onDue = [](int day) {
        return [day](int year, int month) { return postedOn(dueIn(year, month, day)); };
    };
    const auto fixed = [](Pence amount) { return [amount](int) { return amount; }; };
    // Paid on the last working day, December's before Christmas.
    const auto lastWorkingDay = [](int year, int month) {
        return month == 12 ? addBankWorkingDays(QDate(year, 12, 25), -1) : lastBankWorkingDay(year, month);
    };
    // Percent, January first; within the spread a bill's amounts keep of
    // their median whichever months' statements are missing.
    const Pence seasons[] = {120, 118, 112, 104, 96, 90, 88, 89, 94, 102, 110, 116};
    // Draws added later come from a generator of their own, so that each
    // seed's year keeps what it held before them.
    std::mt19937 more(seed ^ 0x9e3779b9u);
    auto pickMore = [&more](int low, int high) { return low + int(more() % unsigned(high - low + 1)); };
    // A payer's short code after some payees' names, in every payment: two
    // to four capitals, none a vowel; none a bank's payment code, a company
    // form, a council's letters ("DC"), a country's or a currency's ("GB",
    // "PRT", "GBP") or a name's ("NHS"), which read as such.
    const auto shortCode = [&pickMore]() {
        static const char consonants[] = "BCDFGHJKLMNPQRSTVXZ";
        static const std::set<std::string> taken = {
            // payment codes, company forms, titles
            "DD", "BGC", "CPT", "CHQ", "TFR", "BP", "CR", "DR", "DL", "LTD", "PLC", "LLP", "ST", "MR", "MRS", "MS",
            // councils' letters
            "DC", "BC", "CC", "MBC", "MDC", "LBC", "RBC", "CBC", "CNCL",
            // countries' and currencies' letters
            "GB", "GBR", "DNK", "NZL", "JPN", "HKG", "SGP", "MLT", "NLD", "PRT", "GRC", "NL", "PL", "DK", "CH",
            "GBP", "CHF", "HKD", "SGD", "NZD", "DKK", "CZK", "PLN", "THB", "MXN", "BRL",
            // names of letters
            "NHS", "TV", "BT", "BBC", "TFL", "GP", "HMRC", "DVLA"};
        for (;;) {
            std::string code;
            for (int n = pickMore(2, 4); n > 0; --n)
                code += consonants[pickMore(0, int(sizeof consonants) - 2)];
            if (!taken.count(code))
                return QString::fromStdString(code);
        }
    };
    std::map<std::string, QString> codeAfter; // by the regular's name
    for (const char *name : {"Pennine Lettings", "Cae Du Nursery", "Talkwell Mobile", "Kelpie Gym", "C Rennie Isa"}) {
        if (pickMore(0, 2) == 0)
            codeAfter[name] = shortCode();
    }
    const std::vector<Regular> regulars = {
        {true, "Northwind Logistics", "NORTHWIND LOGISTICS LTD SALARY %1", "NORTHWIND LOGISTICS BGC", Code::Credit,
         "NORTHWIND LOGISTICS LTD", "NORTHWIND LOGISTICS", lastWorkingDay, fixed(salary)},
        {false, "Pennine Lettings", "STANDING ORDER TO PENNINE LETTINGS REF FLAT 4 RENT", "PENNINE LETTINGS SO",
         Code::StandingOrder, "PENNINE LETTINGS", "PENNINE LETTINGS", onDue(rentDay), fixed(rent)},
        {false, "Cae Du Nursery", "CAE DU NURSERY Standing Order Ref TREHARNE ELI", "CAE DU NURSERY",
         Code::StandingOrder, "CAE DU NURSERY", "CAE DU NURSERY", onDue(1), fixed(nursery)},
        {false, "Wyredale District Council", "DIRECT DEBIT WYREDALE DISTRICT COUNCIL CT 40123456", "WYREDALE DC",
         Code::DirectDebit, "WYREDALE DISTRICT COUNCIL CT 40123456", "WYREDALE CNCL", onDue(councilDay),
         fixed(council)},
        {false, "Talkwell Mobile", "DIRECT DEBIT TALKWELL MOBILE", "TALKWELL MOBILE DD", Code::DirectDebit,
         "TALKWELL MOBILE", "TALKWELL MOBILE", onDue(secondPhoneDay), fixed(2'650)},
        {false, "Talkwell Mobile", "DIRECT DEBIT TALKWELL MOBILE", "TALKWELL MOBILE DD", Code::DirectDebit,
         "TALKWELL MOBILE", "TALKWELL MOBILE", onDue(phoneDay), fixed(1'400)},
        {false, "Solway Energy", "DIRECT DEBIT SOLWAY ENERGY", "SOLWAY-ENERGY LTD", Code::DirectDebit,
         "SOLWAY ENERGY SE-8840217", "SOLWAY ENERGY LTD", onDue(energyDay), nullptr},
        {false, "Streamflix.com", "CARD PAYMENT TO STREAMFLIX.COM", "STREAMFLIX.COM", Code::Card, "STREAMFLIX.COM",
         "STREAMFLIX.COM", onDue(streamDay),
         [riseAt](int index) { return index < riseAt ? Pence(1'099) : Pence(1'299); }},
        {false, "Braidwood Insurance Motor Pol", "DIRECT DEBIT BRAIDWOOD INSURANCE MOTOR POL BM88310",
         "BRAIDWOOD INS MOTOR POL BM88310 DD", Code::DirectDebit, "BRAIDWOOD INSURANCE MOTOR POL BM88310",
         "BRAIDWOOD INS MOTOR POL BM88310", onDue(insuranceDay), fixed(insurance)},
        {false, "Kelpie Gym", "DIRECT DEBIT KELPIE GYM", "KELPIE GYM DD", Code::DirectDebit, "KELPIE GYM",
         "KELPIE GYM", onDue(gymDay), fixed(gym)},
        {false, "C Rennie Isa", "STANDING ORDER TO C RENNIE ISA", "C RENNIE ISA SO", Code::StandingOrder,
         "C RENNIE ISA", "C RENNIE ISA", onDue(saveDay), fixed(saved), true},
    };

    // Statement i covers the days from the cycle day of the i-th month to
    // the day before that of the next.
    const auto periodStart = [&](int i) {
        const QDate month = start.addMonths(i);
        return QDate(month.year(), month.month(), cycleDay);
    };
    const auto periodOf = [&](const QDate &day) {
        for (int i = 0; i < months; ++i) {
            if (periodStart(i) <= day && day < periodStart(i + 1))
                return i;
        }
        return -1;
    };
    const auto covered = [&](int period) { return period >= 0 && !missing.count(period); };
    const auto jointFile = [&](int period) {
        return period >= pdfMonths ? QStringLiteral("joint-export") : QStringLiteral("joint-%1").arg(period);
    };
    const QString isaFile = QStringLiteral("isa");

    const auto withCode = [&codeAfter](const Regular &regular, const char *payee) {
        QString printed = QString::fromLatin1(payee);
        const auto code = codeAfter.find(regular.name);
        if (code != codeAfter.end())
            printed += QLatin1Char(' ') + code->second;
        return printed;
    };

    History history;
    GeneratedYear year;
    for (const Regular &regular : regulars) {
        Pence latest = 0;
        QDate last;
        qint64 count = 0;
        // A month before the first and the last cover the ends of the
        // statements' periods.
        for (int i = -1; i <= months; ++i) {
            const QDate month = start.addMonths(i);
            const QDate paid = regular.paidOn(month.year(), month.month());
            const int period = periodOf(paid);
            if (!covered(period))
                continue;
            const bool exported = period >= pdfMonths;
            const int codes = exported ? exportCodes : pdfCodes;
            const QString stamp = QLocale::c().toString(month, QStringLiteral("MMM")).toUpper();
            QString description = codes == wordsOfEachRegular
                ? QString::fromLatin1(exported ? regular.export_ : regular.pdf)
                : printedWith(codes, regular.code, withCode(regular, exported ? regular.exportPayee : regular.pdfPayee));
            if (description.contains(QLatin1String("%1")))
                description = description.arg(stamp);
            latest = regular.amountOf ? regular.amountOf(i) : energyBase * seasons[month.month() - 1] / 100;
            last = paid;
            ++count;
            history.pay(paid, description, regular.income ? latest : -latest, bills, jointFile(period));
            // The Cash ISA's side of the transfer, on its own statement.
            if (regular.toSavings)
                history.pay(paid, QStringLiteral("SUBSCRIPTION C RENNIE"), latest, bills, isaFile);
        }
        year.truth.push_back(QStringLiteral("%1 %2 %3 monthly")
                                 .arg(regular.income ? "income" : "bill", regular.name, QString::number(latest))
                                 .toStdString());
        year.dueDays.emplace_back(year.truth.back(), last.day());
        year.counts.emplace_back(year.truth.back(), count);
    }
    // Everyday spending; the partner's account paying its own phone, the
    // gym and drawing a salary; the ISA's interest.
    const QDate first = periodStart(0);
    const QDate end = periodStart(months);
    const int partnerCodes = pdfCodes == wordsOfEachRegular ? 0 : pdfCodes;
    const auto partnerFile = [](int period) { return QStringLiteral("partner-%1").arg(period); };
    for (QDate day = first; day < end; day = day.addDays(pick(1, 4))) {
        if (covered(periodOf(day)))
            history.pay(day, QStringLiteral("CPT COSTA COFFEE 4471"), -Pence(pick(250, 950)), bills,
                        jointFile(periodOf(day)));
    }
    for (QDate day = first.addDays(pick(0, 6)); day < end; day = day.addDays(pick(5, 10))) {
        if (covered(periodOf(day)))
            history.pay(day, QStringLiteral("TESCO STORES 2291"), -Pence(pick(1'500, 11'000)), bills,
                        jointFile(periodOf(day)));
    }
    for (QDate day = first.addDays(pick(0, 6)); day < end; day = day.addDays(pick(6, 12))) {
        if (covered(periodOf(day)))
            history.pay(day, QStringLiteral("TESCO STORES 2291"), -Pence(pick(1'500, 6'000)), bills,
                        partnerFile(periodOf(day)));
    }
    for (int i = -1; i <= months; ++i) {
        const QDate month = start.addMonths(i);
        const auto partnerPays = [&](const QDate &day, Code code, const char *payee, Pence amount) {
            if (covered(periodOf(day)))
                history.pay(day, printedWith(partnerCodes, code, QString::fromLatin1(payee)), amount, bills,
                            partnerFile(periodOf(day)));
        };
        partnerPays(postedOn(dueIn(month.year(), month.month(), phoneDay)), Code::DirectDebit, "TALKWELL MOBILE",
                    -1'900);
        partnerPays(addBankWorkingDays(postedOn(dueIn(month.year(), month.month(), gymDay)), partnerLate),
                    Code::DirectDebit, "KELPIE GYM", -gym);
        partnerPays(lastBankWorkingDay(month.year(), month.month()), Code::Credit, "KESTREL CARE", 160'000);
        const QDate interest = lastBankWorkingDay(month.year(), month.month());
        if (first <= interest && interest < end)
            history.pay(interest, QStringLiteral("INTEREST PAID"), 1'000 + 7 * (i + 1), bills, isaFile);
    }
    // The Bills account moving money into its own pot, space or vault each
    // month and some of it back out on another day, in one app bank's words
    // or another's, on any day of the week.
    const std::pair<const char *, const char *> potWordings[] = {
        {"Gwyliau pot", "Gwyliau pot"},
        {"TRANSFER TO HOLIDAY SPACE", "TRANSFER FROM HOLIDAY SPACE"},
        {"To GBP Savings vault", "From GBP Savings vault"},
    };
    const auto &[toPotWords, fromPotWords] = potWordings[pickMore(0, 2)];
    const int toPotDay = pickMore(1, 28);
    const int fromPotDay = pickMore(1, 28);
    const Pence toPot = 2'500 * pickMore(2, 12);
    const Pence fromPot = 1'000 * pickMore(1, 5);
    for (int i = -1; i <= months; ++i) {
        const QDate month = start.addMonths(i);
        const QDate in = dueIn(month.year(), month.month(), toPotDay);
        const QDate out = dueIn(month.year(), month.month(), fromPotDay);
        if (covered(periodOf(in)))
            history.pay(in, QString::fromLatin1(toPotWords), -toPot, bills, jointFile(periodOf(in)));
        if (covered(periodOf(out)))
            history.pay(out, QString::fromLatin1(fromPotWords), fromPot, bills, jointFile(periodOf(out)));
    }
    const QDate lastDay = end.addDays(-1);
    history.pay(lastDay, QStringLiteral("CPT CORNER SHOP"), -320, bills, jointFile(periodOf(lastDay)));

    // The files as they were saved: the joint account's statements print
    // its number (and so does its export where the partner's files print
    // none), the partner's its own or none, the ISA's says it is savings.
    std::vector<SavedStatement> statements;
    const auto save = [&](const QString &hash, const QString &name, QDate from, QDate to,
                           std::optional<QString> ending, std::optional<QString> kind) {
        SavedStatement statement;
        statement.file_hash = hash;
        statement.name = name;
        statement.account = bills;
        statement.start = from.toString(Qt::ISODate);
        statement.end = to.toString(Qt::ISODate);
        statement.account_ending = std::move(ending);
        statement.account_kind = std::move(kind);
        statements.push_back(std::move(statement));
    };
    const QString current(accountKindWord::current);
    for (int i = 0; i < months; ++i) {
        if (!covered(i))
            continue;
        const QDate from = periodStart(i);
        const QDate to = periodStart(i + 1).addDays(-1);
        if (i < pdfMonths)
            save(jointFile(i), QStringLiteral("joint-%1.pdf").arg(i), from, to, QStringLiteral("1946"), current);
        save(partnerFile(i), QStringLiteral("partner-%1.pdf").arg(i), from, to,
              partnerNumbered ? std::optional(QStringLiteral("8120")) : std::nullopt, current);
    }
    if (exportMonths > 0)
        save(jointFile(pdfMonths), QStringLiteral("joint-export.csv"), periodStart(pdfMonths), lastDay,
              partnerNumbered ? std::nullopt : std::optional(QStringLiteral("1946")), std::nullopt);
    save(isaFile, QStringLiteral("cash-isa.pdf"), first, lastDay, QStringLiteral("6638"),
          QString(accountKindWord::savings));
    // The order the files were saved in; and, where nothing told the
    // partner's file apart when it was saved, a payment it prints as the
    // joint account's file does (her gym on its day) saved once, by the
    // file saved first, the other file's row standing for it.
    std::vector<size_t> order(statements.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::shuffle(order.begin(), order.end(), more);
    QHash<QString, size_t> placeOf;
    for (size_t place = 0; place < order.size(); ++place) {
        statements[order[place]].saved_at = QString::asprintf("2028-01-01T10:%02d:%02d", int(place / 60), int(place % 60));
        placeOf.insert(statements[order[place]].file_hash, place);
    }
    const bool pairedOnCommit = pickMore(0, 1) == 1;
    year.household = history.household();
    if (pairedOnCommit) {
        std::vector<Transaction> &saved = year.household.transactions;
        std::map<std::tuple<QString, Pence, QString>, std::vector<size_t>> alike;
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i].file_hash && *saved[i].file_hash != isaFile)
                alike[{saved[i].date, saved[i].amount, payeeKey(saved[i].description)}].push_back(i);
        }
        std::set<size_t> standing;
        for (const auto &[what, indices] : alike) {
            if (indices.size() != 2 || saved[indices[0]].file_hash == saved[indices[1]].file_hash)
                continue;
            const bool firstSavedFirst =
                placeOf.value(*saved[indices[0]].file_hash) < placeOf.value(*saved[indices[1]].file_hash);
            const Transaction &kept = saved[indices[firstSavedFirst ? 0 : 1]];
            const size_t row = indices[firstSavedFirst ? 1 : 0];
            year.household.pairedRows.push_back({*saved[row].file_hash, saved[row].date, kept.id, {}});
            standing.insert(row);
        }
        for (auto row = standing.rbegin(); row != standing.rend(); ++row)
            saved.erase(saved.begin() + std::ptrdiff_t(*row));
    }
    for (SavedStatement &statement : statements) {
        statement.transaction_count = std::count_if(
            year.household.transactions.begin(), year.household.transactions.end(),
            [&](const Transaction &tx) { return tx.file_hash == statement.file_hash; });
    }
    year.household.otherAccountFiles = filesOfOtherAccounts(statements, year.household);
    year.fileDays = ownFileDays(statements, year.household, bills);

    // The review's order: income first, then bills by amount descending.
    const auto amount = [](const std::string &s) {
        const size_t end = s.rfind(' ');
        const size_t begin = s.rfind(' ', end - 1);
        return std::stoll(s.substr(begin + 1, end - begin - 1));
    };
    std::stable_sort(year.truth.begin(), year.truth.end(), [&](const std::string &a, const std::string &b) {
        const bool aIncome = a.rfind("income", 0) == 0;
        const bool bIncome = b.rfind("income", 0) == 0;
        if (aIncome != bIncome)
            return aIncome;
        if (amount(a) != amount(b))
            return amount(a) > amount(b);
        return a < b; // by name
    });
    return year;
}

} // namespace

// Every seed's year: exactly the Bills account's bills and income are
// offered, each monthly at its latest amount with every payment its files
// hold, on or within the days a weekend or a holiday moves it of its due
// day; a statement never imported breaks no series, a bank's codes split
// no payee, and the partner's and the ISA's payments are no part of it.
class GeneratedPaymentHistories : public testing::TestWithParam<SeedRange> {};

TEST_P(GeneratedPaymentHistories, EveryGeneratedYearOffersItsBillsAndIncome)
{
    for (unsigned seed = GetParam().first; seed - GetParam().first < GetParam().count; ++seed) {
        SCOPED_TRACE(seed);
        const GeneratedYear year = generatedYear(seed);
        const std::vector<FoundPayment> found = discoverRegularPayments(year.household, bills, year.fileDays);
        std::vector<std::string> offered;
        for (const FoundPayment &payment : found) {
            const RecurringCandidate &c = payment.candidate;
            offered.push_back(QStringLiteral("%1 %2 %3 %4").arg(c.kind, c.name, QString::number(c.amount), c.frequency)
                                  .toStdString());
            const auto count = std::find_if(year.counts.begin(), year.counts.end(),
                                            [&](const auto &n) { return n.first == offered.back(); });
            if (count != year.counts.end()) {
                EXPECT_EQ(c.count, count->second) << offered.back();
            }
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

        // Building every one makes each once, as offered, each payment
        // linked to one record at most; nothing is offered after.
        Household built = year.household;
        const std::vector<PlanAddition> additions = planAdditions(built, bills, ids, year.fileDays);
        ASSERT_EQ(additions.size(), found.size());
        std::set<qint64> linked;
        for (size_t i = 0; i < additions.size(); ++i) {
            const Item &item = additions[i].item;
            EXPECT_EQ(QStringLiteral("%1 %2 %3 %4")
                          .arg(item.kind, item.name.value_or(QString()), QString::number(item.amount.value_or(0)),
                               item.frequency.value_or(QString()))
                          .toStdString(),
                      offered[i]);
            Item record = item;
            record.id = 1'000 + qint64(i);
            built.items.push_back(record);
            for (qint64 id : additions[i].link) {
                EXPECT_TRUE(linked.insert(id).second) << "transaction " << id << " linked twice";
                for (Transaction &tx : built.transactions) {
                    if (tx.id == id)
                        tx.match = record.id;
                }
            }
        }
        EXPECT_TRUE(discoverRegularPayments(built, bills, year.fileDays).empty());
    }
}

// The seeds after the range once failed: the first four named a payee in
// the export's wording where as many of its payments lay in it as in the
// statements, the others drew short codes that read as a country's, a
// council's or a name's letters.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedPaymentHistories,
                         testing::ValuesIn(seedRanges(1, 240, 20,
                                                      {90441, 90800, 91598, 92955, 2200006913u, 2200009173u,
                                                       2200009513u, 2200011956u, 2200015646u, 2200016588u,
                                                       2200019246u})),
                         seedRangeName);
