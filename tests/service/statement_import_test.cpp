#include "statement_import.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

ParsedRow row(std::optional<QString> date, QString description, std::optional<Pence> amount,
              std::optional<qint64> match = std::nullopt)
{
    ParsedRow result;
    result.date = std::move(date);
    result.description = std::move(description);
    result.amount = amount;
    result.match = match;
    result.source = QStringLiteral("csv");
    return result;
}

ParsedStatement statementOf(std::vector<ParsedRow> rows)
{
    ParsedStatement statement;
    statement.rows = std::move(rows);
    statement.file_hash = QStringLiteral("ab12");
    return statement;
}

CommitRows commit(std::vector<ParsedRow> rows)
{
    return commitRows(statementOf(std::move(rows)), 4, QStringLiteral("march.csv"), QStringLiteral("/home/a/march.csv"));
}

const QString unreliable = QStringLiteral("A transaction could not be read reliably; nothing from this file was saved.");

} // namespace

TEST(StatementEndpoint, ChoosesByExtensionInAnyLetterCase)
{
    EXPECT_EQ(statementEndpoint(QStringLiteral("STATEMENT.CSV")), QStringLiteral("csv"));
    EXPECT_EQ(statementEndpoint(QStringLiteral("statement.PDF")), QStringLiteral("pdf"));
    EXPECT_EQ(statementEndpoint(QStringLiteral("scan.pdf")), QStringLiteral("pdf"));
    EXPECT_EQ(statementEndpoint(QStringLiteral("notes.txt")), std::nullopt);
    EXPECT_EQ(statementEndpoint(QStringLiteral("csv")), std::nullopt);
}

struct IncompleteCase {
    const char *name;
    ParsedRow bad;
};

// Rows print by name in test output.
void PrintTo(const IncompleteCase &row, std::ostream *out) { *out << row.name; }

class IncompleteRow : public testing::TestWithParam<IncompleteCase> {};

