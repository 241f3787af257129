// One account at a bank that prints each row's date with its weekday and
// words some payees otherwise in its CSV export, imported through the
// engine's routes as the application does: every row saved with its date,
// and each monthly bill found once however each file words it.

#include "drawn_pdf.h"
#include "engine_process.h"
#include "statement_import.h"
#include "statement_routes.h"
#include "stored_fields.h"
#include "weekday_statements.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr qint64 bills = seededBillsAccount;
const QDate accountStart(2026, 8, 1);

StatementFile monthPdf(int month, RowDateForm form)
{
    const QDate first(2026, month, 1);
    return {"pdf", drawnPdf(weekdayStatement(accountStart, first, first.addMonths(1).addDays(-1), form)),
            QStringLiteral("statement-%1.pdf").arg(month)};
}

StatementFile monthCsv(int month)
{
    const QDate first(2026, month, 1);
    return {"csv", weekdayCsv(accountStart, first, first.addMonths(1).addDays(-1)),
            QStringLiteral("export-%1.csv").arg(month)};
}

struct DateFormCase {
    const char *name;
    RowDateForm form;
};

const DateFormCase dateFormCases[] = {
    {"WeekdayDayMonth", RowDateForm::WeekdayDayMonth}, {"WeekdaySlashes", RowDateForm::WeekdaySlashes},
    {"LongWeekday", RowDateForm::LongWeekday},         {"CapitalsOneWord", RowDateForm::CapitalsOneWord},
    {"WeekdayComma", RowDateForm::WeekdayComma},
};

class WeekdayDates : public ::testing::TestWithParam<DateFormCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }
    EngineProcess m_engine;
};

} // namespace

// Two months' statements printing the weekday before each date: every row
// is saved with the date printed, field for field, and importing a month
// again adds nothing and changes nothing.
TEST_P(WeekdayDates, EveryRowIsSavedWithItsDate)
{
    std::vector<std::string> expected;
    for (int month : {8, 9}) {
        const ImportedFile imported = importStatementFile(m_engine, monthPdf(month, GetParam().form));
        const QDate first(2026, month, 1);
        std::vector<std::string> rows;
        for (const QJsonValue &value : imported.statement.value("rows").toArray()) {
            const QJsonObject row = value.toObject();
            rows.push_back(QStringLiteral("%1|%2|%3")
                               .arg(row.value("date").toString(), row.value("description").toString(),
                                    QString::number(row.value("amount").toInteger()))
                               .toStdString());
            expected.push_back(storedFields(QJsonObject{{"account", bills},
                                                        {"date", row.value("date")},
                                                        {"description", row.value("description")},
                                                        {"amount", row.value("amount")},
                                                        {"file_hash", imported.statement.value("file_hash")}}));
        }
        EXPECT_EQ(rows, weekdayRows(first, first.addMonths(1).addDays(-1)));
        EXPECT_TRUE(imported.statement.value("reconciled").toBool());
        EXPECT_EQ(imported.counts, (QJsonObject{{"added", qint64(rows.size())}, {"duplicates", 0}}));
    }
    std::sort(expected.begin(), expected.end());
    const QJsonArray saved = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(storedFieldsOf(saved), expected);

    const ImportedFile again = importStatementFile(m_engine, monthPdf(8, GetParam().form));
    EXPECT_EQ(again.counts.value("added").toInteger(), 0);
    EXPECT_EQ(m_engine.state().json().value("transactions").toArray(), saved);
}

INSTANTIATE_TEST_SUITE_P(Forms, WeekdayDates, ::testing::ValuesIn(dateFormCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

class WordedBills : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }
    EngineProcess m_engine;
};

} // namespace

