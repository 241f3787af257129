#include "pdftext/pdf_statement_reader.h"
#include "pdftext/pdf_text_process.h"
#include "statements/file_hash.h"
#include "statements/pdf_statement.h"
#include "app_bank_statements.h"
#include "drawn_pdf.h"
#include "generated_statements.h"
#include "passbook_statements.h"
#include "type_column_statements.h"
#include "type_line_statements.h"
#include "weekday_statements.h"
#include "statement_test_support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QDate>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Strings = std::vector<std::string>;

// Yearless dates on statements without a period or date are placed before
// today; tests pin it.
const QDate testToday(2026, 12, 14);

// Money out / money in / balance columns, yearless dates under a printed
// period, a description wrapped over a dated line without amount, an
// undated row taking the date above, a continuation line, an FX note, a
// dated line with no amount, page furniture, and a second page without a
// header followed by notes that end the table.
const std::vector<PageLayout> moneyColumns = {
    {
        {40, {{40, "Everyday account statement"}}},
        {55, {{40, "1 November 2026 to 30 November 2026"}}},
        {150, {{40, "Date"}, {110, "Description"}, {400, "Money out", true}, {470, "Money in", true},
               {550, "Balance", true}}},
        {165, {{40, "1 Nov"}, {110, "Balance brought forward"}, {550, "1,000.00", true}}},
        {180, {{40, "3 Nov"}, {110, "NORTHERN WATER DD"}, {400, "45.00", true}, {550, "955.00", true}}},
        {195, {{40, "5 Nov"}, {110, "CARD PAYMENT TO"}}},
        {210, {{110, "GROCER & SONS"}, {400, "12.34", true}, {550, "942.66", true}}},
        {225, {{110, "ACME LTD"}, {470, "1,500.00", true}, {550, "2,442.66", true}}},
        {240, {{110, "SALARY NOV"}}},
        {255, {{40, "7 Nov"}, {110, "CAFE ROMA USD 4.50"}, {400, "3.80", true}, {550, "2,438.86", true}}},
        {270, {{110, "Balance carried forward"}, {550, "2,438.86", true}}},
        {800, {{270, "Page 1 of 2"}}},
    },
    {
        {40, {{40, "Everyday account statement"}}},
        {100, {{110, "Balance brought forward"}, {550, "2,438.86", true}}},
        {115, {{40, "9 Nov"}, {110, "STREAMCO"}, {400, "9.99", true}, {550, "2,428.87", true}}},
        {130, {{40, "12 Nov"}, {110, "REFUND SHOP"}, {470, "10.00", true}, {550, "2,438.87", true}}},
        {145, {{40, "20 Nov"}, {110, "MYSTERY LINE"}}},
        {160, {{40, "21 Nov"}, {110, "SHOP"}, {400, "1.00", true}, {550, "2,437.87", true}}},
        {175, {{110, "Balance carried forward"}, {550, "2,437.87", true}}},
        {200, {{40, "Important information about your account"}}},
        {215, {{110, "Call us about 12.34 charges"}, {400, "99.99", true}}},
    },
};
const Strings moneyColumnsRows = {
    "2026-11-03|NORTHERN WATER DD|-4500",  "2026-11-05|CARD PAYMENT TO GROCER & SONS|-1234",
    "2026-11-05|ACME LTD SALARY NOV|150000", "2026-11-07|CAFE ROMA USD 4.50|-380",
    "2026-11-09|STREAMCO|-999",             "2026-11-12|REFUND SHOP|1000",
    "2026-11-20|MYSTERY LINE|-",             "2026-11-21|SHOP|-100",
};

// Withdrawals / deposits with full dates, opening and closing balance lines,
// a header on every page and a continuation line after a row.
const std::vector<PageLayout> fullDates = {
    {
        {60, {{40, "Statement period: 01/11/2026 - 30/11/2026"}}},
        {150, {{40, "Date"}, {120, "Details"}, {400, "Withdrawals", true}, {470, "Deposits", true},
               {550, "Balance", true}}},
        {165, {{40, "01/11/2026"}, {120, "Opening balance"}, {550, "500.00", true}}},
        {180, {{40, "02/11/2026"}, {120, "DIRECT DEBIT HARBOUR"}, {400, "60.00", true}, {550, "440.00", true}}},
        {195, {{120, "ENERGY REF 991"}}},
        {210, {{40, "04/11/2026"}, {120, "ACME LTD"}, {470, "1,000.00", true}, {550, "1,440.00", true}}},
    },
    {
        {150, {{40, "Date"}, {120, "Details"}, {400, "Withdrawals", true}, {470, "Deposits", true},
               {550, "Balance", true}}},
        {165, {{40, "04/11/2026"}, {120, "TRANSFER TO SAVINGS"}, {400, "(100.00)", true}, {550, "1,340.00", true}}},
        {180, {{120, "Closing balance"}, {550, "1,340.00", true}}},
    },
};
const Strings fullDatesRows = {"2026-11-02|DIRECT DEBIT HARBOUR ENERGY REF 991|-6000", "2026-11-04|ACME LTD|100000",
                               "2026-11-04|TRANSFER TO SAVINGS|-10000"};

void expectMoneyColumns(const ParsedStatement &statement)
{
    EXPECT_EQ(rowTexts(statement.rows), moneyColumnsRows);
    EXPECT_EQ(statement.opening, 100000);
    EXPECT_EQ(statement.closing, 243787);
    EXPECT_EQ(statement.closing_date, QStringLiteral("2026-11-30"));
    EXPECT_EQ(statement.net, 143787);
    EXPECT_FALSE(statement.reconciled); // one row has no amount
    EXPECT_EQ(stdStrings(statement.notes),
              (Strings{"Year taken from the statement period 1 Nov 2026 to 30 Nov 2026.",
                       "Lines with amounts after the transactions were not read as transactions (page 2).",
                       "1 transaction could not be read completely, so the balances cannot be checked."}));
    EXPECT_EQ(stdStrings(statement.rows[6].notes), Strings{"No amount was found for this transaction."});
    // The line with an amount after the table is counted as not read.
    EXPECT_EQ(statement.unread_amounts, 1);
}

void expectFullDates(const ParsedStatement &statement)
{
    EXPECT_EQ(rowTexts(statement.rows), fullDatesRows);
    EXPECT_EQ(statement.opening, 50000);
    EXPECT_EQ(statement.closing, 134000);
    EXPECT_EQ(statement.closing_date, QStringLiteral("2026-11-30"));
    EXPECT_TRUE(statement.reconciled);
    EXPECT_TRUE(statement.notes.isEmpty());
    EXPECT_EQ(statement.unread_amounts, std::nullopt);
}

