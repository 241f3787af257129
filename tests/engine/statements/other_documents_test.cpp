// A file is read as a bank statement only on a statement's evidence: bills,
// payslips, receipts and letters are refused with the user's text, drawn
// and read by the whole reader, Poppler and the reader process included;
// a statement whose payees name a bill's words still reads.

#include "pdftext/pdf_statement_reader.h"
#include "drawn_pdf.h"
#include "other_documents.h"
#include "statement_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

void PrintTo(const OtherDocument &document, std::ostream *out)
{
    *out << document.name;
}

namespace {

const QDate readingDay(2026, 12, 14);

class OtherDocuments : public testing::TestWithParam<OtherDocument> {};

TEST_P(OtherDocuments, AreRefusedAsNoBankStatement)
{
    const ReadResult result = readPdfStatement(drawnPdf(GetParam().pages), readingDay);
    EXPECT_EQ(result.error.toStdString(), StatementText::notStatement)
        << testing::PrintToString(rowTexts(result.statement.rows));
    EXPECT_TRUE(result.statement.rows.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OtherDocuments, testing::ValuesIn(otherDocuments()),
                         [](const testing::TestParamInfo<OtherDocument> &info) { return std::string(info.param.name); });

// Statements that name such words: a bank's whose payees do, its balance
// column saying what the file is; a card's that carries a letter on new
// terms above its table; a passbook's without headings under a cover
// letter that names the statement.
struct NamingStatement {
    const char *name;
    std::vector<PageLayout> pages;
    std::vector<const char *> rows;
};

void PrintTo(const NamingStatement &statement, std::ostream *out)
{
    *out << statement.name;
}

std::vector<NamingStatement> namingStatements()
{
    return {
        {"BankStatementWithBillPayees",
         {{
             {40, {{40, "Dear Mr Jones, your bill payments are listed below."}}},
             {55, {{40, "Account number 31785521"}}},
             {70, {{40, "1 May 2026 to 31 May 2026"}}},
             {150, {{40, "Date"}, {100, "Description"}, {400, "Paid out", true}, {470, "Paid in", true},
                    {550, "Balance", true}}},
             {165, {{40, "01 May 2026"}, {100, "Balance brought forward"}, {550, "500.00", true}}},
             {180, {{40, "05 May 2026"}, {100, "GLASLYN ENERGY STANDING CHARGE REFUND"}, {470, "12.00", true},
                    {550, "512.00", true}}},
             {195, {{40, "20 May 2026"}, {100, "CARDIFF COUNCIL TAX BAND D"}, {400, "178.40", true},
                    {550, "333.60", true}}},
             {210, {{40, "28 May 2026"}, {100, "NORTHGATE NET PAY"}, {470, "2,002.34", true},
                    {550, "2,335.94", true}}},
             {225, {{40, "31 May 2026"}, {100, "Balance carried forward"}, {550, "2,335.94", true}}},
             {255, {{40, "Yours sincerely"}}},
         }},
         {"2026-05-05|GLASLYN ENERGY STANDING CHARGE REFUND|1200", "2026-05-20|CARDIFF COUNCIL TAX BAND D|-17840",
          "2026-05-28|NORTHGATE NET PAY|200234"}},
        {"CardStatementCarryingALetter",
         {{
             {40, {{40, "Card number 4929 **** **** 5502"}}},
             {55, {{40, "Dear Mrs Jones"}}},
             {70, {{40, "Important changes to your credit card terms are set out overleaf."}}},
             {85, {{40, "Yours sincerely"}}},
             {100, {{40, "Previous balance"}, {540, "210.00", true}}},
             {150, {{40, "Date"}, {130, "Details"}, {540, "Amount \u00A3", true}}},
             {165, {{40, "14 Apr 2026"}, {130, "PAYMENT RECEIVED THANK YOU"}, {540, "210.00 CR", true}}},
             {180, {{40, "20 Apr 2026"}, {130, "MAXOL NEWRY"}, {540, "61.37", true}}},
             {195, {{40, "New balance"}, {540, "61.37", true}}},
         }},
         {"2026-04-14|PAYMENT RECEIVED THANK YOU|21000", "2026-04-20|MAXOL NEWRY|-6137"}},
        {"HeaderlessStatementWithACoverLetter",
         {{
             {40, {{40, "Dear Member,"}}},
             {55, {{40, "Your statement for the year is below. Yours sincerely, the Society"}}},
             {70, {{40, "Statement 1 April 2026 to 30 April 2026"}}},
             {150, {{40, "01 APR 26"}, {100, "BALANCE B/F"}, {560, "3,000.00", true}}},
             {165, {{40, "06 APR 26"}, {100, "TFR FROM 30571946"}, {490, "250.00", true}, {560, "3,250.00", true}}},
             {180, {{40, "20 APR 26"}, {100, "WITHDRAWAL"}, {490, "100.00", true}, {560, "3,150.00", true}}},
             {195, {{40, "30 APR 26"}, {100, "BALANCE C/F"}, {560, "3,150.00", true}}},
         }},
         {"2026-04-06|TFR FROM 30571946|25000", "2026-04-20|WITHDRAWAL|-10000"}},
    };
}

class NamingStatements : public testing::TestWithParam<NamingStatement> {};

TEST_P(NamingStatements, StillReadWhole)
{
    const ReadResult result = readPdfStatement(drawnPdf(GetParam().pages), readingDay);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows),
              std::vector<std::string>(GetParam().rows.begin(), GetParam().rows.end()));
    EXPECT_TRUE(result.statement.reconciled);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NamingStatements, testing::ValuesIn(namingStatements()),
                         [](const testing::TestParamInfo<NamingStatement> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