// Three months as PDF statements and the fourth as the CSV export, which
// words the nursery, the energy supplier and the council otherwise: each is
// offered once as a monthly bill of four payments, in either order of
// import; building them links every payment, changes nothing else of any
// saved transaction, and gives each bill every wording's key, so none is
// offered again.
TEST_P(WordedBills, AMonthlyBillWordedTwoWaysIsOfferedOnce)
{
    std::vector<StatementFile> files;
    for (int month : {8, 9, 10})
        files.push_back(monthPdf(month, RowDateForm::DayMonth));
    files.push_back(monthCsv(11));
    if (!GetParam())
        std::rotate(files.begin(), files.end() - 1, files.end());
    for (const StatementFile &file : files)
        importStatementFile(m_engine, file);

    EXPECT_EQ(discoveredCandidates(m_engine, bills), (std::vector<std::string>{
                                                         "income Hartley Joinery 198000 monthly x4",
                                                         "bill Little Acorns Nursery 48000 monthly x4",
                                                         "bill Kirkdale Council 16400 monthly x4",
                                                         "bill Solway Energy 9200 monthly x4",
                                                     }));

    const QJsonArray before = m_engine.state().json().value("transactions").toArray();
    QJsonArray selected;
    for (const QJsonValue &value :
         m_engine.post("discover-plan", QJsonObject{{"account", bills}}).json().value("candidates").toArray())
        selected.append(value.toObject().value("id"));
    const HttpReply built = m_engine.post("build-plan", QJsonObject{{"account", bills}, {"selected", selected}});
    ASSERT_EQ(built.status, 200) << built.body.toStdString();
    EXPECT_EQ(built.json(), (QJsonObject{{"created", 4}, {"linked", 16}}));

    const QJsonObject state = m_engine.state().json();
    QHash<qint64, QJsonObject> items;
    for (const QJsonValue &value : state.value("items").toArray())
        items.insert(value.toObject().value("id").toInteger(), value.toObject());
    QHash<QString, QJsonArray> keysByName;
    for (const QJsonObject &item : std::as_const(items)) {
        if (item.value("kind") == QLatin1String("bill") || item.value("kind") == QLatin1String("income"))
            keysByName.insert(item.value("name").toString(), item.value("statement_keys").toArray());
    }
    EXPECT_EQ(keysByName.value("Little Acorns Nursery"),
              (QJsonArray{"LITTLE ACORNS NURSERY", "LITTLE ACORNS NURSERY LTD"}));
    EXPECT_EQ(keysByName.value("Solway Energy"), (QJsonArray{"SOLWAY ENERGY", "SOLWAY ENERGY LTD"}));
    EXPECT_EQ(keysByName.value("Kirkdale Council"), (QJsonArray{"KIRK DALE COUNCIL", "KIRKDALE COUNCIL"}));
    EXPECT_EQ(keysByName.value("Hartley Joinery"), (QJsonArray{"BANK CREDIT HARTLEY JOINERY", "HARTLEY JOINERY"}));

    // Each payment of the four is linked to its own bill (and so counts for
    // the planner); every other field of every transaction is as it was.
    const QJsonArray after = state.value("transactions").toArray();
    ASSERT_EQ(after.size(), before.size());
    QHash<qint64, QJsonObject> saved;
    for (const QJsonValue &value : before)
        saved.insert(value.toObject().value("id").toInteger(), value.toObject());
    int linked = 0;
    for (const QJsonValue &value : after) {
        QJsonObject transaction = value.toObject();
        const QJsonObject was = saved.value(transaction.value("id").toInteger());
        if (transaction.contains("match") && !was.contains("match")) {
            ++linked;
            const QJsonObject bill = items.value(transaction.value("match").toInteger());
            EXPECT_EQ(bill.value("amount").toInteger(), std::abs(transaction.value("amount").toInteger()))
                << storedFields(transaction);
            EXPECT_EQ(transaction.value("planner"), QJsonValue(true));
            transaction.remove("match");
            transaction.remove("planner");
        }
        EXPECT_EQ(storedFields(transaction), storedFields(was));
    }
    EXPECT_EQ(linked, 16);
    EXPECT_EQ(discoveredCandidates(m_engine, bills), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Orders, WordedBills, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "PdfsFirst" : "CsvFirst"); });
