// The Bills account's app export beside its statements, through the
// engine's routes as the application imports them, in every order. The
// export prints payments the bank declined, reverted or failed, and one
// still pending, each with its state; a fee beside the amount of a cash
// withdrawal and of an exchange; and the rows of the account's euro pocket.
// The statements print only what left or reached the account in pounds,
// each payment with its fee. Whatever file comes first, what is stored is
// the completed payments in pounds with their fees, once each.

#include "engine_process.h"
#include "posting_day_statements.h"
#include "statement_import.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr Pence opening = 64'218;

// One row of the export, as it prints it.
struct ExportRow {
    QDate day; // completed, and posted on the statement
    const char *type;
    const char *description;
    Pence amount; // in the row's currency, without its fee
    Pence fee;
    const char *currency;
    const char *state;
};

QDate day(int month, int dayOfMonth)
{
    return QDate(2026, month, dayOfMonth);
}

std::vector<ExportRow> exportRows()
{
    return {
        {day(8, 3), "TOPUP", "Top-up by *5502", 50'000, 0, "GBP", "COMPLETED"},
        {day(8, 3), "TRANSFER", "To Dwr Cymru Welsh Water", -3'850, 0, "GBP", "COMPLETED"},
        {day(8, 4), "CARD_PAYMENT", "Cardiff Council Parking", -1'200, 0, "GBP", "DECLINED"},
        {day(8, 6), "ATM", "Cash at Queen St Cardiff", -5'000, 100, "GBP", "COMPLETED"},
        {day(8, 6), "EXCHANGE", "Exchanged to EUR", -15'000, 113, "GBP", "COMPLETED"},
        {day(8, 6), "EXCHANGE", "Exchanged to EUR", 17'210, 0, "EUR", "COMPLETED"},
        {day(8, 9), "CARD_PAYMENT", "Hotel Lisboa", -12'000, 0, "GBP", "REVERTED"},
        {day(8, 9), "CARD_PAYMENT", "Pastelaria Belem", -3'840, 0, "EUR", "COMPLETED"},
        {day(8, 10), "CARD_PAYMENT", "Time Out Market", -2'200, 0, "EUR", "COMPLETED"},
        {day(8, 11), "CARD_PAYMENT", "Carris Tram", -550, 0, "EUR", "COMPLETED"},
        {day(8, 12), "TRANSFER", "To Ceredigion County Council", -4'500, 0, "GBP", "FAILED"},
        {day(8, 14), "TRANSFER", "To Ceredigion County Council", -4'500, 0, "GBP", "COMPLETED"},
        {day(8, 15), "CARD_PAYMENT", "Tesco Stores 2841", -2'345, 0, "GBP", "COMPLETED"},
        {day(8, 28), "TRANSFER", "From Aberystwyth University", 231'000, 0, "GBP", "COMPLETED"},
        {day(9, 1), "TRANSFER", "To Dwr Cymru Welsh Water", -3'850, 0, "GBP", "COMPLETED"},
        {day(9, 2), "ATM", "Cash at Great Darkgate St", -3'000, 100, "GBP", "COMPLETED"},
        {day(9, 4), "CARD_PAYMENT", "Tesco Stores 2841", -2'345, 0, "GBP", "DECLINED"},
        {day(9, 7), "CARD_PAYMENT", "Tesco Stores 2841", -1'980, 0, "GBP", "COMPLETED"},
        {day(9, 11), "CARD_PAYMENT", "Costa Coffee", -310, 0, "GBP", "PENDING"},
    };
}

bool moved(const ExportRow &row)
{
    return QLatin1String(row.currency) == QLatin1String("GBP") && QLatin1String(row.state) == QLatin1String("COMPLETED");
}

// "-50.00" from -5000.
QString money(Pence pence)
{
    return QString::number(double(pence) / 100, 'f', 2);
}

// The export, oldest first: each currency's balance after its completed
// rows, taking the fee with the amount; no balance beside the others.
QByteArray appExport()
{
    QStringList lines = {QStringLiteral("Type,Product,Started Date,Completed Date,Description,Amount,Fee,Currency,State,"
                                        "Balance")};
    Pence pounds = opening;
    Pence euros = 0;
    for (const ExportRow &row : exportRows()) {
        const bool completed = QLatin1String(row.state) == QLatin1String("COMPLETED");
        QString balance;
        if (completed) {
            Pence &held = QLatin1String(row.currency) == QLatin1String("GBP") ? pounds : euros;
            held += row.amount - row.fee;
            balance = money(held);
        }
        const QString started = row.day.addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 18:20:00");
        const QString done = completed || QLatin1String(row.state) == QLatin1String("REVERTED")
            ? row.day.toString(Qt::ISODate) + QStringLiteral(" 06:05:00")
            : QString();
        lines.append(QStringLiteral("%1,Current,%2,%3,%4,%5,%6,%7,%8,%9")
                         .arg(QLatin1String(row.type), started, done, QLatin1String(row.description), money(row.amount),
                              money(row.fee), QLatin1String(row.currency), QLatin1String(row.state), balance));
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// The account's statement of `first` to `last`: the payments that moved
// pounds, each with its fee.
StatementFile statementOf(QDate first, QDate last)
{
    std::vector<DatedPayment> paid;
    Pence brought = opening;
    for (const ExportRow &row : exportRows()) {
        if (!moved(row))
            continue;
        const QString text = QString::fromLatin1(row.description).toUpper();
        paid.push_back({row.day, row.day, text, "", text, row.amount - row.fee});
        if (row.day < first)
            brought += row.amount - row.fee;
    }
    return {"pdf",
            drawnPdf(postedStatementPdf(paid, first, last, brought,
                                        QStringLiteral("Sort code 04-00-75 Account number 41227730"))),
            QStringLiteral("statement-%1.pdf").arg(first.toString(Qt::ISODate))};
}

std::vector<StatementFile> files()
{
    return {statementOf(day(8, 1), day(8, 31)), statementOf(day(9, 1), day(9, 10)),
            {"csv", appExport(), QStringLiteral("app-export.csv")}};
}

class AppExportBesideStatements : public ::testing::TestWithParam<std::vector<int>> {};

} // namespace

// Stored, in every order: the statements' rows, which are the export's
// completed rows in pounds with their fees, each once. The export's read
// reconciles and counts what it left out; importing every file again adds
// nothing.
TEST_P(AppExportBesideStatements, StoreTheCompletedPaymentsInPoundsWithTheirFees)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    const std::vector<StatementFile> all = files();
    std::vector<std::string> printed;
    for (int index : GetParam()) {
        const StatementFile &file = all[size_t(index)];
        const ImportedFile imported = importStatementFile(engine, file);
        if (QLatin1String(file.endpoint) == QLatin1String("pdf")) {
            appendRowsAsStored(printed, imported);
            continue;
        }
        EXPECT_TRUE(imported.statement.value("reconciled").toBool());
        QStringList notes;
        for (const QJsonValue &note : imported.statement.value("notes").toArray())
            notes.append(note.toString());
        EXPECT_TRUE(notes.contains(QStringLiteral(
            "4 transactions the bank did not complete (declined, reverted, failed) were left out.")))
            << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notes.contains(QStringLiteral("4 transactions in EUR were left out: they are not in pounds.")))
            << notes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notes.contains(QStringLiteral("1 pending transaction was left out until the bank completes it.")))
            << notes.join(QLatin1Char('\n')).toStdString();
    }
    std::sort(printed.begin(), printed.end());
    const std::vector<std::string> stored = storedTransactions(engine);
    EXPECT_EQ(stored, printed);
    const auto moving = exportRows();
    EXPECT_EQ(stored.size(), size_t(std::count_if(moving.begin(), moving.end(), moved)));
    for (const StatementFile &file : all) {
        const ImportedFile again = importStatementFile(engine, file);
        EXPECT_EQ(again.counts.value("added").toInteger(), 0) << file.name.toStdString();
    }
    EXPECT_EQ(storedTransactions(engine), stored);
}

INSTANTIATE_TEST_SUITE_P(Statements, AppExportBesideStatements,
                         ::testing::Values(std::vector<int>{0, 1, 2}, std::vector<int>{0, 2, 1},
                                           std::vector<int>{1, 0, 2}, std::vector<int>{1, 2, 0},
                                           std::vector<int>{2, 0, 1}, std::vector<int>{2, 1, 0}),
                         [](const auto &info) {
                             std::string name = "Files";
                             for (int file : info.param)
                                 name += std::to_string(file);
                             return name;
                         });
