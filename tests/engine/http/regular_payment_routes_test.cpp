// Regular payments moved for Christmas, worded with a reference or a
// council's short name in an export, and two contracts with one provider,
// saved through "statement-commit", found by "discover-plan" and built by
// "build-plan" through the real engine: every built record and every
// payment's link checked field for field.

#include "engine_process.h"
#include "qt_print.h"
#include "statement_routes.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

namespace {

constexpr qint64 bills = 1; // the seeded Bills account

struct Row {
    const char *date;
    const char *description;
    qint64 amount;
};

// The statement's months and the export's last month, as two files.
const Row statementRows[] = {
    {"2025-10-31", "ACME LOGISTICS LTD SALARY OCT", 273'456},
    {"2025-11-28", "ACME LOGISTICS LTD SALARY NOV", 273'456},
    {"2025-12-24", "ACME LOGISTICS LTD SALARY DEC", 273'456}, // the last working day is the 31st
    {"2025-10-01", "CAE DU NURSERY Standing Order Ref TREHARNE ELI", -41'000},
    {"2025-11-03", "CAE DU NURSERY Standing Order Ref TREHARNE ELI", -41'000},
    {"2025-12-01", "CAE DU NURSERY Standing Order Ref TREHARNE ELI", -41'000},
    {"2025-10-01", "DIRECT DEBIT WYREDALE DISTRICT COUNCIL CT 40123456", -18'700},
    {"2025-11-03", "DIRECT DEBIT WYREDALE DISTRICT COUNCIL CT 40123456", -18'700},
    {"2025-12-01", "DIRECT DEBIT WYREDALE DISTRICT COUNCIL CT 40123456", -18'700},
    {"2025-10-13", "DIRECT DEBIT TALKWELL MOBILE", -1'400},
    {"2025-10-13", "DIRECT DEBIT TALKWELL MOBILE", -2'650},
    {"2025-11-12", "DIRECT DEBIT TALKWELL MOBILE", -1'400},
    {"2025-11-12", "DIRECT DEBIT TALKWELL MOBILE", -2'650},
    {"2025-12-12", "DIRECT DEBIT TALKWELL MOBILE", -1'400},
    {"2025-12-12", "DIRECT DEBIT TALKWELL MOBILE", -2'650},
};
const Row exportRows[] = {
    {"2026-01-02", "CAE DU NURSERY", -41'000},
    {"2026-01-02", "WYREDALE DC", -18'700},
    {"2026-01-12", "TALKWELL MOBILE DD", -1'400},
    {"2026-01-12", "TALKWELL MOBILE DD", -2'650},
    {"2026-01-30", "ACME LOGISTICS BGC", 273'456},
};

QJsonArray fileRows(const std::vector<Row> &rows, char hash)
{
    QHash<QString, int> seen;
    QJsonArray out;
    for (const Row &row : rows) {
        const QString key = QString::fromLatin1(row.date) + '|' + row.description + '|' + QString::number(row.amount);
        out.append(QJsonObject{{"account", bills},
                               {"date", row.date},
                               {"description", row.description},
                               {"amount", row.amount},
                               {"occurrence", ++seen[key]},
                               {"file_hash", QString(64, QLatin1Char(hash))},
                               {"file_name", QStringLiteral("file-%1").arg(hash)},
                               {"original_path", QStringLiteral("/home/sam/file-%1").arg(hash)}});
    }
    return out;
}

} // namespace

TEST(RegularPaymentRoutes, MovedWordedAndSharedPaymentsBuildTheirBillsAndIncome)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    for (const auto &[rows, hash] : {std::pair(std::vector<Row>(std::begin(statementRows), std::end(statementRows)), 'a'),
                                     std::pair(std::vector<Row>(std::begin(exportRows), std::end(exportRows)), 'b')}) {
        const HttpReply reply = engine.post("statement-commit", QJsonObject{{"rows", fileRows(rows, hash)}});
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    }

    EXPECT_EQ(discoveredCandidates(engine, bills), (std::vector<std::string>{
                                                       "income Acme Logistics 273456 monthly x4",
                                                       "bill Cae Du Nursery 41000 monthly x4",
                                                       "bill Wyredale District Council 18700 monthly x4",
                                                       "bill Talkwell Mobile 2650 monthly x4",
                                                       "bill Talkwell Mobile 1400 monthly x4",
                                                   }));
    const QJsonArray before = engine.state().json().value("transactions").toArray();
    const QJsonArray selected = discoveredIds(engine, bills);
    const HttpReply built = engine.post("build-plan", QJsonObject{{"account", bills}, {"selected", selected}});
    ASSERT_EQ(built.status, 200) << built.body.toStdString();
    EXPECT_EQ(built.json(), (QJsonObject{{"created", 5}, {"linked", 20}}));

    const QJsonObject state = engine.state().json();
    QHash<qint64, QJsonObject> items;
    QJsonArray plan;
    for (const QJsonValue &value : state.value("items").toArray()) {
        const QJsonObject item = value.toObject();
        items.insert(item.value("id").toInteger(), item);
        if (item.value("kind") == QLatin1String("bill") || item.value("kind") == QLatin1String("income"))
            plan.append(withoutId(item));
    }
    // Every month of the four is paid, December's salary on the 24th too.
    const auto paid = [](qint64 amount) {
        return QJsonObject{{"2025-10", amount}, {"2025-11", amount}, {"2025-12", amount}, {"2026-01", amount}};
    };
    const auto bill = [&paid](const char *name, qint64 amount, int day, const char *start, const char *method,
                              QJsonArray keys) {
        return builtMonthlyBill(name, amount, day, start, method, keys, paid(amount));
    };
    const QJsonArray expected = {
        QJsonObject{{"kind", "income"}, {"name", "Acme Logistics"}, {"amount", 273'456}, {"day", 30},
                    {"frequency", "monthly"}, {"start", "2025-10-31"}, {"active", true},
                    {"statement_keys", QJsonArray{"ACME LOGISTICS", "ACME LOGISTICS LTD SALARY"}},
                    {"statement_paid", paid(273'456)}},
        bill("Cae Du Nursery", 41'000, 2, "2025-10-01", "Unknown", {"CAE DU NURSERY", "CAE DU NURSERY TREHARNE"}),
        bill("Wyredale District Council", 18'700, 2, "2025-10-01", "Unknown",
             {"WYREDALE DC", "WYREDALE DISTRICT COUNCIL CT"}),
        bill("Talkwell Mobile", 2'650, 12, "2025-10-13", "Direct Debit", {"TALKWELL MOBILE"}),
        bill("Talkwell Mobile", 1'400, 12, "2025-10-13", "Direct Debit", {"TALKWELL MOBILE"}),
    };
    for (const QJsonValue &value : plan) {
        const QJsonObject item = value.toObject();
        EXPECT_TRUE(expected.contains(item)) << QJsonDocument(item).toJson().toStdString();
    }
    EXPECT_EQ(plan.size(), expected.size());

    // Each payment is linked to the record of its payee and amount; every
    // other field of every transaction is as it was.
    const QJsonArray after = state.value("transactions").toArray();
    expectSameButMatches(before, after);
    for (const QJsonValue &value : after) {
        const QJsonObject tx = value.toObject();
        SCOPED_TRACE(QJsonDocument(tx).toJson().toStdString());
        ASSERT_TRUE(tx.contains("match"));
        const QJsonObject record = items.value(tx.value("match").toInteger());
        EXPECT_EQ(record.value("amount").toInteger(), std::abs(tx.value("amount").toInteger()));
    }
    EXPECT_EQ(discoveredCandidates(engine, bills), std::vector<std::string>());
    EXPECT_EQ(engine.post("build-plan", QJsonObject{{"account", bills}, {"selected", selected}}).json(),
              (QJsonObject{{"created", 0}, {"linked", 0}}));
}
