// Importing statement files as the application does, through the engine's
// routes: each file read by `pdf` or `csv`, its rows committed with their
// repeat numbers, then the regular payments found in what was saved.

#include "engine_process.h"

#include "../statements/drawn_pdf.h"
#include "../statements/type_column_statements.h"
#include "../statements/type_line_statements.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr qint64 bills = 1; // the seeded Bills account

struct StatementFile {
    const char *endpoint;
    QByteArray bytes;
    QString name;
};

// The three monthly PDF statements, or the CSV export of the same months.
std::vector<StatementFile> typeLineFiles(const std::string &format)
{
    if (format == "csv")
        return {{"csv", typeLineCsv(typeLineFirstMonth, typeLineFirstMonth + 2), "export.csv"}};
    std::vector<StatementFile> files;
    for (int month = typeLineFirstMonth; month < typeLineFirstMonth + 3; ++month)
        files.push_back({"pdf", drawnPdf(typeLineStatement(month)), QStringLiteral("statement-%1.pdf").arg(month)});
    return files;
}

class StatementImport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }

    // Reads the file and commits its rows as the application does; the
    // commit reply's counts.
    QJsonObject import(const StatementFile &file) const
    {
        const HttpReply read = m_engine.post(file.endpoint, QJsonObject{{"file", QString::fromLatin1(file.bytes.toBase64())}});
        EXPECT_EQ(read.status, 200) << read.body.toStdString();
        const QJsonObject statement = read.json();
        QHash<QString, int> seen;
        QJsonArray rows;
        for (const QJsonValue &value : statement.value("rows").toArray()) {
            const QJsonObject row = value.toObject();
            EXPECT_TRUE(row.contains("date") && row.contains("amount")) << file.name.toStdString();
            const QString key = row.value("date").toString() + '|' + row.value("description").toString() + '|'
                + QString::number(row.value("amount").toInteger());
            rows.append(QJsonObject{{"account", bills},
                                    {"date", row.value("date")},
                                    {"description", row.value("description")},
                                    {"amount", row.value("amount")},
                                    {"occurrence", ++seen[key]},
                                    {"file_hash", statement.value("file_hash")},
                                    {"file_name", file.name},
                                    {"original_path", QString("/home/sam/Downloads/" + file.name)}});
        }
        const HttpReply commit = m_engine.post("statement-commit", QJsonObject{{"rows", rows}});
        EXPECT_EQ(commit.status, 200) << commit.body.toStdString();
        return commit.json();
    }

    // Added and already saved over all the files.
    std::pair<qint64, qint64> importAll(const std::vector<StatementFile> &files) const
    {
        std::pair<qint64, qint64> total;
        for (const StatementFile &file : files) {
            const QJsonObject counts = import(file);
            total.first += counts.value("added").toInteger();
            total.second += counts.value("duplicates").toInteger();
        }
        return total;
    }

    EngineProcess m_engine;
};

qint64 typeLineRowCount()
{
    qint64 count = 0;
    for (int month = typeLineFirstMonth; month < typeLineFirstMonth + 3; ++month)
        count += qint64(typeLineEntries(month).size());
    return count;
}

struct FormatOrder {
    const char *name;
    const char *first;
    const char *second;
};

void PrintTo(const FormatOrder &order, std::ostream *out)
{
    *out << order.name;
}

class ImportBothFormats : public StatementImport, public ::testing::WithParamInterface<FormatOrder> {};

} // namespace