// One bad row refuses the whole file wherever it stands, even before 2000.
TEST_P(IncompleteRow, RefusesTheWholeFile)
{
    const ParsedRow good = row(QStringLiteral("2025-01-02"), QStringLiteral("TESCO"), -1250);
    for (const std::vector<ParsedRow> &rows : {std::vector<ParsedRow>{GetParam().bad, good},
                                               std::vector<ParsedRow>{good, GetParam().bad}}) {
        const CommitRows result = commit(rows);
        EXPECT_EQ(result.failure, unreliable);
        EXPECT_TRUE(result.rows.isEmpty());
        EXPECT_TRUE(result.latestDate.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    StatementImport, IncompleteRow,
    testing::Values(IncompleteCase{"ImpossibleDate", row(QStringLiteral("2024-02-30"), QStringLiteral("A"), 1)},
                    IncompleteCase{"DateWithoutLeadingZeros", row(QStringLiteral("2024-2-3"), QStringLiteral("A"), 1)},
                    IncompleteCase{"EmptyDate", row(QString(), QStringLiteral("A"), 1)},
                    IncompleteCase{"NoDate", row(std::nullopt, QStringLiteral("A"), 1)},
                    IncompleteCase{"NoAmount", row(QStringLiteral("2024-02-03"), QStringLiteral("A"), std::nullopt)},
                    IncompleteCase{"BlankDescription", row(QStringLiteral("2024-02-03"), QStringLiteral(" \t\u00A0"), 1)},
                    IncompleteCase{"IncompleteBefore2000", row(QStringLiteral("1999-12-31"), QStringLiteral(""), 1)}),
    [](const testing::TestParamInfo<IncompleteCase> &info) { return info.param.name; });

TEST(StatementImport, SkipsRowsBefore2000AndCommitsTheRest)
{
    const CommitRows result = commit({row(QStringLiteral("1999-12-31"), QStringLiteral("OLD"), -100),
                                      row(QStringLiteral("2000-01-01"), QStringLiteral("NEW"), -200)});
    ASSERT_FALSE(result.failure);
    ASSERT_EQ(result.rows.size(), 1);
    EXPECT_EQ(result.rows.at(0).toObject().value("date").toString(), QStringLiteral("2000-01-01"));

    const CommitRows allOld = commit({row(QStringLiteral("1999-12-31"), QStringLiteral("OLD"), -100)});
    EXPECT_EQ(allOld.failure, QStringLiteral("No supported transactions found."));
    EXPECT_EQ(commit({}).failure, QStringLiteral("No transactions recognised; nothing saved."));
}

TEST(StatementImport, NumbersRepeatsOfTheSameDateDescriptionAndAmount)
{
    const CommitRows result = commit({
        row(QStringLiteral("2025-01-02"), QStringLiteral("COFFEE"), -300),
        row(QStringLiteral("2025-01-02"), QStringLiteral("COFFEE"), -300),
        row(QStringLiteral("2025-01-02"), QStringLiteral("COFFEE"), -350), // differs only in amount
        row(QStringLiteral("2025-01-02"), QStringLiteral("COFFEE"), -300),
        row(QStringLiteral("2025-01-03"), QStringLiteral("COFFEE"), -300),
    });
    std::vector<qint64> occurrences;
    for (const QJsonValue &value : result.rows)
        occurrences.push_back(value.toObject().value("occurrence").toInteger());
    EXPECT_EQ(occurrences, (std::vector<qint64>{1, 2, 1, 3, 1}));
    EXPECT_EQ(result.latestDate, QStringLiteral("2025-01-03"));
}

TEST(StatementImport, RowObjectCarriesTheFileAndKeepsTheDescriptionAsRead)
{
    const CommitRows result = commit({row(QStringLiteral("2025-01-02"), QStringLiteral("  RENT  "), -90000, 12),
                                      row(QStringLiteral("2025-01-02"), QStringLiteral("CARD"), -100, 0),
                                      row(QStringLiteral("2025-01-02"), QStringLiteral("CASH"), -100)});
    ASSERT_EQ(result.rows.size(), 3);
    const QJsonObject first = result.rows.at(0).toObject();
    EXPECT_EQ(first.value("account").toInteger(), 4);
    EXPECT_EQ(first.value("description").toString(), QStringLiteral("  RENT  "));
    EXPECT_EQ(first.value("amount").toInteger(), -90000);
    EXPECT_EQ(first.value("file_hash").toString(), QStringLiteral("ab12"));
    EXPECT_EQ(first.value("file_name").toString(), QStringLiteral("march.csv"));
    EXPECT_EQ(first.value("original_path").toString(), QStringLiteral("/home/a/march.csv"));
    EXPECT_EQ(first.value("match").toInteger(), 12);
    // A match of 0 is sent; only no match leaves the key out.
    EXPECT_EQ(result.rows.at(1).toObject().value("match"), QJsonValue(0));
    EXPECT_FALSE(result.rows.at(2).toObject().contains("match"));
}

TEST(StatementImport, AnchorsOnlyAReconciledStatementWithAClosingDate)
{
    ParsedStatement statement = statementOf({});
    statement.reconciled = true;
    statement.closing = 150000;
    statement.closing_date = QStringLiteral("2025-01-31");
    const std::optional<QJsonObject> anchor = balanceAnchor(statement, 4);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(*anchor, (QJsonObject{{"account", 4}, {"amount", 150000}, {"date", "2025-01-31"}, {"file_hash", "ab12"}}));
    EXPECT_EQ(commitBody(CommitRows{}, anchor).value("balance_anchors").toArray().size(), 1);

    ParsedStatement noDate = statement;
    noDate.closing_date.reset();
    EXPECT_FALSE(balanceAnchor(noDate, 4));
    ParsedStatement unreconciled = statement;
    unreconciled.reconciled = false;
    EXPECT_FALSE(balanceAnchor(unreconciled, 4));
    EXPECT_FALSE(commitBody(CommitRows{}, std::nullopt).contains("balance_anchors"));
}

TEST(StatementImport, NoticeCountsCandidatesAndListsFailures)
{
    EXPECT_EQ(importNotice(7, 3, 0, {}), QStringLiteral("7 transactions added \u00B7 3 already saved and skipped."));
    EXPECT_EQ(importNotice(1, 0, 0, {}), QStringLiteral("1 transactions added \u00B7 0 already saved and skipped."));
    EXPECT_EQ(importNotice(2, 0, 4, {QStringLiteral("notes.txt: Use a PDF or CSV statement.")}),
              QStringLiteral("2 transactions added \u00B7 0 already saved and skipped.\n"
                             "4 possible regular bills and income found. Review them next.\n\n"
                             "notes.txt: Use a PDF or CSV statement."));
}
