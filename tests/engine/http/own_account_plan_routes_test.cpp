// A household's Bills account and the files beside it, imported to it
// through the engine's routes as the application does, in several orders:
// the joint account's February, March and May statements (April's never
// imported) printing the bank's "D/D" and "S/O", its June export with the
// type in a column of its own, the partner's statements at the same bank
// (with her number or without) paying the gym and the phone on the joint
// account's days (saved before the joint account's or after, on its day
// or the next), and a Cash ISA's statement receiving the monthly transfer;
// the joint account moves money to and from its own pot, and a payer
// prints short codes after its name. "discover-plan" offers the joint
// account's bills and income alone, each once, under the name its
// statements print; "build-plan" builds them: every record and every
// transaction checked field for field.

#include "bank_days.h"
#include "posting_day_statements.h"
#include "statement_routes.h"
#include "stored_fields.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr qint64 bills = 1; // the seeded Bills account
constexpr int year = 2026;
const int statementMonths[] = {2, 3, 5}; // April's statement was never imported
constexpr int exportMonth = 6;

// A payment due on a day that is no working day is paid on the next one.
QDate paidOn(int month, int day)
{
    return addBankWorkingDays(QDate(year, month, day), 0);
}

// A payment both files date alike: the statement's words, the export's
// type column and description.
DatedPayment payment(QDate date, const char *statement, const char *type, const char *exported, Pence amount)
{
    return {date, date, QString::fromLatin1(statement), type, QString::fromLatin1(exported), amount};
}