// The PDF statements and the CSV export of the same days hold the same
// payments under other descriptions: the second format adds nothing, and
// the stored history is the first one's, field for field.
TEST_P(ImportBothFormats, TheSecondFormatAddsNothing)
{
    const qint64 rows = typeLineRowCount();
    EXPECT_EQ(importAll(typeLineFiles(GetParam().first)), std::make_pair(rows, qint64(0)));
    const QJsonArray before = m_engine.state().json().value("transactions").toArray();
    EXPECT_EQ(importAll(typeLineFiles(GetParam().second)), std::make_pair(qint64(0), rows));
    const QJsonObject after = m_engine.state().json();
    EXPECT_EQ(after.value("transactions").toArray(), before);
    // All four files are listed as saved statements.
    EXPECT_EQ(after.value("statements").toArray().size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Statements, ImportBothFormats,
                         ::testing::Values(FormatOrder{"PdfThenCsv", "pdf", "csv"},
                                           FormatOrder{"CsvThenPdf", "csv", "pdf"}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

class DiscoverFromFormat : public StatementImport, public ::testing::WithParamInterface<const char *> {};

} // namespace

// Three months of statements hold nine payments that recur monthly; the
// everyday shop (its amount swings) and the cafe (now and then) are not
// regular. Either format finds the same nine, named by their payee.
TEST_P(DiscoverFromFormat, FindsEveryMonthlyPaymentByItsPayee)
{
    importAll(typeLineFiles(GetParam()));
    const HttpReply reply = m_engine.post("discover-plan", QJsonObject{{"account", bills}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    std::vector<std::string> found;
    for (const QJsonValue &value : reply.json().value("candidates").toArray()) {
        const QJsonObject candidate = value.toObject();
        found.push_back(candidate.value("kind").toString().toStdString() + ' ' + candidate.value("name").toString().toStdString()
                        + ' ' + std::to_string(candidate.value("amount").toInteger()) + ' '
                        + candidate.value("frequency").toString().toStdString() + " x"
                        + std::to_string(candidate.value("count").toInteger()));
    }
    EXPECT_EQ(found, (std::vector<std::string>{
                         "income Acme Logistics Ltd Salary 215000 monthly x3",
                         "bill Harris Lettings Flat Rent 65000 monthly x3",
                         "bill Leeds City Council 15800 monthly x3",
                         "bill Octopus Energy 10400 monthly x3",
                         "bill Yorkshire Water 3850 monthly x3",
                         "bill Virgin Media 3500 monthly x3",
                         "bill Ee Limited 2000 monthly x3",
                         "bill Spotify 1199 monthly x3",
                         "bill Netflix Com 1099 monthly x3",
                     }));
}

INSTANTIATE_TEST_SUITE_P(Statements, DiscoverFromFormat, ::testing::Values("pdf", "csv"),
                         [](const auto &info) { return std::string(info.param); });

namespace {

struct FoundCandidate {
    std::string kind;
    Pence amount;
    std::string frequency;
    qint64 count;
    std::string payee; // a word of the payee the name must hold
};

bool operator==(const FoundCandidate &a, const FoundCandidate &b)
{
    return a.kind == b.kind && a.amount == b.amount && a.frequency == b.frequency && a.count == b.count
        && a.payee == b.payee;
}

void PrintTo(const FoundCandidate &c, std::ostream *out)
{
    *out << c.kind << ' ' << c.amount << ' ' << c.frequency << " x" << c.count << " (" << c.payee << ')';
}

} // namespace

// Three months in the layout with a payment type column in words, several
// entries to a date: every row is saved and the eleven regular payments are
// found among the everyday spending.
TEST_F(StatementImport, TypeColumnStatementsGiveEveryRegularPayment)
{
    std::vector<StatementFile> files;
    qint64 rows = 0;
    for (int month = typeLineFirstMonth; month < typeLineFirstMonth + 3; ++month) {
        files.push_back({"pdf", drawnPdf(typeColumnStatement(month)), QStringLiteral("classic-%1.pdf").arg(month)});
        rows += qint64(typeColumnEntries(month).size());
    }
    EXPECT_EQ(importAll(files), std::make_pair(rows, qint64(0)));

    const HttpReply reply = m_engine.post("discover-plan", QJsonObject{{"account", bills}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const std::vector<std::string> payees = {"Northgate", "Harris", "Save", "Leeds", "Octopus", "Line",
                                             "Yorkshire", "Virgin", "Puregym", "Ee", "Spotify", "Netflix"};
    std::vector<FoundCandidate> found;
    for (const QJsonValue &value : reply.json().value("candidates").toArray()) {
        const QJsonObject candidate = value.toObject();
        const QString name = candidate.value("name").toString();
        std::string payee = name.toStdString();
        for (const std::string &word : payees) {
            if (name.startsWith(QString::fromStdString(word), Qt::CaseInsensitive)
                || name.contains(QLatin1Char(' ') + QString::fromStdString(word), Qt::CaseInsensitive))
                payee = word;
        }
        found.push_back({candidate.value("kind").toString().toStdString(), candidate.value("amount").toInteger(),
                         candidate.value("frequency").toString().toStdString(), candidate.value("count").toInteger(),
                         payee});
    }
    EXPECT_EQ(found, (std::vector<FoundCandidate>{
                         {"income", 215000, "monthly", 3, "Northgate"},
                         {"bill", 65000, "monthly", 3, "Harris"},
                         {"bill", 20000, "monthly", 3, "Save"},
                         {"bill", 15800, "monthly", 3, "Leeds"},
                         {"bill", 10400, "monthly", 3, "Octopus"},
                         {"bill", 4275, "monthly", 3, "Line"},
                         {"bill", 3850, "monthly", 3, "Yorkshire"},
                         {"bill", 3500, "monthly", 3, "Virgin"},
                         {"bill", 2499, "monthly", 3, "Puregym"},
                         {"bill", 2000, "monthly", 3, "Ee"},
                         {"bill", 1199, "monthly", 3, "Spotify"},
                         {"bill", 1099, "monthly", 3, "Netflix"},
                     }));
}
