// Which account a statement file prints: the last four digits of its account
// number, from the layouts UK banks export (CSV account columns as Barclays,
// Lloyds and Halifax write them; PDF headers as current-account statements
// print them), and nothing from files that print no account number.

#include "statements/account_identity.h"
#include "statements/csv_statement.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct CsvCase {
    const char *name;
    const char *text;
    std::optional<QString> ending;
};

class CsvAccount : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvAccount, KeepsTheLastFourDigitsOfTheAccountNumber)
{
    const ReadResult result = readCsvStatement(QByteArray(GetParam().text));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.statement.account_ending, GetParam().ending);
}

const CsvCase csvCases[] = {
    // Sort code and number in one "Account" cell.
    {"SortCodeAndNumberTogether",
     "Number,Date,Account,Amount,Subcategory,Memo\n"
     ",03/11/2026,20-00-00 13152170,-45.00,Direct Debit,NORTHERN WATER\n"
     ",05/11/2026,20-00-00 13152170,1500.00,Counter Credit,ACME LTD SALARY\n",
     QStringLiteral("2170")},
    // Sort code and number in columns of their own, the sort code quoted.
    {"SortCodeAndNumberApart",
     "Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,Debit Amount,"
     "Credit Amount,Balance\n"
     "07/11/2026,DEB,'11-22-33,87654321,GROCER & SONS,12.34,,1532.66\n"
     "05/11/2026,FPI,'11-22-33,87654321,ACME LTD SALARY,,1500.00,1545.00\n",
     QStringLiteral("4321")},
    {"SortCodeOnly",
     "Date,Sort Code,Description,Amount\n"
     "03/11/2026,11-22-33,NORTHERN WATER,-45.00\n",
     std::nullopt},
    {"NoAccountColumn",
     "Date,Description,Amount,Balance\n"
     "01/11/2026,CAFE NERO,-3.50,96.50\n",
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Banks, CsvAccount, testing::ValuesIn(csvCases),
                         [](const testing::TestParamInfo<CsvCase> &info) { return info.param.name; });

// A first page whose words read, in order, as `text`.
std::vector<PdfPageWords> pageOf(const char *text)
{
    PdfPageWords page;
    double x = 40;
    for (const QString &word : QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        page.words.push_back(PdfWord{word, x, 60, x + word.size() * 5.0, 70});
        x += (word.size() + 1) * 5.0;
    }
    return {page};
}

struct PdfCase {
    const char *name;
    const char *firstPage;
    std::optional<QString> ending;
};

class PdfAccount : public testing::TestWithParam<PdfCase> {};

TEST_P(PdfAccount, KeepsTheLastFourDigitsOfTheAccountNumber)
{
    EXPECT_EQ(accountEndingFromPdf(pageOf(GetParam().firstPage)), GetParam().ending);
}

const PdfCase pdfCases[] = {
    {"LabelledAccountNo", "Your account statement Mr J Smith Sort Code 20-00-00 Account No 43218765 1 Oct - 31 Oct 2026",
     QStringLiteral("8765")},
    {"LabelledWithColons", "Statement Sort Code: 09-01-28 Account Number: 12344321 Statement date 31/10/2026",
     QStringLiteral("4321")},
    {"LabelledNoWithStop", "Current account Sort code 07-01-16 Account no. 98761234 Statement no 42",
     QStringLiteral("1234")},
    // Labels on one line, the values under them.
    {"LabelsAboveValues",
     "Account Name Sortcode Account Number Sheet Number MR J SMITH 40-11-22 71238765 123",
     QStringLiteral("8765")},
    {"CardStatementWithoutAccountNumber", "Credit card statement Card ending 1234 Statement date 12 Nov 2026",
     std::nullopt},
    {"NoIdentifiers", "Statement 1 Oct 2026 to 31 Oct 2026 Date Description Paid out Paid in Balance", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Banks, PdfAccount, testing::ValuesIn(pdfCases),
                         [](const testing::TestParamInfo<PdfCase> &info) { return info.param.name; });

TEST(AccountEnding, OnlyFourDigitsAreAnEnding)
{
    EXPECT_TRUE(isAccountEnding(QStringLiteral("0123")));
    for (const char *text : {"123", "12345", "12a4", "１２３４", ""})
        EXPECT_FALSE(isAccountEnding(QString::fromUtf8(text))) << text;
}

} // namespace