// The joint account's regular payments and its shopping in `month`.
std::vector<DatedPayment> jointMonth(int month)
{
    const auto regular = [month](int day, const char *statement, const char *type, const char *exported,
                                 Pence amount) {
        return payment(paidOn(month, day), statement, type, exported, amount);
    };
    std::vector<DatedPayment> payments = {
        regular(1, "S/O HEATHERBANK LETTINGS", "Standing order", "HEATHERBANK LETTINGS", -72'500),
        regular(3, "D/D KELPIE GYM", "Direct debit", "KELPIE GYM", -3'200),
        regular(5, "S/O C RENNIE ISA", "Standing order", "C RENNIE ISA", -25'000),
        // The account's own pot, money in and out: no bill, no income.
        regular(7, "TFR TO GWYLIAU POT", "Transfer", "GWYLIAU POT", -15'000),
        regular(18, "TFR FROM GWYLIAU POT", "Transfer", "GWYLIAU POT", 4'000),
        // The licence's short codes after its name, in every payment.
        regular(9, "D/D TV LICENCE MBP TVL", "Direct debit", "TV LICENCE MBP TVL", -1'359),
        regular(12, "D/D CLYDELINK MOBILE 07700900123", "Direct debit", "CLYDELINK MOBILE 07700900123", -1'800),
        regular(15, "D/D FIFE COUNCIL CTAX 40012233", "Direct debit", "FIFE CNCL CTAX 40012233", -16'800),
        regular(20, "D/D SOLASTA ENERGY SE-8840217", "Direct debit", "SOLASTA ENERGY LTD", -9'600),
        regular(22, "D/D BRAIDWOOD INSURANCE MOTOR POL BM88310", "Direct debit", "BRAIDWOOD INS MOTOR POL BM88310",
                -4'109),
        payment(lastBankWorkingDay(year, month), "BGC STRATHEDEN ENGINEERING LTD", "Bank credit",
                "STRATHEDEN ENGINEERING", 245'000),
    };
    // Shopping of amounts all over the place: no bill.
    for (int day : {6, 13, 19, 26}) {
        const Pence amount = -Pence(2'000 + 731 * ((day * month) % 9));
        payments.push_back(payment(paidOn(month, day), "POS TESCO STORES 4471", "Card payment", "TESCO STORES 4471",
                                   amount));
    }
    return payments;
}

// The partner's account at the same bank: her salary, the gym on the joint
// account's day or the next working day, her phone of the same price on
// the joint account's day, and her shopping.
std::vector<DatedPayment> partnerMonth(int month, int gymLate)
{
    return {payment(addBankWorkingDays(paidOn(month, 3), gymLate), "D/D KELPIE GYM", "", "", -3'200),
            payment(paidOn(month, 12), "D/D CLYDELINK MOBILE 07700900456", "", "", -1'800),
            payment(paidOn(month, 17), "POS SCOTMID 2231", "", "", -Pence(1'200 + 97 * month)),
            payment(paidOn(month, 26), "BGC ALBANY HEALTH BOARD", "", "", 191'255)};
}

QByteArray statementPdf(const std::vector<DatedPayment> &payments, QDate first, QDate last, Pence opening,
                        const char *accountLine)
{
    return drawnPdf(accountLine ? postedStatementPdf(payments, first, last, opening, QString::fromUtf8(accountLine))
                                : postedStatementPdf(payments, first, last, opening, false));
}

struct FifeFiles {
    std::vector<StatementFile> files;
    std::vector<QString> jointFiles; // the joint account's files' names
};

FifeFiles fifeHousehold(bool partnerNumbered, int gymLate)
{
    FifeFiles household;
    Pence joint = 412'675;
    Pence partner = 292'675;
    for (int month : statementMonths) {
        const QDate first(year, month, 1);
        const QDate last = first.addMonths(1).addDays(-1);
        const std::vector<DatedPayment> jointPayments = jointMonth(month);
        const QString jointName = QStringLiteral("joint-%1.pdf").arg(month);
        household.files.push_back(
            {"pdf", statementPdf(jointPayments, first, last, joint, "Sort code 81-47-22 Account number 30571946"),
             jointName});
        household.jointFiles.push_back(jointName);
        const std::vector<DatedPayment> partnerPayments = partnerMonth(month, gymLate);
        household.files.push_back({"pdf",
                                   statementPdf(partnerPayments, first, last, partner,
                                                partnerNumbered ? "Sort code 81-47-22 Account number 30588120"
                                                                : "Classic Account"),
                                   QStringLiteral("partner-%1.pdf").arg(month)});
        for (const DatedPayment &p : jointPayments)
            joint += p.amount;
        for (const DatedPayment &p : partnerPayments)
            partner += p.amount;
        // The balance April left, unseen.
        joint += month == 3 ? -61'000 : 0;
        partner += month == 3 ? 17'500 : 0;
    }
    household.files.push_back({"csv", usedDaysCsv(jointMonth(exportMonth), false), QStringLiteral("joint-june.csv")});
    household.jointFiles.push_back(QStringLiteral("joint-june.csv"));
    // The ISA's side of the monthly transfer, April's too, and its interest.
    std::vector<DatedPayment> isa;
    for (int month = 2; month <= exportMonth; ++month) {
        isa.push_back(payment(paidOn(month, 5), "SUBSCRIPTION C RENNIE", "", "", 25'000));
        isa.push_back(payment(lastBankWorkingDay(year, month), "INTEREST", "", "", 3'100 + 40 * month));
    }
    household.files.push_back({"pdf",
                               statementPdf(isa, QDate(year, 2, 1), QDate(year, 6, 30), 1'200'000,
                                            "Thistle Building Society Cash ISA Account number 40216638"),
                               QStringLiteral("cash-isa.pdf")});
    return household;
}

struct OrderCase {
    const char *name;
    bool partnerNumbered;
    int gymLate;
    std::vector<int> order; // of fifeHousehold's files
};

void PrintTo(const OrderCase &c, std::ostream *out)
{
    *out << c.name;
}

// fifeHousehold's files: joint Feb, partner Feb, joint Mar, partner Mar,
// joint May, partner May, joint June export, ISA.
const OrderCase orderCases[] = {
    {"ByMonthPartnerNumbered", true, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"PartnerAndIsaFirstPartnerNumbered", true, 1, {7, 1, 3, 5, 0, 2, 4, 6}},
    {"ExportFirstPartnerUnnumbered", false, 0, {6, 4, 5, 2, 3, 0, 1, 7}},
    {"PartnerFirstPartnerUnnumberedGymADayLater", false, 1, {1, 3, 5, 7, 6, 0, 2, 4}},
    {"PartnerFirstNumberedGymSameDay", true, 0, {1, 3, 5, 7, 6, 0, 2, 4}},
    {"PartnerFirstUnnumberedGymSameDay", false, 0, {1, 3, 5, 7, 6, 0, 2, 4}},
    {"PartnerAndIsaFirstUnnumberedGymSameDay", false, 0, {7, 1, 3, 5, 0, 2, 4, 6}},
};

class OwnAccountPlan : public testing::TestWithParam<OrderCase> {};

} // namespace

TEST_P(OwnAccountPlan, OffersAndBuildsTheJointAccountsBillsAndIncomeAlone)
{
    const OrderCase &c = GetParam();
    const FifeFiles household = fifeHousehold(c.partnerNumbered, c.gymLate);
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    QStringList jointHashes;
    for (int index : c.order) {
        const ImportedFile imported = importStatementFile(engine, household.files[std::size_t(index)], bills);
        const QString name = household.files[std::size_t(index)].name;
        if (std::find(household.jointFiles.begin(), household.jointFiles.end(), name) != household.jointFiles.end())
            jointHashes.append(imported.statement.value("file_hash").toString());
    }

    EXPECT_EQ(discoveredCandidates(engine, bills), (std::vector<std::string>{
                                                       "income Stratheden Engineering 245000 monthly x4",
                                                       "bill Heatherbank Lettings 72500 monthly x4",
                                                       "bill C Rennie Isa 25000 monthly x4",
                                                       "bill Fife Council 16800 monthly x4",
                                                       "bill Solasta Energy 9600 monthly x4",
                                                       "bill Braidwood Insurance Motor Pol 4109 monthly x4",
                                                       "bill Kelpie Gym 3200 monthly x4",
                                                       "bill Clydelink Mobile 1800 monthly x4",
                                                       "bill Tv Licence 1359 monthly x4",
                                                   }));

    const QJsonArray before = engine.state().json().value("transactions").toArray();
    const HttpReply built =
        engine.post("build-plan", QJsonObject{{"account", bills}, {"selected", discoveredIds(engine, bills)}});
    ASSERT_EQ(built.status, 200) << built.body.toStdString();
    EXPECT_EQ(built.json(), (QJsonObject{{"created", 9}, {"linked", 36}}));

    const QJsonObject state = engine.state().json();
    QHash<qint64, QJsonObject> items;
    std::vector<std::string> plan;
    for (const QJsonValue &value : state.value("items").toArray()) {
        const QJsonObject item = value.toObject();
        items.insert(item.value("id").toInteger(), item);
        if (item.value("kind") == QLatin1String("bill") || item.value("kind") == QLatin1String("income"))
            plan.push_back(storedFields(withoutId(item)));
    }
    // Paid in each month a file covers; April's no file covers.
    const auto paid = [](qint64 amount) {
        return QJsonObject{{"2026-02", amount}, {"2026-03", amount}, {"2026-05", amount}, {"2026-06", amount}};
    };
    const auto bill = [&paid](const char *name, qint64 amount, int day, const char *start, const char *method,
                              QJsonArray keys) {
        return storedFields(builtMonthlyBill(name, amount, day, start, method, keys, paid(amount)));
    };
    std::vector<std::string> expected = {
        storedFields(QJsonObject{{"kind", "income"}, {"name", "Stratheden Engineering"}, {"amount", 245'000},
                                 {"day", 30}, {"frequency", "monthly"}, {"start", "2026-02-27"}, {"active", true},
                                 {"statement_keys", QJsonArray{"STRATHEDEN ENGINEERING", "STRATHEDEN ENGINEERING LTD"}},
                                 {"statement_paid", paid(245'000)}}),
        bill("Heatherbank Lettings", 72'500, 1, "2026-02-02", "Standing order", {"HEATHERBANK LETTINGS"}),
        bill("C Rennie Isa", 25'000, 5, "2026-02-05", "Standing order", {"RENNIE ISA"}),
        bill("Fife Council", 16'800, 15, "2026-02-16", "Direct Debit", {"FIFE CNCL CTAX", "FIFE COUNCIL CTAX"}),
        bill("Solasta Energy", 9'600, 22, "2026-02-20", "Direct Debit", {"SOLASTA ENERGY LTD", "SOLASTA ENERGY SE"}),
        bill("Braidwood Insurance Motor Pol", 4'109, 22, "2026-02-23", "Direct Debit",
             {"BRAIDWOOD INS MOTOR POL", "BRAIDWOOD INSURANCE MOTOR POL"}),
        bill("Kelpie Gym", 3'200, 3, "2026-02-03", "Direct Debit", {"KELPIE GYM"}),
        bill("Clydelink Mobile", 1'800, 12, "2026-02-12", "Direct Debit", {"CLYDELINK MOBILE"}),
        bill("Tv Licence", 1'359, 9, "2026-02-09", "Direct Debit", {"TV LICENCE MBP TVL"}),
    };
    std::sort(plan.begin(), plan.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(plan, expected);

    // Each of the joint account's regular payments is linked to the record
    // of its amount, the partner's and the ISA's to none; every other field
    // of every transaction is as it was.
    const QJsonArray after = state.value("transactions").toArray();
    expectSameButMatches(before, after);
    for (const QJsonValue &value : after) {
        const QJsonObject tx = value.toObject();
        SCOPED_TRACE(QJsonDocument(tx).toJson(QJsonDocument::Compact).toStdString());
        const bool joint = jointHashes.contains(tx.value("file_hash").toString());
        const QString description = tx.value("description").toString();
        const bool shopping = description.contains(QLatin1String("TESCO"));
        const bool pot = description.contains(QLatin1String("POT"));
        EXPECT_EQ(tx.contains("match"), joint && !shopping && !pot);
        if (tx.contains("match")) {
            EXPECT_EQ(items.value(tx.value("match").toInteger()).value("amount").toInteger(),
                      std::abs(tx.value("amount").toInteger()));
        }
    }
    EXPECT_EQ(discoveredCandidates(engine, bills), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Orders, OwnAccountPlan, testing::ValuesIn(orderCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// The joint account's and the partner's months as exports alone, a file a
// month, printing neither a number nor a balance (her bank's export in
// the words of her statement); the gym paid from both on one day. With
// `extraShop`, the joint account's March holds one more payment than its
// other months.
std::vector<StatementFile> exportsAlone(bool extraShop)
{
    std::vector<StatementFile> files;
    for (int month = 2; month <= 5; ++month) {
        std::vector<DatedPayment> hers = partnerMonth(month, 0);
        for (DatedPayment &p : hers)
            p.csv = p.pdf;
        std::vector<DatedPayment> joint = jointMonth(month);
        if (extraShop && month == 3)
            joint.push_back(payment(paidOn(month, 27), "POS TESCO STORES 4471", "Card payment", "TESCO STORES 4471",
                                    -1'234));
        files.push_back({"csv", usedDaysCsv(joint, false), QStringLiteral("joint-%1.csv").arg(month)});
        files.push_back({"csv", usedDaysCsv(hers, false), QStringLiteral("partner-%1.csv").arg(month)});
    }
    return files;
}

struct ExportOrder {
    const char *name;
    bool extraShop;
    std::vector<int> order; // of exportsAlone's files
};

void PrintTo(const ExportOrder &c, std::ostream *out)
{
    *out << c.name;
}

// exportsAlone's files: joint and partner of February, March, April, May.
const ExportOrder exportOrders[] = {
    {"ByMonth", false, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"PartnerFirst", false, {1, 3, 5, 7, 0, 2, 4, 6}},
    {"Reversed", false, {7, 6, 5, 4, 3, 2, 1, 0}},
    {"ByMonthJointMarchBusier", true, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"PartnerFirstJointMarchBusier", true, {1, 3, 5, 7, 0, 2, 4, 6}},
};

class ExportsAlone : public testing::TestWithParam<ExportOrder> {};

} // namespace

TEST_P(ExportsAlone, OfferTheJointAccountsBillsAndIncomeAlone)
{
    const std::vector<StatementFile> files = exportsAlone(GetParam().extraShop);
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    for (int index : GetParam().order)
        importStatementFile(engine, files[std::size_t(index)], bills);
    // Named as the exports print them.
    EXPECT_EQ(discoveredCandidates(engine, bills), (std::vector<std::string>{
                                                       "income Stratheden Engineering 245000 monthly x4",
                                                       "bill Heatherbank Lettings 72500 monthly x4",
                                                       "bill C Rennie Isa 25000 monthly x4",
                                                       "bill Fife Cncl 16800 monthly x4",
                                                       "bill Solasta Energy 9600 monthly x4",
                                                       "bill Braidwood Ins Motor Pol 4109 monthly x4",
                                                       "bill Kelpie Gym 3200 monthly x4",
                                                       "bill Clydelink Mobile 1800 monthly x4",
                                                       "bill Tv Licence 1359 monthly x4",
                                                   }));
}

INSTANTIATE_TEST_SUITE_P(Orders, ExportsAlone, testing::ValuesIn(exportOrders),
                         [](const auto &info) { return std::string(info.param.name); });