TEST(PdfAssembly, MoneyColumnsWithWrappedDescriptionsAndYearlessDates)
{
    const ReadResult result = assemblePdfStatement(syntheticWords(moneyColumns), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    expectMoneyColumns(result.statement);
    for (const ParsedRow &row : result.statement.rows)
        EXPECT_EQ(row.source, QStringLiteral("pdf"));
}

TEST(PdfAssembly, FullDatesOpeningAndClosingLinesReconcile)
{
    const ReadResult result = assemblePdfStatement(syntheticWords(fullDates), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    expectFullDates(result.statement);
}

TEST(PdfAssembly, SummaryBoxAboveTheTableGivesOpeningAndClosing)
{
    // The closing balance is printed first, above the table: its date, not
    // its place, makes it the closing one.
    const std::vector<PageLayout> pages = {{
        {55, {{40, "Your statement 1 November 2026 to 30 November 2026"}}},
        {75, {{40, "Balance on 30 November 2026"}, {300, "\u00A3940.00", true}}},
        {90, {{40, "Balance on 1 November 2026"}, {300, "\u00A31,000.00", true}}},
        {150, {{40, "Date"}, {110, "Description"}, {400, "Paid out", true}, {470, "Paid in", true},
               {550, "Balance", true}}},
        {165, {{40, "3 Nov"}, {110, "NORTHERN WATER"}, {400, "60.00", true}, {550, "940.00", true}}},
    }};
    const ReadResult result = assemblePdfStatement(syntheticWords(pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows), Strings{"2026-11-03|NORTHERN WATER|-6000"});
    EXPECT_EQ(result.statement.opening, 100000);
    EXPECT_EQ(result.statement.closing, 94000);
    EXPECT_TRUE(result.statement.reconciled);
}

TEST(PdfAssembly, YearlessDatesAcrossTheYearEndTakeTheYearBefore)
{
    const std::vector<PageLayout> pages = {{
        {55, {{40, "15 Dec 2025 to 14 Jan 2026"}}},
        {150, {{40, "Date"}, {110, "Description"}, {400, "Paid out", true}, {470, "Paid in", true},
               {550, "Balance", true}}},
        {165, {{40, "20 Dec"}, {110, "WINTER COATS LTD"}, {400, "80.00", true}}},
        {180, {{40, "3 Jan"}, {110, "NEW YEAR GYM"}, {400, "20.00", true}}},
        {195, {{40, "14 Jan"}, {110, "LAST DAY SHOP"}, {400, "1.00", true}}},
    }};
    const ReadResult result = assemblePdfStatement(syntheticWords(pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows),
              (Strings{"2025-12-20|WINTER COATS LTD|-8000", "2026-01-03|NEW YEAR GYM|-2000",
                       "2026-01-14|LAST DAY SHOP|-100"}));
}

TEST(PdfAssembly, YearlessDatesWithoutAnyPeriodFallOnOrBeforeToday)
{
    const std::vector<PageLayout> pages = {{
        {150, {{40, "Date"}, {110, "Description"}, {400, "Paid out", true}, {550, "Balance", true}}},
        {165, {{40, "20 Dec"}, {110, "WINTER COATS LTD"}, {400, "80.00", true}}},
        {180, {{40, "3 Jan"}, {110, "NEW YEAR GYM"}, {400, "20.00", true}}},
    }};
    const ReadResult result = assemblePdfStatement(syntheticWords(pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows),
              (Strings{"2025-12-20|WINTER COATS LTD|-8000", "2026-01-03|NEW YEAR GYM|-2000"}));
    EXPECT_EQ(stdStrings(result.statement.notes),
              (Strings{"The statement shows no year or period: years were chosen so that no transaction falls "
                       "after today, 14 Dec 2026.",
                       "No balance column, so the closing balance is not known."}));
}

TEST(PdfAssembly, AYearOnALineOfItsOwnDatesTheRowsBelowIt)
{
    // No period and no statement date: the year line, not today, gives the
    // year, and it is no transaction.
    const std::vector<PageLayout> pages = {{
        {150, {{40, "Date"}, {110, "Description"}, {400, "Paid out", true}, {550, "Balance", true}}},
        {165, {{40, "2024"}}},
        {180, {{40, "20 Dec"}, {110, "WINTER COATS LTD"}, {400, "80.00", true}}},
    }};
    const ReadResult result = assemblePdfStatement(syntheticWords(pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows), Strings{"2024-12-20|WINTER COATS LTD|-8000"});
    EXPECT_EQ(stdStrings(result.statement.notes).front(),
              "Year taken from the year printed above the transactions, 2024.");
}

TEST(PdfAssembly, HeaderlessAmountsAreSignedByTheBalanceChange)
{
    // No header anywhere: the last amount of a line is the balance. A change
    // that fits neither sign is not guessed; an amount after a foreign
    // currency code is an FX note, not the transaction.
    const std::vector<PageLayout> pages = {{
        {100, {{110, "Balance brought forward"}, {550, "100.00", true}}},
        {115, {{40, "01/11/2026"}, {110, "SHOP"}, {470, "10.00", true}, {550, "90.00", true}}},
        {130, {{40, "02/11/2026"}, {110, "ACME"}, {470, "50.00", true}, {550, "140.00", true}}},
        {145, {{40, "03/11/2026"}, {110, "ODD"}, {470, "7.00", true}, {550, "200.00", true}}},
        {160, {{40, "04/11/2026"}, {110, "HOTEL EUR 30.00"}, {470, "25.00", true}, {550, "175.00", true}}},
    }};
    const ReadResult result = assemblePdfStatement(syntheticWords(pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows),
              (Strings{"2026-11-01|SHOP|-1000", "2026-11-02|ACME|5000", "2026-11-03|ODD|-",
                       "2026-11-04|HOTEL EUR 30.00|-2500"}));
    EXPECT_EQ(stdStrings(result.statement.rows[2].notes), Strings{"The amount could not be read."});
}

TEST(PdfAssembly, ADescriptionEndingInACurrencyCodeKeepsItsMoneyColumn)
{
    // An app bank's exchange from pounds: the code ends the description, and
    // the amount in the paid-out column beside it is the payment in pounds.
    const std::vector<PageLayout> pages = {{
        {150, {{40, "Date"}, {110, "Description"}, {400, "Paid out", true}, {550, "Balance", true}}},
        {165, {{110, "Balance brought forward"}, {550, "300.00", true}}},
        {180, {{40, "06/08/2026"}, {110, "Exchanged to EUR"}, {400, "151.13", true}, {550, "148.87", true}}},
    }};
    const ReadResult result = assemblePdfStatement(syntheticWords(pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows), Strings{"2026-08-06|Exchanged to EUR|-15113"});
    EXPECT_TRUE(result.statement.reconciled);
}

// Bank-like geometries whose entries span several lines: a payment type
// code in a cell of its own, the payee on that line or the next, the amount
// only on the entry's last line, and summary lines of every form around
// them. Each must read every entry and reconcile.
struct GeometryCase {
    const char *name;
    std::vector<PageLayout> pages;
    Strings rows;
    Pence opening;
    Pence closing;
    const char *closingDate;
    Strings notes;
};

std::vector<GeometryCase> geometryCases()
{
    return {
        // Codes at the start of a wide "Payment type and details" column,
        // a date only on a day's first entry, balances now and then, and
        // trailer lines dated and carrying amounts.
        {"codes_inside_the_details_column",
         {{
             {40, {{40, "Your statement"}}},
             {55, {{40, "1 November 2026 to 30 November 2026"}}},
             {150, {{40, "Date"}, {100, "Payment type and details"}, {400, "Paid out", true}, {470, "Paid in", true},
                    {550, "Balance", true}}},
             {165, {{40, "01 Nov 26"}, {100, "BALANCE BROUGHT FORWARD"}, {550, "1,000.00", true}}},
             {180, {{40, "03 Nov 26"}, {100, "VIS"}, {130, "GROCER & SONS"}, {400, "12.34", true}}},
             {195, {{100, ")))"}, {130, "CAFE ROMA"}}},
             {210, {{130, "LONDON"}, {400, "3.50", true}, {550, "984.16", true}}},
             {225, {{40, "05 Nov 26"}, {100, "DD"}}},
             {240, {{130, "NORTHERN WATER"}}},
             {255, {{130, "REF 991"}, {400, "45.00", true}}},
             {270, {{100, "CR"}, {130, "ACME LTD"}, {470, "1,500.00", true}, {550, "2,439.16", true}}},
             {285, {{100, "SO"}, {130, "LANDLORD"}, {400, "650.00", true}, {550, "1,789.16", true}}},
             {300, {{100, "BALANCE CARRIED FORWARD"}, {550, "1,789.16", true}}},
             {800, {{270, "Page 1 of 2"}}},
         },
         // The next page has no header and opens with an undated coded
         // entry whose amount comes a line later.
         {
             {75, {{100, "VIS"}, {130, "BOOKSHOP"}}},
             {90, {{130, "LEEDS"}, {400, "9.16", true}, {550, "1,780.00", true}}},
             {105, {{40, "30 Nov 26"}, {100, "Arranged Overdraft Limit"}, {400, "500.00", true}}},
             {120, {{100, "Balance as at 30 Nov 2026"}, {550, "1,780.00", true}}},
         }},
         {"2026-11-03|VIS GROCER & SONS|-1234", "2026-11-03|))) CAFE ROMA LONDON|-350",
          "2026-11-05|DD NORTHERN WATER REF 991|-4500", "2026-11-05|CR ACME LTD|150000",
          "2026-11-05|SO LANDLORD|-65000", "2026-11-05|VIS BOOKSHOP LEEDS|-916"},
         100000, 178000, "2026-11-30", {}},
        // Codes in a narrow unlabelled column between the date and the
        // description, a code alone on its line with the payee below, an
        // amount without a leading zero.
        {"codes_in_a_column_of_their_own",
         {{
             {55, {{40, "Statement period 01/11/2026 - 30/11/2026"}}},
             {150, {{40, "Date"}, {95, "Type"}, {140, "Description"}, {420, "Money out", true}, {490, "Money in", true},
                    {560, "Balance", true}}},
             {165, {{140, "Start balance"}, {560, "500.00", true}}},
             {180, {{40, "02/11/2026"}, {95, "DD"}, {140, "HARBOUR ENERGY"}, {420, "60.00", true}, {560, "440.00", true}}},
             {195, {{95, "SO"}}},
             {210, {{140, "LANDLORD RENT"}}},
             {225, {{140, "REF FLAT 2"}, {420, "300.00", true}, {560, "140.00", true}}},
             {240, {{40, "04/11/2026"}, {95, "BP"}, {140, "J SMITH"}, {490, "20.00", true}, {560, "160.00", true}}},
             {255, {{95, "VIS"}, {140, "CORNER SHOP"}, {420, ".54", true}, {560, "159.46", true}}},
             {270, {{140, "End balance"}, {560, "159.46", true}}},
         }},
         {"2026-11-02|DD HARBOUR ENERGY|-6000", "2026-11-02|SO LANDLORD RENT REF FLAT 2|-30000",
          "2026-11-04|BP J SMITH|2000", "2026-11-04|VIS CORNER SHOP|-54"},
         50000, 15946, "2026-11-30", {}},
        // No codes: a dated line opens the entry, its amount comes two
        // lines down. The year stands on a line of its own; the opening
        // balance is "from statement 41"; a dated transfer naming an opening
        // balance is a payment; a later date on the page is no period.
        {"amount_on_the_last_line_without_codes",
         {{
             {55, {{40, "Statement date 30 November 2026"}}},
             {70, {{40, "Your fixed rate ends on 30 November 2028"}}},
             {150, {{40, "Date"}, {110, "Details"}, {420, "Withdrawn (\u00A3)", true}, {490, "Paid in (\u00A3)", true},
                    {560, "Balance (\u00A3)", true}}},
             {165, {{40, "2026"}}},
             {180, {{110, "Balance from statement 41 dated 31/10/2026"}, {560, "250.00", true}}},
             {195, {{40, "3 Nov"}, {110, "CARD PAYMENT TO"}}},
             {210, {{110, "GROCER & SONS"}}},
             {225, {{110, "ON 02 NOV"}, {420, "12.34", true}, {560, "237.66", true}}},
             {240, {{40, "4 Nov"}, {110, "ISA OPENING BALANCE TFR"}, {490, "500.00", true}, {560, "737.66", true}}},
             {255, {{110, "Balance carried forward"}, {560, "737.66", true}}},
         }},
         {"2026-11-03|CARD PAYMENT TO GROCER & SONS ON 02 NOV|-1234", "2026-11-04|ISA OPENING BALANCE TFR|50000"},
         25000, 73766, "2026-11-30", {"Year taken from the statement date, 30 Nov 2026."}},
        // Irish and Northern Irish banks head money in "Lodgements", beside
        // "Withdrawals".
        {"withdrawals_and_lodgements",
         {{
             {40, {{40, "Current Account"}}},
             {55, {{40, "Statement period 01/03/2026 to 31/03/2026"}}},
             {150, {{40, "Date"}, {100, "Details"}, {400, "Withdrawals", true}, {470, "Lodgements", true},
                    {550, "Balance", true}}},
             {165, {{100, "Balance brought forward"}, {550, "1,200.00", true}}},
             {180, {{40, "02/03/2026"}, {100, "POS GROCER & SONS"}, {400, "23.15", true}, {550, "1,176.85", true}}},
             {195, {{40, "05/03/2026"}, {100, "ACME LTD SALARY"}, {470, "1,500.00", true}, {550, "2,676.85", true}}},
             {210, {{40, "09/03/2026"}, {100, "DD NORTHERN WATER"}, {400, "45.00", true}, {550, "2,631.85", true}}},
             {225, {{100, "Balance carried forward"}, {550, "2,631.85", true}}},
         }},
         {"2026-03-02|POS GROCER & SONS|-2315", "2026-03-05|ACME LTD SALARY|150000",
          "2026-03-09|DD NORTHERN WATER|-4500"},
         120000, 263185, "2026-03-31", {}},
        // The sheet number under each page's last row, where the page
        // number stands on other statements.
        {"sheet_numbers_under_the_last_row",
         {{
              {55, {{40, "Statement 01/03/2026 to 31/03/2026"}}},
              {150, {{40, "Date"}, {100, "Description"}, {400, "Paid out", true}, {470, "Paid in", true},
                     {550, "Balance", true}}},
              {165, {{100, "Balance brought forward"}, {550, "1,000.00", true}}},
              {180, {{40, "02/03/2026"}, {100, "D/D BRAIDWOOD INSURANCE"}}},
              {195, {{100, "MOTOR POL BM88310"}, {400, "38.20", true}, {550, "961.80", true}}},
              {790, {{270, "Sheet 1 of 2"}}},
          },
          {
              {150, {{40, "Date"}, {100, "Description"}, {400, "Paid out", true}, {470, "Paid in", true},
                     {550, "Balance", true}}},
              {165, {{40, "09/03/2026"}, {100, "CARD PAYMENT TO GROCER & SONS"}, {400, "12.00", true},
                     {550, "949.80", true}}},
              {180, {{100, "Balance carried forward"}, {550, "949.80", true}}},
              {790, {{270, "Sheet 2 of 2"}}},
          }},
         {"2026-03-02|D/D BRAIDWOOD INSURANCE MOTOR POL BM88310|-3820", "2026-03-09|CARD PAYMENT TO GROCER & SONS|-1200"},
         100000, 94980, "2026-03-31", {}},
        // "£ Out" and "£ In" labels.
        {"pound_sign_column_labels",
         {{
             {55, {{40, "01/11/2026 to 30/11/2026"}}},
             {150, {{40, "Date"}, {110, "Description"}, {420, "\u00A3 Out", true}, {490, "\u00A3 In", true},
                    {560, "Balance", true}}},
             {165, {{110, "Opening balance"}, {560, "100.00", true}}},
             {180, {{40, "02/11/2026"}, {110, "SHOP"}, {420, "10.00", true}, {560, "90.00", true}}},
             {195, {{40, "03/11/2026"}, {110, "REFUND"}, {490, "5.00", true}, {560, "95.00", true}}},
         }},
         {"2026-11-02|SHOP|-1000", "2026-11-03|REFUND|500"}, 10000, 9500, "2026-11-30", {}},
    };
}

class PdfGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(PdfGeometry, EveryEntryIsReadAndTheStatementReconciles)
{
    const GeometryCase &c = GetParam();
    const ReadResult result = assemblePdfStatement(syntheticWords(c.pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows), c.rows);
    EXPECT_EQ(result.statement.opening, c.opening);
    EXPECT_EQ(result.statement.closing, c.closing);
    EXPECT_EQ(result.statement.closing_date, QString::fromUtf8(c.closingDate));
    EXPECT_TRUE(result.statement.reconciled);
    EXPECT_EQ(stdStrings(result.statement.notes), c.notes);
    for (const ParsedRow &row : result.statement.rows)
        EXPECT_TRUE(row.notes.isEmpty()) << rowText(row);
}

INSTANTIATE_TEST_SUITE_P(Banks, PdfGeometry, testing::ValuesIn(geometryCases()),
                         [](const testing::TestParamInfo<GeometryCase> &info) { return info.param.name; });

TEST_P(PdfGeometry, ReadsTheSameWhenDrawn)
{
    const GeometryCase &c = GetParam();
    const ReadResult result = readPdfStatement(drawnPdf(c.pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString() << " / " << result.detail.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows), c.rows);
    EXPECT_TRUE(result.statement.reconciled);
}

// A print of recent transactions lists the card authorisations the bank has
// not posted yet, under a heading of their own or with "Pending" where the
// date stands: none is a payment yet, and each is counted in a note.
TEST(PdfUnposted, RowsUnderAPendingHeadingOrDatedPendingAreLeftOutAndCounted)
{
    const std::vector<PageLayout> pages = {{
        {40, {{40, "Recent transactions"}}},
        {150, {{40, "Date"}, {110, "Description"}, {400, "Money out", true}, {470, "Money in", true},
               {550, "Balance", true}}},
        {165, {{40, "Pending transactions"}}},
        {180, {{40, "01/06/2026"}, {110, "ROYAL HOTEL EDINBURGH"}, {400, "150.00", true}}},
        {195, {{40, "01/06/2026"}, {110, "FUEL STATION 44"}, {400, "99.00", true}}},
        {210, {{110, "PUMP 3"}}},
        {225, {{40, "Posted transactions"}}},
        {240, {{40, "Pending"}, {110, "CAFE ROMA"}, {400, "48.00", true}}},
        {255, {{40, "29/05/2026"}, {110, "GROCER & SONS"}, {400, "212.40", true}, {550, "787.60", true}}},
        {270, {{40, "28/05/2026"}, {110, "ACME LTD"}, {470, "1,000.00", true}, {550, "1,000.00", true}}},
    }};
    const Strings posted = {"2026-05-28|ACME LTD|100000", "2026-05-29|GROCER & SONS|-21240"};
    for (const bool drawn : {false, true}) {
        const ReadResult result = drawn ? readPdfStatement(drawnPdf(pages), testToday)
                                        : assemblePdfStatement(syntheticWords(pages), testToday);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(rowTexts(result.statement.rows), posted);
        const Strings notes = stdStrings(result.statement.notes);
        EXPECT_NE(std::find(notes.begin(), notes.end(),
                            "3 pending transactions were left out until the bank completes them."),
                  notes.end())
            << testing::PrintToString(notes);
        EXPECT_EQ(result.statement.closing, 78760);
    }
}

// Every form of payment-type line banks print opens its entry: words or
// codes, alone or naming the other party, with the payee, a reference or the
// card use date and the amount on the line below. Two entries share each
// date, which stands on the first only, and the balance stands on a day's
// last entry.
struct TypeLineFormCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> entries; // type line, the line with the amount
};

const TypeLineFormCase typeLineFormCases[] = {
    {"contactless_alone",
     {{"Direct Debit", "BRADFORD MDC CTAX 40012345"}, {"Contactless", "LIDL GB SHIPLEY"},
      {"Contactless", "GREGGS BRADFORD"}, {"Contactless", "COSTA COFFEE LEEDS"}}},
    {"contactless_payment_to",
     {{"Direct Debit to Bradford MDC", "Ref: 50481122"}, {"Contactless Payment to Lidl Gb", "On 08 Jan"},
      {"Contactless Payment to Greggs", "On 09 Jan"}, {"Contactless Payment", "COSTA COFFEE LEEDS"}}},
    {"debit_card",
     {{"Debit Card", "TESCO STORES 3217"}, {"Debit Card", "AMAZON MARKETPLACE"},
      {"Debit Card Payment to Netflix.com", "On 09 Jan"}, {"Debit Card", "BOOTS 1142"}}},
    {"codes_alone",
     {{"DD", "BRADFORD MDC CTAX 40012345"}, {"SO", "J HARRIS LETTINGS RENT"}, {"BP", "K PATEL DINNER"},
      {"BGC", "NORTHGATE ENGINEERING"}, {"FPO", "MONTHLY SAVE 87654321"}, {"FPI", "J SMITH REPAY"},
      {"CPT", "CASH NOTEMACHINE LEEDS"}, {"DEB", "SAINSBURYS S/MKTS"}}},
    {"codes_to_and_from",
     {{"FPO to J Smith", "Ref: RENT SHARE"}, {"FPI from Northgate Engineering", "Ref: SALARY"},
      {"DD to Yorkshire Water", "Ref: 88812345"}, {"SO to Monthly Save", "Ref: 87654321"}}},
    {"words_and_codes_mixed",
     {{"DD", "BRADFORD MDC CTAX 40012345"}, {"Contactless", "LIDL GB SHIPLEY"}, {"SO", "J HARRIS LETTINGS RENT"},
      {"Debit Card", "TESCO STORES 3217"}, {"DEB", "SAINSBURYS S/MKTS"}, {"Contactless Payment to Lidl Gb", "On 10 Jan"}}},
};

std::vector<PageLayout> typeLineFormStatement(const TypeLineFormCase &c, Strings *rows)
{
    PageLayout page = {
        {55, {{40, "1 January 2026 to 31 January 2026"}}},
        {150, {{40, "Date"}, {100, "Description"}, {420, "Money out", true}, {490, "Money in", true},
               {560, "Balance", true}}},
        {165, {{100, "Balance brought forward"}, {560, "1,000.00", true}}},
    };
    double y = 180;
    Pence balance = 100'000;
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const int day = 8 + int(i / 2);
        const bool firstOfDay = i % 2 == 0;
        const bool lastOfDay = i % 2 == 1 || i + 1 == c.entries.size();
        const Pence amount = -(1'000 + 111 * Pence(i));
        balance += amount;
        LineLayout typeLine{y, {{100, c.entries[i].first}}};
        if (firstOfDay)
            typeLine.cells.insert(typeLine.cells.begin(), {40, keptText(QStringLiteral("%1 Jan").arg(day, 2, 10, QLatin1Char('0')))});
        page.push_back(typeLine);
        y += 15;
        LineLayout detail{y, {{100, c.entries[i].second}, {420, keptText(typeLineMoney(amount)), true}}};
        if (lastOfDay)
            detail.cells.push_back({560, keptText(typeLineMoney(balance)), true});
        page.push_back(detail);
        y += 15;
        rows->push_back(QStringLiteral("2026-01-%1|%2 %3|%4")
                            .arg(day, 2, 10, QLatin1Char('0'))
                            .arg(QString::fromUtf8(c.entries[i].first), QString::fromUtf8(c.entries[i].second))
                            .arg(amount)
                            .toStdString());
    }
    page.push_back({y, {{100, "Balance carried forward"}, {560, keptText(typeLineMoney(balance)), true}}});
    return {page};
}

class PdfTypeLineForm : public testing::TestWithParam<TypeLineFormCase> {};

TEST_P(PdfTypeLineForm, OpensItsOwnEntry)
{
    Strings printed;
    const std::vector<PageLayout> pages = typeLineFormStatement(GetParam(), &printed);
    const ReadResult result = assemblePdfStatement(syntheticWords(pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const Strings rows = rowTexts(result.statement.rows);
    EXPECT_EQ(rows, printed) << firstDifference(rows, printed);
    EXPECT_TRUE(result.statement.reconciled);
}

INSTANTIATE_TEST_SUITE_P(Forms, PdfTypeLineForm, testing::ValuesIn(typeLineFormCases),
                         [](const testing::TestParamInfo<TypeLineFormCase> &info) { return info.param.name; });

// Three months of a layout whose entries span lines, several to a date:
// each row is its own lines, never the tail of one entry and the head of the
// next, and no amount is left unread.
struct MonthlyLayoutCase {
    const char *name;
    std::vector<PageLayout> (*statement)(int month);
    Strings (*rows)(int month);
    Pence (*opening)(int month);
};

const MonthlyLayoutCase monthlyLayoutCases[] = {
    // A type line opens each entry; the payee and the amount follow below.
    {"type_line_first", typeLineStatement, typeLineRows, typeLineOpeningOf},
    // A payment type column in words; the payee on an entry's first line,
    // the amount on its last.
    {"type_column", typeColumnStatement, typeColumnRows, typeColumnOpeningOf},
    // One signed amount column, then a category column beside it, then
    // beside money out and money in: the category is never the payee's.
    {"app_bank_signed_amounts", appBankStatement, appBankRows, appBankOpeningOf},
    // "BALANCE B/F" and "BALANCE C/F" (or "BFWD" and "CFWD") are the
    // statement's opening and closing balances, not rows.
    {"passbook_forward_balances", passbookStatement, passbookRows, passbookOpeningOf},
};

class PdfMonthlyLayout : public testing::TestWithParam<MonthlyLayoutCase> {};

TEST_P(PdfMonthlyLayout, EveryEntryKeepsItsOwnLines)
{
    const MonthlyLayoutCase &c = GetParam();
    for (int month = typeLineFirstMonth; month < typeLineFirstMonth + 3; ++month) {
        SCOPED_TRACE(month);
        // As word boxes, and drawn through Poppler and the reader process.
        const ReadResult boxes = assemblePdfStatement(syntheticWords(c.statement(month)), testToday);
        const ReadResult drawn = readPdfStatement(drawnPdf(c.statement(month)), testToday);
        for (const ReadResult *result : {&boxes, &drawn}) {
            ASSERT_TRUE(result->ok()) << result->error.toStdString() << " / " << result->detail.toStdString();
            const Strings rows = rowTexts(result->statement.rows);
            EXPECT_EQ(rows, c.rows(month)) << firstDifference(rows, c.rows(month));
            EXPECT_EQ(result->statement.opening, c.opening(month));
            EXPECT_EQ(result->statement.closing, c.opening(month + 1));
            EXPECT_TRUE(result->statement.reconciled);
            EXPECT_EQ(result->statement.unread_amounts, std::nullopt);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PdfMonthlyLayout, testing::ValuesIn(monthlyLayoutCases),
                         [](const testing::TestParamInfo<MonthlyLayoutCase> &info) { return info.param.name; });

struct WeekdayDateCase {
    const char *name;
    RowDateForm form;
};

// The forms banks print a row's date in, the weekday's among them; the
// plain ones read before weekdays did and must go on reading.
const WeekdayDateCase weekdayDateCases[] = {
    {"day_month", RowDateForm::DayMonth},
    {"slashes", RowDateForm::Slashes},
    {"weekday_day_month", RowDateForm::WeekdayDayMonth},
    {"weekday_slashes", RowDateForm::WeekdaySlashes},
    {"long_weekday", RowDateForm::LongWeekday},
    {"capitals_one_word", RowDateForm::CapitalsOneWord},
    {"weekday_comma", RowDateForm::WeekdayComma},
    {"weekday_run_into_the_date", RowDateForm::WeekdayRunIn},
};

class PdfRowDates : public testing::TestWithParam<WeekdayDateCase> {};

// Every row keeps its date, its period printed the same way gives yearless
// dates their year across the year's turn, and no description whose first
// word is a weekday's ("MON AMI BISTRO", "SATURDAY MARKET" under its
// type line) is taken for a date.
TEST_P(PdfRowDates, EveryRowReadsWithItsDate)
{
    const QDate accountStart(2025, 8, 3);
    for (const auto &[first, last] : {std::pair{QDate(2025, 8, 3), QDate(2025, 9, 2)},
                                      std::pair{QDate(2025, 12, 3), QDate(2026, 1, 2)}}) {
        SCOPED_TRACE(first.toString(Qt::ISODate).toStdString());
        const std::vector<PageLayout> pages = weekdayStatement(accountStart, first, last, GetParam().form);
        const ReadResult result = assemblePdfStatement(syntheticWords(pages), testToday);
        ASSERT_TRUE(result.ok()) << result.error.toStdString() << " / " << result.detail.toStdString();
        const Strings rows = rowTexts(result.statement.rows);
        EXPECT_EQ(rows, weekdayRows(first, last)) << firstDifference(rows, weekdayRows(first, last));
        EXPECT_EQ(result.statement.opening, weekdayOpeningOf(accountStart, first));
        EXPECT_EQ(result.statement.closing, weekdayOpeningOf(accountStart, last.addDays(1)));
        EXPECT_EQ(result.statement.closing_date, last.toString(Qt::ISODate));
        EXPECT_TRUE(result.statement.reconciled);
        for (const ParsedRow &row : result.statement.rows)
            EXPECT_EQ(stdStrings(row.notes), Strings()) << rowText(row);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, PdfRowDates, testing::ValuesIn(weekdayDateCases),
                         [](const testing::TestParamInfo<WeekdayDateCase> &info) { return info.param.name; });

// Figures in the date column that are no date make no date of the row: it
// is kept with what was printed, says its date could not be read, and the
// statement is not taken as checked; it never takes the date of the row
// above.
class PdfUnreadableRowDate : public testing::TestWithParam<const char *> {};

TEST_P(PdfUnreadableRowDate, LeavesTheRowUndated)
{
    const std::vector<PageLayout> pages = {{
        {55, {{40, "Monday 3 August 2026 to Wednesday 2 September 2026"}}},
        {150, {{40, "Date"}, {200, "Description"}, {450, "Paid out", true}, {570, "Balance", true}}},
        {165, {{200, "Balance brought forward"}, {570, "100.00", true}}},
        {180, {{40, "Mon 03/08/2026"}, {200, "CORNER SHOP"}, {450, "10.00", true}, {570, "90.00", true}}},
        {195, {{40, GetParam()}, {200, "MON AMI BISTRO"}, {450, "20.00", true}, {570, "70.00", true}}},
    }};
    const ReadResult result = assemblePdfStatement(syntheticWords(pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows),
              (Strings{"2026-08-03|CORNER SHOP|-1000", "-|" + std::string(GetParam()) + " MON AMI BISTRO|-2000"}));
    EXPECT_EQ(stdStrings(result.statement.rows[1].notes), Strings{"The date could not be read."});
    EXPECT_FALSE(result.statement.reconciled);
}

INSTANTIATE_TEST_SUITE_P(Dates, PdfUnreadableRowDate,
                         testing::Values("Mon 04/08/2026", "Tue 03 Aug 2026", "31/02/2026", "4/8/20266"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::to_string(info.index);
                         });

// An entry split by a page break: its text stays with it whether the next
// page repeats the header or not; where the page has no header the row says
// that text from its top was taken.
struct PageBreakCase {
    const char *name;
    std::vector<PageLayout> pages;
    Strings rows;
    bool noted; // the first row carries the page-break note
};

const LineLayout breakHeader = {150, {{40, "Date"}, {110, "Description"}, {400, "Paid out", true},
                                      {470, "Paid in", true}, {550, "Balance", true}}};
const LineLayout breakPeriod = {55, {{40, "1 November 2026 to 30 November 2026"}}};
const LineLayout breakOpening = {165, {{110, "Balance brought forward"}, {550, "1,000.00", true}}};

const PageBreakCase pageBreakCases[] = {
    {"amount_first_then_a_repeated_header",
     {{breakPeriod, breakHeader, breakOpening, {180, {{40, "3 Nov"}, {110, "NORTHERN"}, {400, "45.00", true}, {550, "955.00", true}}}},
      {breakHeader, {165, {{110, "WATER PLC"}}},
       {180, {{40, "4 Nov"}, {110, "GROCER"}, {400, "12.34", true}, {550, "942.66", true}}}}},
     {"2026-11-03|NORTHERN WATER PLC|-4500", "2026-11-04|GROCER|-1234"}, false},
    {"amount_first_then_no_header",
     {{breakPeriod, breakHeader, breakOpening, {180, {{40, "3 Nov"}, {110, "NORTHERN"}, {400, "45.00", true}, {550, "955.00", true}}}},
      {{40, {{40, "Everyday account statement"}}}, {100, {{110, "WATER PLC"}}},
       {115, {{40, "4 Nov"}, {110, "GROCER"}, {400, "12.34", true}, {550, "942.66", true}}}}},
     {"2026-11-03|NORTHERN WATER PLC|-4500", "2026-11-04|GROCER|-1234"}, true},
    {"amount_last_then_a_repeated_header",
     {{breakPeriod, breakHeader, breakOpening, {180, {{40, "3 Nov"}, {110, "NORTHERN"}}}},
      {breakHeader, {165, {{110, "WATER"}}}, {180, {{110, "PLC"}, {400, "45.00", true}, {550, "955.00", true}}},
       {195, {{40, "4 Nov"}, {110, "GROCER"}, {400, "12.34", true}, {550, "942.66", true}}}}},
     {"2026-11-03|NORTHERN WATER PLC|-4500", "2026-11-04|GROCER|-1234"}, false},
    {"amount_last_then_no_header",
     {{breakPeriod, breakHeader, breakOpening, {180, {{40, "3 Nov"}, {110, "NORTHERN"}}}},
      {{40, {{40, "Everyday account statement"}}}, {100, {{110, "WATER"}}},
       {115, {{110, "PLC"}, {400, "45.00", true}, {550, "955.00", true}}},
       {130, {{40, "4 Nov"}, {110, "GROCER"}, {400, "12.34", true}, {550, "942.66", true}}},
       {800, {{270, "Page 2 of 2"}}}}},
     {"2026-11-03|NORTHERN WATER PLC|-4500", "2026-11-04|GROCER|-1234"}, true},
    // A payee's word that names totals, without a figure, is no totals line
    // at the top of a page either.
    {"totals_word_then_no_header",
     {{breakPeriod, breakHeader, breakOpening, {180, {{40, "3 Nov"}, {110, "SO &"}, {400, "45.00", true}, {550, "955.00", true}}}},
      {{100, {{110, "TOTAL"}}}, {115, {{40, "4 Nov"}, {110, "GROCER"}, {400, "12.34", true}, {550, "942.66", true}}}}},
     {"2026-11-03|SO & TOTAL|-4500", "2026-11-04|GROCER|-1234"}, true},
    {"totals_word_in_an_entry_then_no_header",
     {{breakPeriod, breakHeader, breakOpening, {180, {{40, "3 Nov"}, {110, "CAFE"}}}},
      {{100, {{110, "TOTAL"}}}, {115, {{110, "FITNESS"}, {400, "45.00", true}, {550, "955.00", true}}},
       {130, {{40, "4 Nov"}, {110, "GROCER"}, {400, "12.34", true}, {550, "942.66", true}}}}},
     {"2026-11-03|CAFE TOTAL FITNESS|-4500", "2026-11-04|GROCER|-1234"}, true},
    // An entry's type line is the page's last line, without a footer; its
    // payee and amount open the next page.
    {"type_line_ends_the_page_then_a_repeated_header",
     {{breakPeriod, breakHeader, breakOpening, {180, {{40, "3 Nov"}, {110, "NORTHERN WATER"}, {400, "45.00", true}, {550, "955.00", true}}},
       {195, {{110, "Direct Debit"}}}},
      {breakHeader, {165, {{110, "OCTOPUS ENERGY"}, {400, "90.00", true}, {550, "865.00", true}}}}},
     {"2026-11-03|NORTHERN WATER|-4500", "2026-11-03|Direct Debit OCTOPUS ENERGY|-9000"}, false},
    {"type_line_ends_the_page_then_no_header",
     {{breakPeriod, breakHeader, breakOpening, {180, {{40, "3 Nov"}, {110, "NORTHERN WATER"}, {400, "45.00", true}, {550, "955.00", true}}},
       {195, {{110, "Card Payment to Netflix.com"}}}},
      {{100, {{110, "On 01 Nov"}, {400, "10.99", true}, {550, "944.01", true}}}}},
     {"2026-11-03|NORTHERN WATER|-4500", "2026-11-03|Card Payment to Netflix.com On 01 Nov|-1099"}, false},
};

class PdfPageBreak : public testing::TestWithParam<PageBreakCase> {};

TEST_P(PdfPageBreak, KeepsTheEntrysTextTogether)
{
    const PageBreakCase &c = GetParam();
    const ReadResult result = assemblePdfStatement(syntheticWords(c.pages), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows), c.rows);
    EXPECT_TRUE(result.statement.reconciled);
    const Strings note = {"The description goes on at the top of the next page, which has no column headings; "
                          "that text was kept with this transaction."};
    EXPECT_EQ(stdStrings(result.statement.rows.front().notes), c.noted ? note : Strings{});
    EXPECT_TRUE(result.statement.rows.back().notes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, PdfPageBreak, testing::ValuesIn(pageBreakCases),
                         [](const auto &info) { return std::string(info.param.name); });

const std::vector<LineLayout> plainHeader = {
    {55, {{40, "1 November 2026 to 30 November 2026"}}},
    {150, {{40, "Date"}, {110, "Description"}, {400, "Paid out", true}, {470, "Paid in", true},
           {550, "Balance", true}}},
};

PageLayout withPlainHeader(std::vector<LineLayout> lines)
{
    PageLayout page = plainHeader;
    page.insert(page.end(), lines.begin(), lines.end());
    return page;
}

// Lines that cannot be completed are rows with the missing part absent and
// a note, and the statement says in words why it does not reconcile.
struct UnplacedCase {
    const char *name;
    std::vector<LineLayout> lines;
    Strings rows;
    Strings rowNotes; // notes of the row without an amount
    Strings notes;
};

const UnplacedCase unplacedCases[] = {
    {"entry_never_meets_its_amount",
     {{165, {{40, "1 Nov"}, {110, "Balance brought forward"}, {550, "100.00", true}}},
      {180, {{40, "2 Nov"}, {110, "VIS"}, {140, "CAFE"}, {400, "2.00", true}, {550, "98.00", true}}},
      {195, {{110, "DD"}, {140, "NORTHERN WATER"}}},
      {210, {{40, "4 Nov"}, {110, "SHOP"}, {400, "1.00", true}, {550, "52.00", true}}}},
     {"2026-11-02|VIS CAFE|-200", "2026-11-02|DD NORTHERN WATER|-", "2026-11-04|SHOP|-100"},
     {"No amount was found for this transaction."},
     {"Year taken from the statement period 1 Nov 2026 to 30 Nov 2026.",
      "1 transaction could not be read completely, so the balances cannot be checked."}},
    // Two amounts in one column are two numbers, not one payment: adding
    // them could also pass the records' money limit.
    {"two_amounts_in_one_column",
     {{165, {{40, "1 Nov"}, {110, "Balance brought forward"}, {550, "100.00", true}}},
      {180, {{40, "2 Nov"}, {110, "SHOP"}, {300, "6,000,000,000.00", true}, {400, "5,000,000,000.00", true}}}},
     {"2026-11-02|SHOP|-"},
     {"Two amounts were printed in one column, so the amount could not be read."},
     {"Year taken from the statement period 1 Nov 2026 to 30 Nov 2026.",
      "1 transaction could not be read completely, so the balances cannot be checked."}},
    {"balances_part_from_the_rows",
     {{165, {{40, "1 Nov"}, {110, "Balance brought forward"}, {550, "100.00", true}}},
      {180, {{40, "2 Nov"}, {110, "SHOP"}, {400, "10.00", true}, {550, "90.00", true}}},
      {195, {{40, "3 Nov"}, {110, "CAFE"}, {400, "5.00", true}, {550, "80.00", true}}}},
     {"2026-11-02|SHOP|-1000", "2026-11-03|CAFE|-500"},
     {},
     {"Year taken from the statement period 1 Nov 2026 to 30 Nov 2026.",
      "The printed balances do not match the transactions from 3 Nov 2026."}},
};

class PdfUnplaced : public testing::TestWithParam<UnplacedCase> {};

TEST_P(PdfUnplaced, IsARowWithANoteAndTheStatementSaysWhy)
{
    const UnplacedCase &c = GetParam();
    const ReadResult result = assemblePdfStatement(syntheticWords({withPlainHeader(c.lines)}), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows), c.rows);
    EXPECT_FALSE(result.statement.reconciled);
    EXPECT_EQ(stdStrings(result.statement.notes), c.notes);
    Strings rowNotes;
    for (const ParsedRow &row : result.statement.rows) {
        if (!row.amount)
            rowNotes = stdStrings(row.notes);
    }
    EXPECT_EQ(rowNotes, c.rowNotes);
}

INSTANTIATE_TEST_SUITE_P(Lines, PdfUnplaced, testing::ValuesIn(unplacedCases),
                         [](const testing::TestParamInfo<UnplacedCase> &info) { return info.param.name; });

// ---- Never a quiet success ----

// Twenty rows in two halves side by side under repeated headings, the
// balance carried forward at the foot of the right half.
std::vector<PageLayout> twoHalvesPage()
{
    const LineLayout header = {150, {{20, "Date"}, {60, "Description"}, {185, "Paid out", true},
                                     {228, "Paid in", true}, {282, "Balance", true},
                                     {305, "Date"}, {348, "Description"}, {470, "Paid out", true},
                                     {513, "Paid in", true}, {575, "Balance", true}}};
    PageLayout page = {{55, {{20, "1 November 2026 to 30 November 2026"}}}, header,
                       {165, {{60, "Brought forward"}, {282, "1,000.00", true}}}};
    Pence balance = 100'000;
    std::vector<LineLayout> halves[2];
    for (int i = 0; i < 20; ++i) {
        const bool rightHalf = i >= 10;
        const double x = rightHalf ? 285 : 0;
        const double right = rightHalf ? 293 : 0; // the right half's balance stands further out
        const Pence amount = i % 4 == 3 ? 12'000 + i * 100 : -(1'000 + i * 137);
        balance += amount;
        halves[rightHalf].push_back(
            {180.0 + 15 * (i % 10),
             {{20 + x, keptText(QStringLiteral("%1 Nov").arg(i + 1))},
              {rightHalf ? 348.0 : 60.0, keptText(QStringLiteral("PAYEE %1").arg(QChar('A' + i)))},
              {(amount < 0 ? 185 : 228) + x, keptText(typeLineMoney(amount)), true},
              {282 + right, keptText(typeLineMoney(balance)), true}}});
    }
    halves[1].push_back({330, {{348, "Carried forward"}, {575, keptText(typeLineMoney(balance)), true}}});
    // Both halves' lines share the page's lines.
    for (const std::vector<LineLayout> &half : halves) {
        for (const LineLayout &line : half) {
            auto same = std::find_if(page.begin(), page.end(), [&line](const LineLayout &l) { return l.y == line.y; });
            if (same == page.end())
                page.push_back(line);
            else
                same->cells.insert(same->cells.end(), line.cells.begin(), line.cells.end());
        }
    }
    return {page};
}

TEST(PdfNeverQuiet, ATableInTwoHalvesIsReadHalfByHalf)
{
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "word boxes");
        const ReadResult result = drawn ? readPdfStatement(drawnPdf(twoHalvesPage()), testToday)
                                        : assemblePdfStatement(syntheticWords(twoHalvesPage()), testToday);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        const Strings rows = rowTexts(result.statement.rows);
        ASSERT_EQ(rows.size(), 20u) << testing::PrintToString(rows);
        EXPECT_EQ(rows.front(), "2026-11-01|PAYEE A|-1000");
        EXPECT_EQ(rows[10], "2026-11-11|PAYEE K|-2370");
        EXPECT_EQ(rows.back(), "2026-11-20|PAYEE T|13900");
        EXPECT_EQ(result.statement.opening, 100'000);
        EXPECT_EQ(result.statement.closing, 132'005);
        EXPECT_TRUE(result.statement.reconciled);
        EXPECT_EQ(result.statement.unread_amounts, std::nullopt);
    }
}

// Lines the reader cannot place: their amounts are counted, and the
// statement never says it reconciles.
struct UnplacedAmountCase {
    const char *name;
    std::vector<LineLayout> lines;
    qint64 unread;
    Strings notes;
};

const UnplacedAmountCase unplacedAmountCases[] = {
    // A cleared and an available balance on one line: which one runs on
    // cannot be told.
    {"a_line_with_two_balances",
     {{165, {{110, "Balance brought forward"}, {550, "100.00", true}}},
      {180, {{40, "2 Nov"}, {110, "SHOP"}, {400, "10.00", true}, {550, "90.00", true}}},
      {195, {{40, "3 Nov"}, {110, "CAFE"}, {400, "5.00", true}, {550, "85.00", true}, {590, "60.00", true}}},
      {210, {{110, "Balance carried forward"}, {550, "85.00", true}}}},
     2,
     {"Year taken from the statement period 1 Nov 2026 to 30 Nov 2026.",
      "2 amounts could not be placed in a transaction, so the balances cannot be checked."}},
    // The printed closing balance is not where the rows lead.
    {"rows_short_of_the_printed_closing",
     {{165, {{110, "Balance brought forward"}, {550, "100.00", true}}},
      {180, {{40, "2 Nov"}, {110, "SHOP"}, {400, "10.00", true}}},
      {195, {{110, "Balance carried forward"}, {550, "2,441.44", true}}}},
     0,
     {"Year taken from the statement period 1 Nov 2026 to 30 Nov 2026.",
      "The transactions do not add up to the closing balance."}},
};

class PdfUnplacedAmount : public testing::TestWithParam<UnplacedAmountCase> {};

TEST_P(PdfUnplacedAmount, IsCountedAndTheStatementDoesNotReconcile)
{
    const UnplacedAmountCase &c = GetParam();
    const ReadResult result = assemblePdfStatement(syntheticWords({withPlainHeader(c.lines)}), testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_FALSE(result.statement.reconciled);
    EXPECT_EQ(result.statement.unread_amounts.value_or(0), c.unread);
    EXPECT_EQ(stdStrings(result.statement.notes), c.notes);
}

INSTANTIATE_TEST_SUITE_P(Lines, PdfUnplacedAmount, testing::ValuesIn(unplacedAmountCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PdfAssembly, TensOfThousandsOfWrappedLinesAreJoinedQuicklyAndCut)
{
    // A hostile file: one row followed by 40,000 continuation lines. Joining
    // them must stay linear, and the description within what the records
    // accept.
    PdfPageWords page;
    page.words.push_back(PdfWord{QStringLiteral("Date"), 40, 100, 60, 110});
    page.words.push_back(PdfWord{QStringLiteral("Description"), 110, 100, 165, 110});
    page.words.push_back(PdfWord{QStringLiteral("Paid"), 360, 100, 380, 110});
    page.words.push_back(PdfWord{QStringLiteral("out"), 385, 100, 400, 110});
    page.words.push_back(PdfWord{QStringLiteral("01/11/2026"), 40, 115, 90, 125});
    page.words.push_back(PdfWord{QStringLiteral("SHOP"), 110, 115, 130, 125});
    page.words.push_back(PdfWord{QStringLiteral("1.00"), 380, 115, 400, 125});
    for (int i = 0; i < 40'000; ++i) {
        const double top = 130 + 15.0 * i;
        page.words.push_back(PdfWord{QStringLiteral("MORE"), 110, top, 130, top + 10});
    }
    const ReadResult result = assemblePdfStatement({page}, testToday);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    ASSERT_EQ(result.statement.rows.size(), 1u);
    const ParsedRow &row = result.statement.rows.front();
    EXPECT_LE(row.description.size(), 2000);
    EXPECT_TRUE(row.description.startsWith(QStringLiteral("SHOP MORE MORE")));
    EXPECT_EQ(row.amount, -100);
    EXPECT_EQ(stdStrings(row.notes), Strings{"The description was too long and was shortened."});
}

TEST(PdfAssembly, MoreLinesThanAnyStatementHoldsAreRefused)
{
    // Past 100,000 lines the words are no statement; reading them would only
    // hold the request.
    PdfPageWords page;
    for (int i = 0; i <= 100'000; ++i)
        page.words.push_back(PdfWord{QStringLiteral("WORD"), 40, 15.0 * i, 60, 15.0 * i + 10});
    const ReadResult result = assemblePdfStatement({page}, testToday);
    EXPECT_EQ(result.error.toStdString(), "This PDF could not be read. Try a CSV export from your bank.");
    EXPECT_TRUE(result.statement.rows.empty());
}

// ---- Generated statements read back exactly ----

struct PropertyCase {
    const char *name;
    quint32 seeds;
    ReadResult (*read)(const GeneratedLayout &);
};

const PropertyCase propertyCases[] = {
    {"word_boxes", 300,
     [](const GeneratedLayout &layout) { return assemblePdfStatement(syntheticWords(layout.pages), testToday); }},
    // Through Poppler and the reader process: real glyph widths.
    {"drawn", 3, [](const GeneratedLayout &layout) { return readPdfStatement(drawnPdf(layout.pages), testToday); }},
};

class PdfProperty : public testing::TestWithParam<PropertyCase> {};

TEST_P(PdfProperty, EveryPrintedTransactionReadsBackExactly)
{
    for (quint32 seed = 1; seed <= GetParam().seeds; ++seed) {
        SCOPED_TRACE(seed);
        const GeneratedStatement statement = generatedStatement(seed, 80);
        const ReadResult result = GetParam().read(generatedPdf(statement, seed));
        ASSERT_TRUE(result.ok()) << result.error.toStdString() << " / " << result.detail.toStdString();
        ASSERT_EQ(firstDifference(rowTexts(result.statement.rows), generatedRowTexts(statement)), "");
        EXPECT_EQ(result.statement.opening, statement.opening);
        EXPECT_EQ(result.statement.closing, statement.rows.back().balance);
        EXPECT_TRUE(result.statement.reconciled);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, PdfProperty, testing::ValuesIn(propertyCases),
                         [](const testing::TestParamInfo<PropertyCase> &info) { return info.param.name; });

TEST(PdfAssembly, PagesWithAlmostNoTextAreAScan)
{
    const std::vector<PageLayout> pages = {{{40, {{40, "Scanned"}}}}, {{40, {{40, "Page 2"}}}}};
    const ReadResult result = assemblePdfStatement(syntheticWords(pages), testToday);
    EXPECT_EQ(result.error.toStdString(),
              "This PDF has no readable text (it may be a scan). Use a CSV export or a PDF statement "
              "downloaded from your bank.");
}

// ---- The whole reader: drawn PDFs through Poppler in the reader process ----

TEST(PdfReader, ReadsDrawnStatementsLikeTheirWordBoxes)
{
    const QByteArray money = drawnPdf(moneyColumns);
    const ReadResult first = readPdfStatement(money, testToday);
    ASSERT_TRUE(first.ok()) << first.error.toStdString() << " / " << first.detail.toStdString();
    expectMoneyColumns(first.statement);
    EXPECT_EQ(first.statement.file_hash, fileHash(money));

    const ReadResult second = readPdfStatement(drawnPdf(fullDates), testToday);
    ASSERT_TRUE(second.ok()) << second.error.toStdString() << " / " << second.detail.toStdString();
    expectFullDates(second.statement);
}

// A standard security handler whose user password is not empty: the file
// opens only with a password.
QByteArray lockedCopy(const QByteArray &pdf)
{
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral(R"(/Size (\d+))")).match(QString::fromLatin1(pdf));
    const QRegularExpressionMatch root = QRegularExpression(QStringLiteral(R"(/Root (\d+ \d+ R))")).match(QString::fromLatin1(pdf));
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    EXPECT_TRUE(size.hasMatch() && root.hasMatch() && startxref > 0);
    const QByteArray previous = pdf.mid(startxref + 9).trimmed().split('\n').first().trimmed();
    const int object = size.captured(1).toInt();
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    const qsizetype objectOffset = out.size();
    const QByteArray hex32 = QByteArray(32, '\x5A').toHex();
    out += QByteArray::number(object) + " 0 obj\n<< /Filter /Standard /V 1 /R 2 /O <" + hex32 + "> /U <" + hex32
        + "> /P -44 >>\nendobj\n";
    const qsizetype xref = out.size();
    out += "xref\n" + QByteArray::number(object) + " 1\n" + QByteArray::number(objectOffset).rightJustified(10, '0')
        + " 00000 n \ntrailer\n<< /Size " + QByteArray::number(object + 1) + " /Root " + root.captured(1).toLatin1()
        + " /Encrypt " + QByteArray::number(object) + " 0 R /ID [<" + QByteArray(16, '\x11').toHex() + "><"
        + QByteArray(16, '\x11').toHex() + ">] /Prev " + previous + " >>\nstartxref\n" + QByteArray::number(xref)
        + "\n%%EOF\n";
    return out;
}

QByteArray blankPages(int count, bool withText)
{
    std::vector<PageLayout> pages(static_cast<size_t>(count));
    if (withText) {
        for (PageLayout &page : pages)
            page.push_back({40, {{40, "x"}}});
    }
    return drawnPdf(pages);
}

// More lines than any statement holds, in small print on every page the
// reader accepts: a few hundred kilobytes that are no statement.
QByteArray manyLinesPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(1.2);
    painter.setFont(font);
    constexpr int pages = 190;
    constexpr int linesPerPage = 560;
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            writer.newPage();
        for (int i = 0; i < linesPerPage; ++i)
            painter.drawText(QPointF(40, 2 + 1.5 * i), QStringLiteral("01/11/2026 SHOP 1.00"));
    }
    painter.end();
    return bytes;
}

struct PdfErrorCase {
    const char *name;
    QByteArray (*bytes)();
    const char *error;
};

const PdfErrorCase pdfErrorCases[] = {
    {"not_a_pdf", [] { return QByteArray("Date,Description,Amount\n01/11/2026,SHOP,-1.00\n"); },
     "This file does not look like a PDF statement."},
    {"damaged", [] { return QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 9 0 R >>\ngarbage\n"); },
     "This PDF could not be read. Try a CSV export from your bank."},
    {"truncated", [] { return drawnPdf(fullDates).left(400); },
     "This PDF could not be read. Try a CSV export from your bank."},
    {"scan_without_text", [] { return blankPages(2, false); },
     "This PDF has no readable text (it may be a scan). Use a CSV export or a PDF statement downloaded from your "
     "bank."},
    {"password_protected", [] { return lockedCopy(drawnPdf(fullDates)); },
     "This PDF is password-protected. Save an unprotected copy and try again."},
    {"too_many_pages", [] { return blankPages(201, true); },
     "This PDF has too many pages to read (more than 200)."},
};

class PdfError : public testing::TestWithParam<PdfErrorCase> {};

TEST_P(PdfError, RefusesWithTheUsersText)
{
    const ReadResult result = readPdfStatement(GetParam().bytes(), testToday);
    EXPECT_EQ(result.error.toStdString(), std::string(GetParam().error));
    EXPECT_FALSE(result.detail.isEmpty());
    EXPECT_TRUE(result.statement.rows.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, PdfError, testing::ValuesIn(pdfErrorCases),
                         [](const testing::TestParamInfo<PdfErrorCase> &info) { return info.param.name; });

// A 700 KB file of more than 100,000 lines is refused before its pages
// are all read: reading them took the reader some twenty seconds.
TEST(PdfReader, MoreLinesThanAnyStatementAreRefusedEarly)
{
    const QByteArray pdf = manyLinesPdf();
    QElapsedTimer timer;
    timer.start();
    const ReadResult result = readPdfStatement(pdf, testToday);
    EXPECT_EQ(result.error.toStdString(), "This PDF could not be read. Try a CSV export from your bank.");
    EXPECT_TRUE(result.statement.rows.empty());
    // A generous bound: a checked build on a loaded machine stays well
    // inside it once the reader stops early.
    EXPECT_LT(timer.elapsed(), 8'000);
}

// ---- The reader process misbehaving ----

struct MisbehaviourCase {
    const char *name;
    const char *script; // stands in for the reader: "$0 pdf-text" runs it
};

const MisbehaviourCase misbehaviourCases[] = {
    {"crashes", "#!/bin/sh\nkill -SEGV $$\n"},
    {"fails", "#!/bin/sh\nexit 3\n"},
    {"answers_garbage", "#!/bin/sh\necho 'not json'\n"},
    {"answers_malformed_words", "#!/bin/sh\necho '{\"pages\":[{\"words\":[[\"x\",1]]}]}'\n"},
    // Floods its output: stopped at the output cap, not read to the end.
    {"floods_output", "#!/bin/sh\nexec /usr/bin/yes\n"},
};

class ReaderProcess : public testing::TestWithParam<MisbehaviourCase> {};

TEST_P(ReaderProcess, AnyMisbehaviourIsADamagedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("reader"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const PdfExtraction extraction = extractPdfWordsIsolated(drawnPdf(fullDates), program);
    EXPECT_EQ(extraction.status, PdfExtraction::Status::Damaged);
    EXPECT_FALSE(extraction.detail.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderProcess, testing::ValuesIn(misbehaviourCases),
                         [](const testing::TestParamInfo<MisbehaviourCase> &info) { return info.param.name; });

TEST(ReaderProcessEnvironment, TheReaderDoesNotInheritTheEngineEnvironment)
{
    // The engine's environment holds its session token; a reader taken over
    // by a hostile file must not see it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("reader"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nif [ -n \"$READER_TEST_SECRET\" ]; then echo '{\"error\":\"locked\"}';"
               " else echo '{\"error\":\"too-many-pages\"}'; fi\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("READER_TEST_SECRET", "token");
    const PdfExtraction extraction = extractPdfWordsIsolated(QByteArray("%PDF-1.4\n"), program);
    qunsetenv("READER_TEST_SECRET");
    EXPECT_EQ(extraction.status, PdfExtraction::Status::TooManyPages);
}

TEST(ReaderProcessEnvironment, AMissingReaderIsADamagedFile)
{
    const PdfExtraction extraction =
        extractPdfWordsIsolated(QByteArray("%PDF-1.4\n"), QStringLiteral("/nonexistent/tallowmere-reader"));
    EXPECT_EQ(extraction.status, PdfExtraction::Status::Damaged);
}

} // namespace
