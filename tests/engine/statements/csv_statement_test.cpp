#include "statements/csv_statement.h"
#include "statements/file_hash.h"
#include "statements/statement_finish.h"
#include "statements/statement_words.h"
#include "generated_statements.h"
#include "statement_test_support.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using Strings = std::vector<std::string>;

QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

// Windows-1252: "£" is the single byte 0xA3, "É" 0xC9.
QByteArray windows1252(const char *text)
{
    const QString decoded = QString::fromUtf8(text);
    QByteArray bytes;
    for (QChar c : decoded) {
        EXPECT_LT(c.unicode(), 0x100) << "fixture outside Latin-1";
        bytes.append(char(c.unicode()));
    }
    return bytes;
}

QByteArray utf16(const char *text, QStringEncoder::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder(QString::fromUtf8(text));
}

struct LayoutCase {
    const char *name;
    QByteArray bytes;
    Strings rows;
    std::optional<Pence> opening;
    std::optional<Pence> closing;
    std::optional<QString> closingDate;
    bool reconciled;
    Strings notes;
};

const char *const newestFirstNote = "Dates were newest first; rows are listed oldest first.";
const char *const noBalanceNote = "No balance column, so the closing balance is not known.";

// One small statement written out in each encoding and line-ending variant:
// every variant must read to the same rows.
const char *const plainStatement = "Date,Description,Amount,Balance\n"
                                   "01/11/2026,CAFÉ NERO,-£3.50,96.50\n"
                                   "02/11/2026,ACME LTD,£100.00,196.50\n";
const Strings plainRows = {"2026-11-01|CAFÉ NERO|-350", "2026-11-02|ACME LTD|10000"};

std::vector<LayoutCase> layoutCases()
{
    std::vector<LayoutCase> cases;
    cases.push_back({"barclays_signed_amount_and_subcategory",
                     utf8("Number,Date,Account,Amount,Subcategory,Memo\n"
                          ",03/11/2026,20-00-00 12345678,-45.00,Direct Debit,NORTHERN WATER     REF 1234\n"
                          ",05/11/2026,20-00-00 12345678,1500.00,Counter Credit,ACME LTD SALARY\n"
                          ",07/11/2026,20-00-00 12345678,-12.34,Debit,GROCER & SONS 4452 ON 06 NOV BCC\n"),
                     {"2026-11-03|NORTHERN WATER REF 1234 DD|-4500", "2026-11-05|ACME LTD SALARY|150000",
                      "2026-11-07|GROCER & SONS 4452 ON 06 NOV BCC|-1234"},
                     std::nullopt, std::nullopt, std::nullopt, false, {noBalanceNote}});
    // Newest first, a trailing comma on every line, debit and credit columns.
    cases.push_back({"lloyds_debit_credit_newest_first",
                     utf8("Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,"
                          "Debit Amount,Credit Amount,Balance,\n"
                          "07/11/2026,DEB,'11-22-33,87654321,GROCER & SONS,12.34,,1532.66,\n"
                          "05/11/2026,FPI,'11-22-33,87654321,ACME LTD SALARY,,1500.00,1545.00,\n"
                          "03/11/2026,DD,'11-22-33,87654321,NORTHERN WATER,45.00,,45.00,\n"),
                     {"2026-11-03|NORTHERN WATER DD|-4500", "2026-11-05|ACME LTD SALARY FPI|150000",
                      "2026-11-07|GROCER & SONS DEB|-1234"},
                     9000, 153266, QStringLiteral("2026-11-07"), true, {newestFirstNote}});
    // The signed Amount wins over Money Out/Money In; Name over Description.
    cases.push_back({"monzo_name_and_type_phrases",
                     utf8("Transaction ID,Date,Time,Type,Name,Emoji,Category,Amount,Currency,Local amount,"
                          "Local currency,Notes and #tags,Address,Receipt,Description,Category split,Money Out,"
                          "Money In\n"
                          "tx_1,01/11/2026,09:15:00,Card payment,Grocer & Sons,\xF0\x9F\x9B\x92,Groceries,-8.50,GBP,"
                          "-8.50,GBP,,1 High St,,GROCER SONS LONDON GBR,,-8.50,\n"
                          "tx_2,02/11/2026,10:00:00,Faster payment,J Smith,,Transfers,25.00,GBP,25.00,GBP,"
                          "dinner,,,J SMITH,,,25.00\n"
                          "tx_3,03/11/2026,06:00:00,Direct Debit,Northern Water,,Bills,-45.00,GBP,-45.00,GBP,,,,"
                          "NORTHERN WATER,,-45.00,\n"),
                     {"2026-11-01|Grocer & Sons DEB|-850", "2026-11-02|J Smith FPI|2500",
                      "2026-11-03|Northern Water DD|-4500"},
                     std::nullopt, std::nullopt, std::nullopt, false, {noBalanceNote}});
    // A dated "Opening Balance" of 0.00 is a summary, not a transaction.
    cases.push_back({"starling_reference_and_opening_line",
                     utf8("Date,Counter Party,Reference,Type,Amount (GBP),Balance (GBP),Spending Category,Notes\n"
                          "01/11/2026,Opening Balance,,,0.00,100.00,,\n"
                          "02/11/2026,Northern Water,WATER-123,DIRECT DEBIT,-45.00,55.00,BILLS,\n"
                          "03/11/2026,J Smith,Rent share,FASTER PAYMENT,250.00,305.00,INCOME,\n"),
                     {"2026-11-02|Northern Water WATER-123 DD|-4500", "2026-11-03|J Smith Rent share FPI|25000"},
                     10000, 30500, QStringLiteral("2026-11-03"), true, {}});
    // Each date after its weekday, in the forms exports write it; a payee
    // named like a weekday stays a description.
    cases.push_back({"weekday_dates",
                     utf8("Date,Description,Amount,Balance\n"
                          "Mon 03/08/2026,MONDAY CLUB,-12.00,88.00\n"
                          "\"Tuesday, 4 August 2026\",NORTHERN WATER,-45.00,43.00\n"
                          "WED 05 AUG 2026,ACME LTD,100.00,143.00\n"),
                     {"2026-08-03|MONDAY CLUB|-1200", "2026-08-04|NORTHERN WATER|-4500",
                      "2026-08-05|ACME LTD|10000"},
                     10000, 14300, QStringLiteral("2026-08-05"), true, {}});
    // No header at all; a quoted description holds the delimiter.
    cases.push_back({"hsbc_headerless",
                     utf8("02/11/2026,NORTHERN WATER DD,-45.00\n"
                          "04/11/2026,\"ACME LTD, SALARY\",\"1,500.00\"\n"),
                     {"2026-11-02|NORTHERN WATER DD|-4500", "2026-11-04|ACME LTD, SALARY|150000"},
                     std::nullopt, std::nullopt, std::nullopt, false, {noBalanceNote}});
    // Preamble lines and a blank line before the header, "£" in
    // Windows-1252, dates written "21 Nov 2013", a paid-out amount printed
    // with a minus sign (the column gives the direction).
    cases.push_back({"nationwide_preamble_windows_1252",
                     windows1252("\"Account Name:\",\"FlexAccount ****12345\"\n"
                                 "\"Account Balance:\",\"£1,000.00\"\n"
                                 "\"Available Balance: \",\"£1,000.00\"\n"
                                 "\n"
                                 "\"Date\",\"Transaction type\",\"Description\",\"Paid out\",\"Paid in\",\"Balance\"\n"
                                 "\"21 Nov 2013\",\"Direct debit\",\"NORTHERN WATER\",\"£45.00\",\"\",\"£955.00\"\n"
                                 "\"22 Nov 2013\",\"Bank credit\",\"ACME LTD\",\"\",\"£1,045.00\",\"£2,000.00\"\n"
                                 "\"23 Nov 2013\",\"Visa purchase\",\"CAFÉ\",\"-£5.00\",\"\",\"£1,995.00\"\n"),
                     {"2013-11-21|NORTHERN WATER DD|-4500", "2013-11-22|ACME LTD|104500", "2013-11-23|CAFÉ|-500"},
                     100000, 199500, QStringLiteral("2013-11-23"), true, {}});
    // The apostrophes that keep spreadsheets from reading cells as numbers
    // are no part of the payee.
    cases.push_back({"nationwide_midata_signed_pounds",
                     utf8("Date,Type,Merchant/Description,Debit/Credit,Balance\n"
                          "21/11/2013,POS,'GROCER & SONS,-£12.34,+£987.66\n"
                          "22/11/2013,BAC,'ACME LTD,+£500.00,+£1487.66\n"),
                     {"2013-11-21|GROCER & SONS POS|-1234", "2013-11-22|ACME LTD|50000"},
                     100000, 148766, QStringLiteral("2013-11-22"), true, {}});
    // Summary lines: an undated opening balance, a totals line.
    cases.push_back({"summary_lines",
                     utf8("Date,Description,Paid out,Paid in,Balance\n"
                          ",Balance brought forward,,,200.00\n"
                          "01/11/2026,NORTHERN WATER,45.00,,155.00\n"
                          ",Total,45.00,0.00,\n"),
                     {"2026-11-01|NORTHERN WATER|-4500"}, 20000, 15500, QStringLiteral("2026-11-01"), true, {}});

    // Some banks date the brought-forward line and leave its amounts empty:
    // still a summary, not a transaction that cannot be read.
    cases.push_back({"dated_brought_forward",
                     utf8("Date,Description,Paid out,Paid in,Balance\n"
                          "01/11/2026,BALANCE BROUGHT FORWARD,,,200.00\n"
                          "01/11/2026,NORTHERN WATER,45.00,,155.00\n"),
                     {"2026-11-01|NORTHERN WATER|-4500"}, 20000, 15500, QStringLiteral("2026-11-01"), true, {}});

    // Started and completed dates: the completed one wins. App type codes
    // with underscores, an amount without a leading zero; a row the State
    // column calls pending is not posted yet, and left out.
    cases.push_back({"started_and_completed_dates",
                     utf8("Type,Product,Started Date,Completed Date,Description,Amount,Fee,Currency,State,Balance\n"
                          "CARD_PAYMENT,Current,2026-11-01 10:15:03,2026-11-02 09:00:00,Grocer,-12.34,0.00,GBP,"
                          "COMPLETED,87.66\n"
                          "TOPUP,Current,2026-11-03 08:00:00,2026-11-03 08:00:05,Top-up by *1234,50.00,0.00,GBP,"
                          "COMPLETED,137.66\n"
                          "CARD_PAYMENT,Current,2026-11-04 18:30:00,,Cafe,-.54,0.00,GBP,PENDING,\n"),
                     {"2026-11-02|Grocer DEB|-1234", "2026-11-03|Top-up by *1234|5000"},
                     10000, 13766, QStringLiteral("2026-11-03"), true,
                     {"1 pending transaction was left out until the bank completes it.",
                      "Dates are the completed dates; the started dates were not used."}});
    // A payment with no completed date that nothing calls pending keeps its
    // started date, with a note.
    cases.push_back({"started_date_fills_an_empty_completed_date",
                     utf8("Started Date,Completed Date,Description,Amount\n"
                          "2026-11-01 10:15:03,2026-11-02 09:00:00,Grocer,-12.34\n"
                          "2026-11-04 18:30:00,,Cafe,-.54\n"),
                     {"2026-11-02|Grocer|-1234", "2026-11-04|Cafe|-54"}, std::nullopt, std::nullopt, std::nullopt,
                     false, {"Dates are the completed dates; the started dates were not used.", noBalanceNote}});
    cases.push_back({"date_processed_and_current_description",
                     utf8("Date Processed,Date Entered,OriginalDescription,CurrentDescription,Amount,Balance\n"
                          "02/11/2026,01/11/2026,NTHN WATER 0012,NORTHERN WATER,-45.00,55.00\n"
                          "03/11/2026,03/11/2026,ACME LTD SAL,ACME LTD,250.00,305.00\n"),
                     {"2026-11-02|NORTHERN WATER|-4500", "2026-11-03|ACME LTD|25000"}, 10000, 30500,
                     QStringLiteral("2026-11-03"), true, {}});
    // ISO timestamps land on the UK calendar day: 23:30 UTC on the night
    // the clocks go forward is already the next day in London. Both rows on
    // one day, in the order the balances show.
    cases.push_back({"created_timestamps",
                     utf8("id,created,amount,currency,counterparty,reference,balance\n"
                          "t1,2026-03-29T23:30:00Z,-4.50,GBP,Night Bus,,95.50\n"
                          "t2,2026-03-30T08:00:00.000+01:00,-.54,GBP,Corner Shop,,94.96\n"),
                     {"2026-03-30|Night Bus|-450", "2026-03-30|Corner Shop|-54"}, 10000, 9496,
                     QStringLiteral("2026-03-30"), true, {}});
    // The other party named only in the type cell stays in the description.
    cases.push_back({"counterparty_in_the_type_cell",
                     utf8("Date,Transaction type,Description,Paid out,Paid in,Balance\n"
                          "05/11/2026,Transfer from JOHN SMITH,Rent share,,250.00,350.00\n"
                          "06/11/2026,Transfer to SAVINGS 1234,Monthly,100.00,,250.00\n"),
                     {"2026-11-05|Transfer from JOHN SMITH Rent share|25000",
                      "2026-11-06|Transfer to SAVINGS 1234 Monthly|-10000"},
                     10000, 25000, QStringLiteral("2026-11-06"), true, {}});
    // Summary forms: a start balance, a dated overdraft limit with an
    // amount, a balance "as at" a date. None is a transaction.
    cases.push_back({"summary_line_forms",
                     utf8("Date,Description,Amount,Balance\n"
                          ",Start balance,,100.00\n"
                          "01/11/2026,SHOP,-10.00,90.00\n"
                          "19/11/2026,Arranged Overdraft Limit,500.00,\n"
                          ",Balance as at 19 Nov 2026,,90.00\n"),
                     {"2026-11-01|SHOP|-1000"}, 10000, 9000, QStringLiteral("2026-11-01"), true, {}});
    // A time after the date and commas inside the payee: the semicolons
    // split the cells, and nothing changes sign or size.
    cases.push_back({"headerless_semicolons_with_times",
                     utf8("21/05/2026 10:15;SMITH, J;-12.50;12,345.67\n"
                          "22/05/2026 09:00;JONES, K;-10.00;12,335.67\n"),
                     {"2026-05-21|SMITH, J|-1250", "2026-05-22|JONES, K|-1000"}, 1235817, 1233567,
                     QStringLiteral("2026-05-22"), true, {}});
    // Newest first, all on one day: the balances give the order.
    cases.push_back({"newest_first_within_one_day",
                     utf8("Date,Description,Amount,Balance\n"
                          "03/11/2026,C,-3.00,94.00\n"
                          "03/11/2026,B,-2.00,97.00\n"
                          "03/11/2026,A,-1.00,99.00\n"),
                     {"2026-11-03|A|-100", "2026-11-03|B|-200", "2026-11-03|C|-300"}, 10000, 9400,
                     QStringLiteral("2026-11-03"), true, {newestFirstNote}});
    // A card export says what it is by its card member column: purchases
    // printed positive are money out.
    cases.push_back({"card_layout_turns_purchases_to_money_out",
                     utf8("Date,Description,Card Member,Account #,Amount\n"
                          "01/11/2026,NETFLIX.COM,J SMITH,-12345,10.99\n"
                          "02/11/2026,PAYMENT RECEIVED - THANK YOU,J SMITH,-12345,-50.00\n"),
                     {"2026-11-01|NETFLIX.COM|-1099", "2026-11-02|PAYMENT RECEIVED - THANK YOU|5000"}, std::nullopt,
                     std::nullopt, std::nullopt, false,
                     {"This is a card statement: purchases are shown as money out and payments to the card as "
                      "money in.",
                      noBalanceNote}});
    // Card exports without a card member column: their repayments go
    // against the purchases, which are printed positive.
    cases.push_back({"card_repayment_against_positive_purchases",
                     utf8("Date,Description,Amount\n"
                          "01/11/2026,NETFLIX.COM,10.99\n"
                          "02/11/2026,TESCO STORES 3217,23.40\n"
                          "05/11/2026,PAYMENT RECEIVED - THANK YOU,-270.00\n"
                          "06/11/2026,AMAZON.CO.UK,15.00\n"),
                     {"2026-11-01|NETFLIX.COM|-1099", "2026-11-02|TESCO STORES 3217|-2340",
                      "2026-11-05|PAYMENT RECEIVED - THANK YOU|27000", "2026-11-06|AMAZON.CO.UK|-1500"},
                     std::nullopt, std::nullopt, std::nullopt, false,
                     {"This is a card statement: purchases are shown as money out and payments to the card as "
                      "money in.",
                      noBalanceNote}});
    // The balance owed rises with each purchase: turned with the amounts.
    cases.push_back({"card_payment_type_with_value_and_balance",
                     utf8("Date, Type, Description, Value, Balance, Account Name, Account Number\n"
                          "03/11/2026,Purchase,NETFLIX.COM,10.99,110.99,'CREDIT CARD,'5432********1234\n"
                          "04/11/2026,Purchase,TESCO STORES 3217,23.40,134.39,'CREDIT CARD,'5432********1234\n"
                          "10/11/2026,Payment,\"PAYMENT, THANK YOU\",-100.00,34.39,'CREDIT CARD,'5432********1234\n"),
                     {"2026-11-03|NETFLIX.COM|-1099", "2026-11-04|TESCO STORES 3217|-2340",
                      "2026-11-10|PAYMENT, THANK YOU|10000"},
                     -10000, -3439, QStringLiteral("2026-11-10"), true,
                     {"This is a card statement: purchases are shown as money out and payments to the card as "
                      "money in."}});
    // A current account whose money in is named a payment: most rows are
    // money out already, so nothing turns.
    cases.push_back({"bank_account_payment_received_keeps_its_signs",
                     utf8("Date,Description,Amount\n"
                          "01/11/2026,NETFLIX.COM,-10.99\n"
                          "02/11/2026,PAYMENT RECEIVED J SMITH,50.00\n"
                          "03/11/2026,TESCO STORES 3217,-23.40\n"),
                     {"2026-11-01|NETFLIX.COM|-1099", "2026-11-02|PAYMENT RECEIVED J SMITH|5000",
                      "2026-11-03|TESCO STORES 3217|-2340"},
                     std::nullopt, std::nullopt, std::nullopt, false, {noBalanceNote}});
    // A card export without a header: paid in, then paid out, last; the
    // original amount runs into the place in the description.
    cases.push_back({"headerless_card_export_paid_in_and_out",
                     utf8("21 Nov 25,\"SHOP, Leeds73.42 POUND STERLING GREAT BRITAIN \",Visa,MR A SURNAME,Household,,"
                          "73.42\n"
                          "22 Nov 25,\"REFUND SHOP, Leeds10.00 POUND STERLING GREAT BRITAIN \",Visa,MR A SURNAME,"
                          "Household,10.00,\n"
                          "23 Nov 25,\"CAFE, York4.50 POUND STERLING GREAT BRITAIN \",Visa,MR A SURNAME,Eating out,,"
                          "4.50\n"),
                     {"2025-11-21|SHOP, Leeds73.42 POUND STERLING GREAT BRITAIN|-7342",
                      "2025-11-22|REFUND SHOP, Leeds10.00 POUND STERLING GREAT BRITAIN|1000",
                      "2025-11-23|CAFE, York4.50 POUND STERLING GREAT BRITAIN|-450"},
                     std::nullopt, std::nullopt, std::nullopt, false, {noBalanceNote}});
    // A space before the time and an offset: 23:30 UTC on the night the
    // clocks go forward is the next day in London.
    cases.push_back({"created_with_a_space_and_an_offset",
                     utf8("id,created,amount,currency,description,notes\n"
                          "tx_1,2018-02-25 12:34:56 +0000,-4.50,GBP,CAFE ROMA,\n"
                          "tx_2,2018-03-25 23:30:00 +0000,-2.00,GBP,NIGHT BUS,\n"),
                     {"2018-02-25|CAFE ROMA|-450", "2018-03-26|NIGHT BUS|-200"}, std::nullopt, std::nullopt,
                     std::nullopt, false, {noBalanceNote}});
    // Pending rows first, newest first, amounts with "£": the pending ones
    // are not transactions yet.
    cases.push_back({"pending_rows_are_left_out_with_a_note",
                     utf8("Date Processed,Date Entered,Description,Amount,Balance\n"
                          "Pending,01/12/2026,NETFLIX.COM,-£10.99,\n"
                          "Pending,01/12/2026,CAFE,-£4.50,\n"
                          "30/11/2026,29/11/2026,TESCO STORES,-£23.40,£976.60\n"
                          "29/11/2026,28/11/2026,ACME LTD,\"£1,000.00\",\"£1,000.00\"\n"),
                     {"2026-11-29|ACME LTD|100000", "2026-11-30|TESCO STORES|-2340"}, 0, 97660,
                     QStringLiteral("2026-11-30"), true,
                     {"2 pending transactions were left out until the bank completes them.", newestFirstNote}});
    cases.push_back({"balance_as_at_in_the_date_column",
                     utf8("Date,Description,Amount,Balance\n"
                          "01/06/2023,SHOP,-5.00,95.00\n"
                          "02/06/2023,CAFE,-2.50,92.50\n"
                          "Balance as at 19 Jun 2023,,,92.50\n"),
                     {"2023-06-01|SHOP|-500", "2023-06-02|CAFE|-250"}, 10000, 9250, QStringLiteral("2023-06-02"), true,
                     {}});
    // A card export with its own debit-or-credit column: the column says
    // which way each amount goes; a row whose column says neither has no
    // readable amount.
    cases.push_back({"direction_column_gives_the_sign",
                     utf8("Transaction Date,Posting Date,Billing Amount,Merchant,Debit or Credit,Card Used\n"
                          "01/11/2026,02/11/2026,10.99,NETFLIX.COM,DBIT,1234\n"
                          "03/11/2026,03/11/2026,50.00,PAYMENT THANK YOU,CRDT,1234\n"
                          "04/11/2026,04/11/2026,2.00,CAFE,,1234\n"),
                     {"2026-11-01|NETFLIX.COM|-1099", "2026-11-03|PAYMENT THANK YOU|5000", "2026-11-04|CAFE|-"},
                     std::nullopt, std::nullopt, std::nullopt, false, {noBalanceNote}});
    // Nearly every amount positive and nothing to say which way they go:
    // kept as printed, with a note.
    cases.push_back({"mostly_positive_amounts_are_kept_with_a_note",
                     utf8("Date,Description,Amount\n"
                          "01/11/2026,SHOP A,1.00\n02/11/2026,SHOP B,2.00\n03/11/2026,SHOP C,3.00\n"
                          "04/11/2026,SHOP D,4.00\n05/11/2026,SHOP E,5.00\n"),
                     {"2026-11-01|SHOP A|100", "2026-11-02|SHOP B|200", "2026-11-03|SHOP C|300",
                      "2026-11-04|SHOP D|400", "2026-11-05|SHOP E|500"},
                     std::nullopt, std::nullopt, std::nullopt, false,
                     {"Most amounts are money in. If this is a credit card statement, its purchases are shown as "
                      "money in, because the file does not say which way they go.",
                      noBalanceNote}});

    // Semicolons split the cells, but the first description holds more
    // commas than the header has names: the header line itself decides.
    cases.push_back({"semicolons_with_commas_in_the_first_description",
                     utf8("Date;Description;Amount\n"
                          "01/11/2026;REFUND, DATE, AMOUNT, BALANCE, X;10.00\n"
                          "02/11/2026;SHOP;-5.00\n"
                          "03/11/2026;CAFE;-2.50\n"),
                     {"2026-11-01|REFUND, DATE, AMOUNT, BALANCE, X|1000", "2026-11-02|SHOP|-500",
                      "2026-11-03|CAFE|-250"},
                     std::nullopt, std::nullopt, std::nullopt, false, {noBalanceNote}});
    cases.push_back({"comma_preamble_above_a_semicolon_table",
                     utf8("Summary,Money in,Money out,Balance\n"
                          ",0.00,7.50,92.50\n"
                          "Date;Description;Amount\n"
                          "01/11/2026;SHOP, LEEDS;-5.00\n"
                          "02/11/2026;CAFE;-2.50\n"),
                     {"2026-11-01|SHOP, LEEDS|-500", "2026-11-02|CAFE|-250"}, std::nullopt, std::nullopt, std::nullopt,
                     false, {noBalanceNote}});
    // "Value" here is the value date; the amounts are in the debit and
    // credit columns.
    cases.push_back({"value_date_beside_debit_and_credit",
                     utf8("Date,Value,Description,Debit,Credit,Balance\n"
                          "03/11/2026,03/11/2026,NORTHERN WATER,45.00,,155.00\n"
                          "04/11/2026,05/11/2026,ACME LTD,,100.00,255.00\n"),
                     {"2026-11-03|NORTHERN WATER|-4500", "2026-11-04|ACME LTD|10000"}, 20000, 25500,
                     QStringLiteral("2026-11-04"), true, {}});

    // A state column in lower case: only the done states are payments. A
    // fee goes out with its row's money, a fee alone on a row of no amount
    // too; a row of another currency, however written, is no payment of an
    // account in pounds.
    cases.push_back({"states_fees_and_currencies_without_balances",
                     utf8("Completed date,Description,Amount,Fees,Currency,Status\n"
                          "01/11/2026,CASH ATM,-50.00,1.50,GBP,complete\n"
                          "02/11/2026,NORTHERN WATER,-45.00,,GBP,cancelled\n"
                          "03/11/2026,TOP UP,100.00,0.50,\u00A3,settled\n"
                          "04/11/2026,CARD FEE,0.00,5.00,GBP,booked\n"
                          "05/11/2026,HOTEL,-80.00,0.00,GBP,refunded\n"
                          "06/11/2026,GROCER,-12.00,0.00,GBP,cancelled\n"
                          "07/11/2026,CAFE LISBOA,-4.20,,\u20AC,complete\n"),
                     {"2026-11-01|CASH ATM|-5150", "2026-11-03|TOP UP|9950", "2026-11-04|CARD FEE|-500"},
                     std::nullopt, std::nullopt, std::nullopt, false,
                     {"3 transactions the bank did not complete (cancelled, refunded) were left out.",
                      "1 transaction in EUR was left out: it is not in pounds.", noBalanceNote}});

    // Spreadsheet exports keep a text cell as text with a leading
    // apostrophe; some leave a stray quote. The summary lines stay summaries,
    // and a line of other text with no amount is no row at all.
    cases.push_back({"quoted_summary_lines",
                     utf8("Date,Description,Amount,Balance\n"
                          ",'Balance brought forward,,100.00\n"
                          "02/02/2026,SHOP,-10.00,90.00\n"
                          "03/02/2026,CAFE,-2.50,87.50\n"
                          "'Balance as at 05 Feb 2026,,,87.50\n"
                          ",\"\"\"Closing balance\"\"\",,87.50\n"
                          "'Exported on 06/02/2026 at 09:14,,,\n"),
                     {"2026-02-02|SHOP|-1000", "2026-02-03|CAFE|-250"}, 10000, 8750, QStringLiteral("2026-02-03"), true,
                     {}});

    struct Variant {
        const char *name;
        QByteArray bytes;
    };
    QByteArray crlf(plainStatement);
    crlf.replace("\n", "\r\n");
    QByteArray cr(plainStatement);
    cr.replace("\n", "\r");
    const Variant variants[] = {
        {"utf8_plain", utf8(plainStatement)},
        {"utf8_bom", QByteArray("\xEF\xBB\xBF") + plainStatement},
        {"utf16le_bom", utf16(plainStatement, QStringEncoder::Utf16LE, true)},
        {"utf16be_bom", utf16(plainStatement, QStringEncoder::Utf16BE, true)},
        {"utf16le_no_bom", utf16(plainStatement, QStringEncoder::Utf16LE, false)},
        {"utf16be_no_bom", utf16(plainStatement, QStringEncoder::Utf16BE, false)},
        {"windows_1252", windows1252(plainStatement)},
        {"crlf", crlf},
        {"cr_only", cr},
        // Some exports pad the file with NULs up to a block size.
        {"nul_padding", utf8(plainStatement) + QByteArray(512, '\0')},
        {"utf16le_nul_padding", utf16(plainStatement, QStringEncoder::Utf16LE, false) + QByteArray(64, '\0')},
        {"semicolons", QByteArray(plainStatement).replace(',', ';')},
        {"tabs", QByteArray(plainStatement).replace(',', '\t')},
        {"pipes", QByteArray(plainStatement).replace(',', '|')},
    };
    for (const Variant &variant : variants) {
        cases.push_back({variant.name, variant.bytes, plainRows, 10000, 19650, QStringLiteral("2026-11-02"), true,
                         {}});
    }
    return cases;
}

class CsvLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(CsvLayout, ReadsRowsBalancesAndNotes)
{
    const LayoutCase &c = GetParam();
    const ReadResult result = readCsvStatement(c.bytes, csvReadingDay);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const ParsedStatement &statement = result.statement;
    EXPECT_EQ(rowTexts(statement.rows), c.rows);
    EXPECT_EQ(statement.opening, c.opening);
    EXPECT_EQ(statement.closing, c.closing);
    EXPECT_EQ(statement.closing_date, c.closingDate);
    EXPECT_EQ(statement.reconciled, c.reconciled);
    EXPECT_EQ(stdStrings(statement.notes), c.notes);
    EXPECT_EQ(statement.file_hash, fileHash(c.bytes));
    EXPECT_EQ(statement.text, QString());
    Pence net = 0;
    for (const ParsedRow &row : statement.rows) {
        EXPECT_EQ(row.source, QStringLiteral("csv"));
        EXPECT_EQ(row.match, std::nullopt);
        net += row.amount.value_or(0);
    }
    EXPECT_EQ(statement.net, net);
}

INSTANTIATE_TEST_SUITE_P(Banks, CsvLayout, testing::ValuesIn(layoutCases()),
                         [](const testing::TestParamInfo<LayoutCase> &info) { return info.param.name; });

struct ErrorCase {
    const char *name;
    QByteArray bytes;
    const char *error;
};

QByteArray manyRows(int count)
{
    QByteArray text("Date,Description,Amount\n");
    for (int i = 0; i < count; ++i)
        text += "01/11/2026,SHOP,-1.00\n";
    return text;
}

std::vector<ErrorCase> errorCases()
{
    return {
        {"unclosed_quote", utf8("Date,Description,Amount\n01/11/2026,\"GROCER,-1.00\n02/11/2026,SHOP,-2.00\n"),
         "This CSV file is damaged: a quote is never closed."},
        {"two_accounts",
         utf8("Number,Date,Account,Amount,Subcategory,Memo\n"
              ",03/11/2026,20-00-00 12345678,-45.00,Direct Debit,WATER\n"
              ",04/11/2026,20-00-00 87654321,-5.00,Debit,SHOP\n"),
         "This file holds transactions from more than one account. Export each account separately."},
        {"no_columns", utf8("hello,world\nfoo,bar\n"),
         "No transaction columns were found in this CSV. Export it from your bank as CSV with dates and amounts."},
        {"empty_file", QByteArray(),
         "No transaction columns were found in this CSV. Export it from your bank as CSV with dates and amounts."},
        {"header_after_thirty_records", QByteArray(30, '\n') + "Date,Description,Amount\n01/11/2026,SHOP,-1.00\n",
         "No transaction columns were found in this CSV. Export it from your bank as CSV with dates and amounts."},
        {"pdf_sent_as_csv", QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n"),
         "This file does not look like a CSV statement."},
        {"nul_inside_text", QByteArray("Date,Description,Amount\n01/11/2026,SH\0OP,-1.00\n", 46),
         "This file does not look like a CSV statement."},
        // A megabyte of delimiters: one record of a million empty cells.
        {"only_delimiters", QByteArray(1'000'000, ','),
         "No transaction columns were found in this CSV. Export it from your bank as CSV with dates and amounts."},
        // The header's delimiter is not the rows': every line looks like a
        // transaction, yet none reads as one.
        {"rows_split_by_another_delimiter",
         utf8("Description,Date,Amount\nSHOP;01/11/2026;-5.00\nCAFE;02/11/2026;-2.50\n"),
         "No transaction columns were found in this CSV. Export it from your bank as CSV with dates and amounts."},
        // An app's statement of its euro balance alone: none of it moved
        // pounds.
        {"wise_euro_balance_statement",
         utf8("\"TransferWise ID\",Date,Amount,Currency,Description,\"Payment Reference\",\"Running Balance\","
              "\"Exchange From\",\"Exchange To\",\"Exchange Rate\",\"Total fees\"\n"
              "CARD-90211,09-08-2026,-38.40,EUR,\"Card transaction of 38.40 EUR issued by Pastelaria Belem\",,"
              "133.70,,,,0.00\n"
              "BALANCE-4410,06-08-2026,172.10,EUR,\"Converted 150.00 GBP to 172.10 EUR\",,172.10,GBP,EUR,1.1473,"
              "1.13\n"),
         "Every transaction in this file is in a currency other than pounds. Only statements of accounts in pounds "
         "can be read."},
        {"app_pocket_in_euros_with_its_states",
         utf8("Type,Product,Started Date,Completed Date,Description,Amount,Fee,Currency,State,Balance\n"
              "CARD_PAYMENT,Current,2026-08-08 13:00:00,2026-08-09 07:00:00,Pastelaria Belem,-38.40,0.00,EUR,"
              "COMPLETED,133.70\n"
              "CARD_PAYMENT,Current,2026-08-09 19:30:00,,Time Out Market,-22.00,0.00,EUR,DECLINED,\n"),
         "Every transaction in this file is in a currency other than pounds. Only statements of accounts in pounds "
         "can be read."},
        {"too_many_rows", manyRows(100'001),
         "This statement has more than 100,000 transactions. Split it into smaller files."},
    };
}

class CsvError : public testing::TestWithParam<ErrorCase> {};

TEST_P(CsvError, RefusesWithTheUsersText)
{
    const ReadResult result = readCsvStatement(GetParam().bytes, csvReadingDay);
    EXPECT_EQ(result.error.toStdString(), std::string(GetParam().error));
    EXPECT_FALSE(result.detail.isEmpty());
    EXPECT_TRUE(result.statement.rows.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, CsvError, testing::ValuesIn(errorCases()),
                         [](const testing::TestParamInfo<ErrorCase> &info) { return info.param.name; });

namespace {

const char *const cardNote =
    "This is a card statement: purchases are shown as money out and payments to the card as money in.";

struct CardSignCase {
    const char *name;
    QByteArray bytes;
    Strings rows;
    bool cardNote;
};

// Card exports as UK issuers lay them out, and current accounts that must
// not be taken for one.
std::vector<CardSignCase> cardSignCases()
{
    return {
        // Pending rows first, "£" amounts, newest first; the payment is
        // printed "+ £1,100.00" with "CR" in the next cell, the purchases bare.
        {"pending_then_processed_with_a_marked_payment",
         utf8("Date Processed,Date Entered,Description,Amount\n"
              "Pending,07/02/2026,DELIVEROO,\u00a312.50\n"
              "06/02/2026,05/02/2026,AMAZON.CO.UK,\u00a315.00\n"
              "05/02/2026,05/02/2026,PAYMENT RECEIVED,\"+ \u00a31,100.00\",CR\n"
              "04/02/2026,03/02/2026,TESCO STORES 3217,\u00a323.40\n"),
         {"2026-02-04|TESCO STORES 3217|-2340", "2026-02-05|PAYMENT RECEIVED|110000",
          "2026-02-06|AMAZON.CO.UK|-1500"},
         true},
        // A "Payment" type row printed negative says purchases are printed
        // positive, though refunds and payments make half the rows.
        {"payment_type_row_with_as_many_refunds",
         utf8("Date,Type,Description,Amount\n"
              "01/11/2026,Purchase,NETFLIX.COM,10.99\n"
              "02/11/2026,Refund,AMAZON.CO.UK,-15.00\n"
              "03/11/2026,Purchase,TESCO STORES 3217,23.40\n"
              "10/11/2026,Payment,DIRECT DEBIT PAYMENT,-100.00\n"),
         {"2026-11-01|NETFLIX.COM|-1099", "2026-11-02|AMAZON.CO.UK|1500", "2026-11-03|TESCO STORES 3217|-2340",
          "2026-11-10|DIRECT DEBIT PAYMENT|10000"},
         true},
        // No payment row, but a masked card number in the account column.
        {"masked_card_number_and_card_type_words",
         utf8("Transaction Date,Account Number,Type,Description,Amount\n"
              "01/11/2026,543484******5254,PURCHASE,NETFLIX.COM,10.99\n"
              "02/11/2026,543484******5254,FEES,ANNUAL CARD FEE,24.00\n"
              "03/11/2026,543484******5254,CASH,LLOYDS BANK LEEDS,50.00\n"),
         {"2026-11-01|NETFLIX.COM|-1099", "2026-11-02|ANNUAL CARD FEE|-2400", "2026-11-03|LLOYDS BANK LEEDS|-5000"},
         true},
        // A card export already the household's way round stays so.
        {"masked_card_number_with_purchases_money_out",
         utf8("Transaction Date,Account Number,Description,Amount\n"
              "01/11/2026,543484******5254,NETFLIX.COM,-10.99\n"
              "05/11/2026,543484******5254,PAYMENT RECEIVED,100.00\n"),
         {"2026-11-01|NETFLIX.COM|-1099", "2026-11-05|PAYMENT RECEIVED|10000"}, false},
        // A current account that types its outgoing payments "Payment":
        // its other money out is printed negative too, so nothing turns.
        {"current_account_with_payment_type_rows",
         utf8("Date,Type,Description,Amount\n"
              "01/11/2026,Payment,NORTHERN WATER,-45.00\n"
              "02/11/2026,Card,TESCO STORES,-12.00\n"
              "03/11/2026,Credit,ACME LTD SALARY,1500.00\n"),
         {"2026-11-01|NORTHERN WATER|-4500", "2026-11-02|TESCO STORES|-1200", "2026-11-03|ACME LTD SALARY|150000"},
         false},
        // Only the credits are marked: the bare amounts are money out.
        {"credits_marked_cr_beside_bare_debits",
         utf8("Date,Description,Amount\n"
              "01/11/2026,NORTHERN WATER,45.00\n"
              "02/11/2026,ACME LTD SALARY,1500.00 CR\n"),
         {"2026-11-01|NORTHERN WATER|-4500", "2026-11-02|ACME LTD SALARY|150000"}, false},
        // Signed both ways already: the marks are the household's.
        {"plus_and_minus_signs_are_kept",
         utf8("Date,Description,Amount\n"
              "01/11/2026,NORTHERN WATER,-45.00\n"
              "02/11/2026,ACME LTD SALARY,+1500.00\n"),
         {"2026-11-01|NORTHERN WATER|-4500", "2026-11-02|ACME LTD SALARY|150000"}, false},
    };
}

class CardSigns : public testing::TestWithParam<CardSignCase> {};

TEST_P(CardSigns, FollowWhatMarksACardFile)
{
    const ReadResult result = readCsvStatement(GetParam().bytes, csvReadingDay);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows), GetParam().rows);
    EXPECT_EQ(result.statement.notes.contains(QString::fromUtf8(cardNote)), GetParam().cardNote)
        << result.statement.notes.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Exports, CardSigns, testing::ValuesIn(cardSignCases()),
                         [](const testing::TestParamInfo<CardSignCase> &info) { return info.param.name; });

} // namespace

TEST(CsvStatement, HundredThousandRowsAreAccepted)
{
    const ReadResult result = readCsvStatement(manyRows(100'000), csvReadingDay);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.statement.rows.size(), 100'000u);
}

TEST(CsvStatement, IdenticalRowsAreAllKeptInNewestFirstFiles)
{
    // Three coffees of the same price on one day are three payments.
    const ReadResult result = readCsvStatement(utf8("Date,Description,Amount\n"
                                                    "03/11/2026,CAFE,-2.50\n"
                                                    "02/11/2026,CAFE,-2.50\n"
                                                    "02/11/2026,CAFE,-2.50\n"
                                                    "02/11/2026,CAFE,-2.50\n"
                                                    "01/11/2026,SHOP,-1.00\n"), csvReadingDay);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(rowTexts(result.statement.rows),
              (Strings{"2026-11-01|SHOP|-100", "2026-11-02|CAFE|-250", "2026-11-02|CAFE|-250",
                       "2026-11-02|CAFE|-250", "2026-11-03|CAFE|-250"}));
    EXPECT_EQ(stdStrings(result.statement.notes), (Strings{newestFirstNote, noBalanceNote}));
}

TEST(CsvStatement, UnreadableLinesAreKeptWithTheUnreadablePartAbsent)
{
    const ReadResult result = readCsvStatement(utf8("Date,Description,Paid out,Paid in,Balance\n"
                                                    "01/11/2026,SHOP,1.00,,99.00\n"
                                                    "02/11/2026,GARBLED AMOUNT,12.3.4,,86.66\n"
                                                    "31/02/2026,IMPOSSIBLE DAY,1.00,,85.66\n"
                                                    "03/11/2026,NO AMOUNT AT ALL,,,85.66\n"
                                                    "04/11/2026,SHOP,1.00,,84.66\n"), csvReadingDay);
    ASSERT_TRUE(result.ok());
    const ParsedStatement &statement = result.statement;
    EXPECT_EQ(rowTexts(statement.rows),
              (Strings{"2026-11-01|SHOP|-100", "2026-11-02|GARBLED AMOUNT|-", "-|IMPOSSIBLE DAY|-100",
                       "2026-11-03|NO AMOUNT AT ALL|-", "2026-11-04|SHOP|-100"}));
    EXPECT_EQ(stdStrings(statement.rows[1].notes), Strings{"The amount could not be read."});
    EXPECT_EQ(stdStrings(statement.rows[2].notes), Strings{"The date could not be read."});
    EXPECT_EQ(stdStrings(statement.rows[3].notes), Strings{"No amount was found for this transaction."});
    EXPECT_TRUE(statement.rows[0].notes.isEmpty());
    EXPECT_EQ(statement.net, -300);
    EXPECT_FALSE(statement.reconciled);
}

TEST(CsvStatement, DatesGoingBothWaysKeepFileOrderWithANote)
{
    const ReadResult result = readCsvStatement(utf8("Date,Description,Amount\n"
                                                    "02/11/2026,B,-1.00\n"
                                                    "01/11/2026,A,-1.00\n"
                                                    "03/11/2026,C,-1.00\n"), csvReadingDay);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(rowTexts(result.statement.rows),
              (Strings{"2026-11-02|B|-100", "2026-11-01|A|-100", "2026-11-03|C|-100"}));
    EXPECT_EQ(stdStrings(result.statement.notes), (Strings{"Dates are not in order.", noBalanceNote}));
}

// A download listed in the order the bank applied its rows, dated by the
// day each was made: a card payment made on 30 Sep and applied on 2 Oct
// stands with the 2nd's wages, the balances running straight through. Both
// directions of listing, and dates going both ways with balances that do
// not run row by row, which keep the note.
TEST(CsvStatement, RowsInTheOrderTheBankAppliedThemReadByTheirBalances)
{
    const char *head = "Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,"
                       "Debit Amount,Credit Amount,Balance\n";
    const char *coffee = "30/09/2026,DEB,'83-47-21,10293847,BEAN SCENE PERTH CD 3847,6.40,,2790.17\n";
    const char *wages = "02/10/2026,BGC,'83-47-21,10293847,ABERDOUR PACKAGING WAGES,,486.20,2796.57\n";
    const char *mobile = "01/10/2026,DD,'83-47-21,10293847,CAIRN MOBILE CM558812,18.00,,2310.37\n";
    const Strings applied = {"2026-10-01|CAIRN MOBILE CM558812 DD|-1800",
                             "2026-10-02|ABERDOUR PACKAGING WAGES BGC|48620",
                             "2026-09-30|BEAN SCENE PERTH CD 3847 DEB|-640"};
    const QString appliedNote = QStringLiteral(
        "Rows are listed in the order the bank applied them, which is not the order of their dates.");
    for (const bool newestFirst : {true, false}) {
        SCOPED_TRACE(newestFirst ? "newest first" : "oldest first");
        const std::string file = newestFirst ? std::string(head) + coffee + wages + mobile
                                             : std::string(head) + mobile + wages + coffee;
        const ReadResult result = readCsvStatement(QByteArray::fromStdString(file), csvReadingDay);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(rowTexts(result.statement.rows), applied);
        EXPECT_EQ(result.statement.opening, std::optional<Pence>(232837));
        EXPECT_EQ(result.statement.closing, std::optional<Pence>(279017));
        EXPECT_EQ(result.statement.closing_date, std::optional<QString>(QStringLiteral("2026-10-02")));
        EXPECT_TRUE(result.statement.reconciled);
        EXPECT_TRUE(result.statement.notes.contains(appliedNote));
    }
    // A week's download of the rows made from its first day: two rows made
    // before it were applied within it, so two balances jump; the rest run
    // straight, newest first, and say which way its amounts go.
    const ReadResult week = readCsvStatement(
        utf8("Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,Debit Amount,"
             "Credit Amount,Balance,\n"
             "28/11/2026,DEB,'30-94-57,12345678,TESCO STORES 2041,71.07,,3773.80,\n"
             "27/11/2026,DEB,'30-94-57,12345678,COSTA COFFEE LEEDS,3.40,,3964.87,\n"
             "25/11/2026,DEB,'30-94-57,12345678,TESCO STORES 2041,96.69,,3968.27,\n"
             "27/11/2026,BGC,'30-94-57,12345678,ACME LOGISTICS LTD WAGES,,512.36,4064.96,\n"
             "26/11/2026,DEB,'30-94-57,12345678,COSTA COFFEE LEEDS,3.40,,3552.60,\n"
             "25/11/2026,DEB,'30-94-57,12345678,COSTA COFFEE LEEDS,3.40,,3556.00,\n"
             "23/11/2026,DEB,'30-94-57,12345678,COSTA COFFEE LEEDS,3.40,,3583.48,\n"),
        csvReadingDay);
    ASSERT_TRUE(week.ok());
    EXPECT_FALSE(week.card);
    EXPECT_EQ(week.statement.rows.front().date, QStringLiteral("2026-11-23"));
    EXPECT_EQ(week.statement.rows.back().amount, -7107);
    EXPECT_EQ(week.statement.opening, std::optional<Pence>(358688));
    EXPECT_EQ(week.statement.closing, std::optional<Pence>(377380));
    EXPECT_EQ(week.statement.closing_date, std::optional<QString>(QStringLiteral("2026-11-28")));
    EXPECT_TRUE(week.statement.notes.contains(appliedNote));
    // The wages' balance does not follow from the mobile's: no order of the
    // rows is shown, and the file keeps its own with the note.
    const std::string brokenFile = std::string(head) + coffee
        + "02/10/2026,BGC,'83-47-21,10293847,ABERDOUR PACKAGING WAGES,,486.20,2796.00\n" + mobile;
    const ReadResult broken = readCsvStatement(utf8(brokenFile.c_str()), csvReadingDay);
    ASSERT_TRUE(broken.ok());
    EXPECT_FALSE(broken.statement.reconciled);
    EXPECT_TRUE(broken.statement.notes.contains(QStringLiteral("Dates are not in order.")));
}

TEST(CsvStatement, RunningBalanceIsCheckedAtEachDaysEnd)
{
    // Within a day the file may list rows in another order than the bank
    // applied them: here the day's closing balance (90.00) is printed on the
    // first row of 01/11, not the last. A wrong balance on another day
    // breaks reconciliation even when the closing figure agrees with the
    // opening plus the net.
    const ReadResult agrees = readCsvStatement(utf8("Date,Description,Amount,Balance\n"
                                                    ",Balance brought forward,,100.00\n"
                                                    "01/11/2026,IN,10.00,90.00\n"
                                                    "01/11/2026,OUT,-20.00,80.00\n"
                                                    "02/11/2026,OUT,-5.00,85.00\n"), csvReadingDay);
    ASSERT_TRUE(agrees.ok());
    EXPECT_EQ(agrees.statement.opening, 10000);
    EXPECT_EQ(agrees.statement.closing, 8500);
    EXPECT_TRUE(agrees.statement.reconciled);

    const ReadResult wrongMidway = readCsvStatement(utf8("Date,Description,Amount,Balance\n"
                                                         "01/11/2026,OUT,-20.00,80.00\n"
                                                         "02/11/2026,OUT,-5.00,70.00\n"
                                                         "03/11/2026,IN,-5.00,70.00\n"), csvReadingDay);
    ASSERT_TRUE(wrongMidway.ok());
    EXPECT_EQ(wrongMidway.statement.opening, 10000);
    EXPECT_EQ(wrongMidway.statement.closing, 7000);
    EXPECT_FALSE(wrongMidway.statement.reconciled);
}

TEST(CsvStatement, DescriptionWhitespaceIsCollapsedAndTypeTextFillsAnEmptyOne)
{
    const ReadResult result = readCsvStatement(utf8("Date,Type,Description,Amount\n"
                                                    "01/11/2026,DD,\"  NORTHERN\t  WATER \",-45.00\n"
                                                    "02/11/2026,Interest,,0.12\n"
                                                    "03/11/2026,DD,NORTHERN WATER DD,-45.00\n"), csvReadingDay);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(rowTexts(result.statement.rows),
              (Strings{"2026-11-01|NORTHERN WATER DD|-4500", "2026-11-02|Interest|12",
                       "2026-11-03|NORTHERN WATER DD|-4500"}));
}

// ---- Generated statements read back exactly ----

struct StyleCase {
    const char *name;
    CsvStyle style;
};

const StyleCase styleCases[] = {
    {"signed", CsvStyle::Signed},
    {"out_and_in", CsvStyle::OutAndIn},
    {"newest_first", CsvStyle::NewestFirst},
    {"headerless_with_times", CsvStyle::HeaderlessWithTimes},
    {"weekday_dates", CsvStyle::WeekdayDates},
};

class GeneratedCsv : public testing::TestWithParam<StyleCase> {};

TEST_P(GeneratedCsv, EveryPrintedTransactionReadsBackExactly)
{
    for (quint32 seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        const GeneratedStatement statement = generatedStatement(seed);
        const QByteArray bytes = generatedCsv(statement, GetParam().style, seed);
        const ReadResult result = readCsvStatement(bytes, csvReadingDay);
        ASSERT_TRUE(result.ok()) << result.error.toStdString() << "\n" << bytes.toStdString();
        // The statement's start can lie before its first row's day.
        const bool oneDay = statement.rows.front().date == statement.last;
        if (GetParam().style == CsvStyle::NewestFirst && oneDay && statement.rows.size() > 1)
            continue; // the balances decide, checked on their own above
        ASSERT_EQ(firstDifference(rowTexts(result.statement.rows), generatedRowTexts(statement)), "")
            << bytes.toStdString();
        EXPECT_EQ(result.statement.opening, statement.opening);
        EXPECT_EQ(result.statement.closing, statement.rows.back().balance);
        EXPECT_TRUE(result.statement.reconciled);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, GeneratedCsv, testing::ValuesIn(styleCases),
                         [](const testing::TestParamInfo<StyleCase> &info) { return info.param.name; });

// ---- Totals at the foot -----------------------------------------------------------

// The lines some exports end with, after a blank line: how many rows there
// are and the sums of the money columns, a totals line, the sums alone, a
// count alone, the closing balance.
enum class Foot { CountAndSums, TotalLine, SumsAlone, CountAlone, TotalsAndClosing };

QString footOf(const GeneratedStatement &statement, CsvStyle style, Foot foot)
{
    Pence out = 0;
    Pence in = 0;
    for (const GeneratedRow &row : statement.rows)
        (row.amount < 0 ? out : in) += row.amount;
    const auto pounds = [](Pence amount) -> QString {
        return QStringLiteral("\"%1%2\"").arg(amount < 0 ? QStringLiteral("-") : QString(), printedPounds(amount, false));
    };
    // The sums under their columns: paid out and paid in, or the net.
    const QString sums = style == CsvStyle::OutAndIn ? QString(pounds(-out) + QLatin1Char(',') + pounds(in) + QLatin1Char(','))
                                                     : QString(pounds(out + in) + QLatin1Char(','));
    const QString count = QString::number(statement.rows.size());
    const QString closing = pounds(statement.rows.back().balance);
    const QString blanks = style == CsvStyle::OutAndIn ? QStringLiteral(",,") : QStringLiteral(",");
    switch (foot) {
    case Foot::CountAndSums:
        return count + QStringLiteral(" transactions,,") + sums;
    case Foot::TotalLine:
        return QStringLiteral(",Total,") + sums;
    case Foot::SumsAlone:
        return QStringLiteral(",,") + sums;
    case Foot::CountAlone:
        return QStringLiteral("Number of transactions: ") + count;
    case Foot::TotalsAndClosing:
        return QStringLiteral("Totals,,") + sums + QStringLiteral("\n,Closing balance,") + blanks + closing;
    }
    return {};
}

struct FootCase {
    const char *name;
    Foot foot;
};

const FootCase footCases[] = {
    {"count_and_sums", Foot::CountAndSums}, {"total_line", Foot::TotalLine},
    {"sums_alone", Foot::SumsAlone},       {"count_alone", Foot::CountAlone},
    {"totals_and_closing", Foot::TotalsAndClosing},
};

class CsvFoot : public testing::TestWithParam<FootCase> {};

// Whatever the layout, the rows and balances read as they do without the
// foot: no line of it is a payment, and the file is never refused for it.
TEST_P(CsvFoot, IsNoPayment)
{
    for (const CsvStyle style : {CsvStyle::Signed, CsvStyle::OutAndIn, CsvStyle::NewestFirst, CsvStyle::WeekdayDates}) {
        for (quint32 seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE(seed);
            const GeneratedStatement statement = generatedStatement(seed);
            const bool oneDay = statement.rows.front().date == statement.last;
            // Sums of a single row are that row again, and a day newest
            // first rests on its balances alone.
            if ((GetParam().foot == Foot::SumsAlone && statement.rows.size() < 2)
                || (style == CsvStyle::NewestFirst && oneDay && statement.rows.size() > 1))
                continue;
            const QByteArray bytes = generatedCsv(statement, style, seed) + "\n"
                + footOf(statement, style, GetParam().foot).toUtf8() + "\n";
            const ReadResult result = readCsvStatement(bytes, csvReadingDay);
            ASSERT_TRUE(result.ok()) << result.error.toStdString() << "\n" << bytes.toStdString();
            ASSERT_EQ(firstDifference(rowTexts(result.statement.rows), generatedRowTexts(statement)), "")
                << bytes.toStdString();
            EXPECT_EQ(result.statement.closing, statement.rows.back().balance);
            EXPECT_TRUE(result.statement.reconciled) << bytes.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Feet, CsvFoot, testing::ValuesIn(footCases),
                         [](const testing::TestParamInfo<FootCase> &info) { return info.param.name; });

struct KeptLineCase {
    const char *name;
    const char *lastLine;
    const char *row; // as rowText gives it
};

// Lines that are payments however much they look like a foot: a dated line
// is never a total, and a line with no date is a total only when it names
// one or adds up the rows (here 12.00 out and 100.00 in).
const KeptLineCase keptLineCases[] = {
    {"dated_total_payee", "05/11/2026,TOTAL FITNESS,-20.00", "2026-11-05|TOTAL FITNESS|-2000"},
    {"dated_line_named_total", "05/11/2026,Total,-20.00", "2026-11-05|Total|-2000"},
    {"dated_count_words", "05/11/2026,2 TRANSACTIONS,-20.00", "2026-11-05|2 TRANSACTIONS|-2000"},
    {"dated_line_equal_to_the_sums", "05/11/2026,ACME LTD,88.00", "2026-11-05|ACME LTD|8800"},
    {"undated_line_unlike_the_sums", ",NORTHERN WATER,-45.00", "-|NORTHERN WATER|-4500"},
    {"unreadable_date_equal_to_the_sums", "31/13/2026,ACME LTD,88.00", "-|ACME LTD|8800"},
    {"payee_holding_a_count", ",2 TRANSACTIONS LTD,-45.00", "-|2 TRANSACTIONS LTD|-4500"},
};

class CsvLineBesideAFoot : public testing::TestWithParam<KeptLineCase> {};

TEST_P(CsvLineBesideAFoot, StaysAPayment)
{
    const QByteArray bytes = QByteArray("Date,Description,Amount\n"
                                        "01/11/2026,GROCER & SONS,-12.00\n"
                                        "02/11/2026,ACME LTD,100.00\n")
        + GetParam().lastLine + "\n";
    const ReadResult result = readCsvStatement(bytes, csvReadingDay);
    ASSERT_EQ(result.statement.rows.size(), 3u) << result.error.toStdString();
    EXPECT_EQ(rowText(result.statement.rows[2]), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Lines, CsvLineBesideAFoot, testing::ValuesIn(keptLineCases),
                         [](const testing::TestParamInfo<KeptLineCase> &info) { return info.param.name; });

// ---- Weekdays run into the date ---------------------------------------------------

// A card's export prints both dates as one word with the weekday and no
// year: the year is the one that puts the day on or before the day of
// reading, as for a PDF that prints no period, and said in a note. A
// weekday that is not the day's leaves that row's date unread, never
// moved to another day.
TEST(CsvRunInWeekdayDates, ReadInTheYearBeforeTodayUnlessTheWeekdayDisagrees)
{
    const QByteArray bytes("Trans date,Posted,Description,Amount\n"
                           "TUE30DEC,WED31DEC,MALLOWS BAKERY,3.40\n"
                           "wed31dec,fri02jan,MALLOWS BAKERY,3.40\n"
                           "THU01JAN,FRI02JAN,HARBOUR BAKERY,4.60\n"
                           "Sat03Jan2026,Mon05Jan2026,PAYMENT RECEIVED - THANK YOU,-200.00\n");
    const ReadResult result = readCsvStatement(bytes, QDate(2026, 2, 10));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows),
              Strings({"2025-12-30|MALLOWS BAKERY|-340", "2025-12-31|MALLOWS BAKERY|-340",
                       "2026-01-01|HARBOUR BAKERY|-460", "2026-01-03|PAYMENT RECEIVED - THANK YOU|20000"}));
    EXPECT_TRUE(result.statement.notes.contains(yearsBeforeTodayNote(QDate(2026, 2, 10))))
        << result.statement.notes.join(QLatin1Char(';')).toStdString();

    // Wednesday 31 December is 2025's; read in 2027 the yearless days would
    // be 2026's, when none of them is the weekday printed: unread, while
    // the row that printed its year keeps its day.
    const ReadResult later = readCsvStatement(bytes, QDate(2027, 2, 10));
    ASSERT_EQ(later.statement.rows.size(), 4u);
    for (const ParsedRow &row : later.statement.rows) {
        if (row.amount == 20'000) {
            EXPECT_EQ(row.date, QStringLiteral("2026-01-03"));
        } else {
            EXPECT_EQ(row.date, std::nullopt) << rowText(row);
            EXPECT_TRUE(row.notes.contains(QString::fromUtf8(StatementNotes::dateUnreadable))) << rowText(row);
        }
    }
}

// ---- Date column labels ----------------------------------------------------------

// Date columns are known by their words, however the bank strings them
// together; a label with any other word is another column. Of two date
// columns the day of use wins, then the plain date, then the posting day.
struct DateLabelCase {
    const char *label;
    HeaderRole role;
    int rank; // among date columns; only compared for dates
};

void PrintTo(const DateLabelCase &c, std::ostream *out)
{
    *out << c.label;
}

const DateLabelCase dateLabelCases[] = {
    // Dates, however they are worded.
    {"Date", HeaderRole::Date, 2},
    {"Transaction Date", HeaderRole::Date, 0},
    {"Date of transaction", HeaderRole::Date, 0},
    {"Date Of Transaction", HeaderRole::Date, 0},
    {"Trans. Date", HeaderRole::Date, 0},
    {"Txn Date", HeaderRole::Date, 0},
    {"Purchase date", HeaderRole::Date, 0},
    {"Transaction Date/Time", HeaderRole::Date, 0},
    {"Date (dd/mm/yyyy)", HeaderRole::Date, 2},
    {"Date and time", HeaderRole::Date, 2},
    {"Completed Date", HeaderRole::Date, 1},
    {"Date processed", HeaderRole::Date, 3},
    {"Processed", HeaderRole::Date, 3},
    {"Date posted", HeaderRole::Date, 4},
    {"Posted", HeaderRole::Date, 4},
    {"Posted on", HeaderRole::Date, 4},
    {"Posting Date", HeaderRole::Date, 4},
    {"Date of posting", HeaderRole::Date, 4},
    {"Booking date", HeaderRole::Date, 4},
    {"Entry date", HeaderRole::Date, 4},
    {"Value Date", HeaderRole::Date, 6},
    {"Created", HeaderRole::Date, 7},
    {"Posted Transactions Date", HeaderRole::Date, 0},
    // In Welsh.
    {"Dyddiad", HeaderRole::Date, 2},
    {"Dyddiad y trafodyn", HeaderRole::Date, 0},
    {"Dyddiad postio", HeaderRole::Date, 4},
    {"Started Date", HeaderRole::StartedDate, 0},
    // Other columns that share a date's words.
    {"Transaction details", HeaderRole::Description, 0},
    {"Transaction", HeaderRole::Description, 0},
    {"Transaction Description", HeaderRole::Description, 0},
    {"Transaction type", HeaderRole::Type, 0},
    {"Transaction amount", HeaderRole::SignedAmount, 0},
    {"Value", HeaderRole::SignedAmount, 0},
    {"Posted Account", HeaderRole::Account, 0},
    {"Entry", HeaderRole::None, 0},
    {"Date of birth", HeaderRole::None, 0},
    {"Statement date posted transaction", HeaderRole::None, 0},
    {"Date Date", HeaderRole::None, 0},
    {"Time", HeaderRole::None, 0},
};

class DateLabel : public testing::TestWithParam<DateLabelCase> {};

TEST_P(DateLabel, IsKnownByItsWords)
{
    const DateLabelCase &c = GetParam();
    const HeaderWord word = headerWord(normalisedLabel(QString::fromUtf8(c.label)));
    EXPECT_EQ(int(word.role), int(c.role));
    if (c.role == HeaderRole::Date) {
        EXPECT_EQ(word.rank, c.rank);
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, DateLabel, testing::ValuesIn(dateLabelCases),
                         [](const testing::TestParamInfo<DateLabelCase> &info) {
                             std::string name;
                             for (const char *c = info.param.label; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The card's export under each way of naming its two dates: every row on
// its transaction date, the posting date in no description.
struct TwoDatesCase {
    const char *name;
    const char *header;
    bool postedFirst; // the posting date's column comes before the transaction date's
};

const TwoDatesCase twoDatesCases[] = {
    {"DateOfTransactionDatePosted", "Date of transaction,Date posted,Transaction details,Amount \u00A3", false},
    {"DatePostedDescription", "Date,Posted,Description,Amount", false},
    {"PostedBeforeDate", "Posted,Date,Description,Amount", true},
    {"TransDotDatePostingDate", "Trans. Date,Posting Date,Details,Amount (GBP)", false},
    {"DatePostedBeforeTransactionDate", "Date Posted,Transaction Date,Description,Amount", true},
    {"TransactionDateDateProcessed", "Transaction Date,Date Processed,Merchant,Amount", false},
};

class TwoDateColumns : public testing::TestWithParam<TwoDatesCase> {};

TEST_P(TwoDateColumns, RowsTakeTheDayOfUseAndNoDescriptionHoldsADate)
{
    const TwoDatesCase &c = GetParam();
    QString text = QString::fromUtf8(c.header) + QLatin1Char('\n');
    // A purchase on the 3rd posted on the 5th, and the card's repayment.
    const QString first = c.postedFirst ? QStringLiteral("05/01/2026,03/01/2026") : QStringLiteral("03/01/2026,05/01/2026");
    const QString second = c.postedFirst ? QStringLiteral("09/01/2026,08/01/2026") : QStringLiteral("08/01/2026,09/01/2026");
    text += first + QStringLiteral(",JOHN LEWIS SHEFFIELD,45.00\n");
    text += second + QStringLiteral(",PAYMENT RECEIVED - THANK YOU,-612.40\n");
    const ReadResult result = readCsvStatement(text.toUtf8(), csvReadingDay);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    ASSERT_EQ(result.statement.rows.size(), 2u);
    EXPECT_EQ(result.statement.rows[0].date.value_or(QString()), QStringLiteral("2026-01-03"));
    EXPECT_EQ(result.statement.rows[0].description, QStringLiteral("JOHN LEWIS SHEFFIELD"));
    EXPECT_EQ(result.statement.rows[0].amount.value_or(0), -4'500);
    EXPECT_EQ(result.statement.rows[1].date.value_or(QString()), QStringLiteral("2026-01-08"));
    EXPECT_EQ(result.statement.rows[1].description, QStringLiteral("PAYMENT RECEIVED - THANK YOU"));
    EXPECT_EQ(result.statement.rows[1].amount.value_or(0), 61'240);
}

INSTANTIATE_TEST_SUITE_P(Headers, TwoDateColumns, testing::ValuesIn(twoDatesCases),
                         [](const testing::TestParamInfo<TwoDatesCase> &info) { return info.param.name; });

// ---- Rows the bank has not posted -------------------------------------------------

// A "recent transactions" export lists card authorisations before the bank
// posts them: a hotel's hold, a fuel pre-authorisation, a restaurant bill
// before its tip. Each may post later for another amount or never, so none
// is a payment yet; posted rows beside them read as ever.
struct UnpostedCase {
    const char *name;
    const char *text;
    Strings rows;
    qsizetype pending;
};

const UnpostedCase unpostedCases[] = {
    {"status_column",
     "Date,Description,Amount,Balance,Status\n"
     "30/05/2026,ROYAL HOTEL EDINBURGH,-150.00,,Pending\n"
     "29/05/2026,GROCER & SONS,-23.15,976.85,Posted\n"
     "28/05/2026,ACME LTD,1000.00,1000.00,Posted\n",
     {"2026-05-28|ACME LTD|100000", "2026-05-29|GROCER & SONS|-2315"}, 1},
    {"state_column_authorised_and_cleared",
     "Transaction date,Description,Money out,Money in,Transaction state\n"
     "01/06/2026,FUEL STATION 44,99.00,,Authorised\n"
     "01/06/2026,CAFE ROMA,48.00,,AUTHORISED\n"
     "31/05/2026,NORTHERN WATER,45.00,,Cleared\n",
     {"2026-05-31|NORTHERN WATER|-4500"}, 2},
    // The word in a column of another role: the type, the date.
    {"uncleared_in_the_type_column",
     "Date,Type,Description,Amount\n"
     "02/06/2026,Uncleared,CHEQUE 000123,-60.00\n"
     "01/06/2026,DD,NORTHERN WATER,-45.00\n",
     {"2026-06-01|NORTHERN WATER DD|-4500"}, 1},
    {"not_yet_posted_in_the_date_column",
     "Date,Description,Amount,Balance\n"
     "Not yet posted,BAKERY,-3.40,\n"
     "01/06/2026,NORTHERN WATER,-45.00,955.00\n",
     {"2026-06-01|NORTHERN WATER|-4500"}, 1},
    {"description_marked_pending",
     "Date,Description,Amount\n"
     "02/06/2026,(Pending) CAFE ROMA,-48.00\n"
     "02/06/2026,PENDING - FUEL STATION 44,-99.00\n"
     "01/06/2026,NORTHERN WATER,-45.00\n",
     {"2026-06-01|NORTHERN WATER|-4500"}, 2},
    // A heading row above each block; the column names again above the
    // posted ones.
    {"pending_and_posted_sections",
     "Date,Description,Amount,Balance\n"
     "Pending transactions,,,\n"
     "01/06/2026,ROYAL HOTEL EDINBURGH,-150.00,\n"
     "01/06/2026,FUEL STATION 44,-99.00,\n"
     "\n"
     "Posted transactions,,,\n"
     "Date,Description,Amount,Balance\n"
     "29/05/2026,GROCER & SONS,-212.40,787.60\n"
     "28/05/2026,ACME LTD,1000.00,1000.00\n",
     {"2026-05-28|ACME LTD|100000", "2026-05-29|GROCER & SONS|-21240"}, 2},
    {"pending_heading_above_the_columns",
     "Pending transactions\n"
     "Date,Description,Amount,Balance\n"
     "01/06/2026,CAFE ROMA,-48.00,\n"
     "Posted transactions\n"
     "29/05/2026,GROCER & SONS,-23.15,976.85\n",
     {"2026-05-29|GROCER & SONS|-2315"}, 1},
    // A pending block ends where the running balance starts, heading or
    // none.
    {"pending_section_ends_at_the_first_balance",
     "Date,Description,Amount,Balance\n"
     "Pending,,,\n"
     "01/06/2026,CAFE ROMA,-48.00,\n"
     "29/05/2026,GROCER & SONS,-23.15,976.85\n"
     "28/05/2026,ACME LTD,1000.00,1000.00\n",
     {"2026-05-28|ACME LTD|100000", "2026-05-29|GROCER & SONS|-2315"}, 1},
    // No word at all: the rows above the first running balance, at the
    // newest end of a newest-first file.
    {"rows_without_a_balance_above_the_first_balance",
     "Date,Description,Paid out,Paid in,Balance\n"
     "01/06/2026,CAFE ROMA,48.00,,\n"
     "29/05/2026,FUEL STATION 44,99.00,,\n"
     "29/05/2026,GROCER & SONS,23.15,,976.85\n"
     "28/05/2026,ACME LTD,,1000.00,1000.00\n",
     {"2026-05-28|ACME LTD|100000", "2026-05-29|GROCER & SONS|-2315"}, 2},
    {"rows_without_a_balance_below_the_last_in_an_oldest_first_file",
     "Date,Description,Amount,Balance\n"
     "28/05/2026,ACME LTD,1000.00,1000.00\n"
     "29/05/2026,GROCER & SONS,-23.15,976.85\n"
     "01/06/2026,CAFE ROMA,-48.00,\n",
     {"2026-05-28|ACME LTD|100000", "2026-05-29|GROCER & SONS|-2315"}, 1},
    // An authorisation still pending from before the newest posting: the
    // balances leave it out.
    {"pending_row_older_than_the_latest_posting",
     "Date,Description,Amount,Balance\n"
     "27/05/2026,FUEL STATION 44,-99.00,\n"
     "29/05/2026,GROCER & SONS,-23.15,976.85\n"
     "28/05/2026,ACME LTD,1000.00,1000.00\n",
     {"2026-05-28|ACME LTD|100000", "2026-05-29|GROCER & SONS|-2315"}, 1},
    // Rows without a balance the balances show posted: a bank printing a
    // day's closing balance on the day's last row as listed, oldest first
    // or newest first; a file with no balance on some rows midway. Every
    // one is a payment.
    {"day_end_balances_oldest_first",
     "Date,Description,Amount,Balance\n"
     "28/05/2026,ACME LTD,1000.00,\n"
     "28/05/2026,GROCER & SONS,-23.15,976.85\n"
     "29/05/2026,CAFE ROMA,-4.80,\n"
     "29/05/2026,BAKERY,-3.40,968.65\n",
     {"2026-05-28|ACME LTD|100000", "2026-05-28|GROCER & SONS|-2315", "2026-05-29|CAFE ROMA|-480",
      "2026-05-29|BAKERY|-340"},
     0},
    {"day_end_balances_under_the_days_rows_newest_first",
     "Date,Description,Amount,Balance\n"
     "30/05/2026,BAKERY,-3.40,\n"
     "30/05/2026,CAFE ROMA,-4.80,968.65\n"
     "29/05/2026,GROCER & SONS,-23.15,976.85\n",
     {"2026-05-29|GROCER & SONS|-2315", "2026-05-30|CAFE ROMA|-480", "2026-05-30|BAKERY|-340"}, 0},
    {"no_balance_midway",
     "Date,Description,Amount,Balance\n"
     "30/05/2026,BAKERY,-3.40,973.45\n"
     "29/05/2026,CAFE ROMA,-4.80,\n"
     "28/05/2026,GROCER & SONS,-23.15,981.65\n",
     {"2026-05-28|GROCER & SONS|-2315", "2026-05-29|CAFE ROMA|-480", "2026-05-30|BAKERY|-340"}, 0},
    // Payees that only hold such a word, and a posted status.
    {"payees_naming_the_words",
     "Date,Description,Amount,Status\n"
     "02/06/2026,PENDING PARTNERS LTD,-20.00,Posted\n"
     "01/06/2026,AUTHORISED OVERDRAFT INTEREST,-1.20,Completed\n",
     {"2026-06-01|AUTHORISED OVERDRAFT INTEREST|-120", "2026-06-02|PENDING PARTNERS LTD|-2000"}, 0},
};

class CsvUnposted : public testing::TestWithParam<UnpostedCase> {};

TEST_P(CsvUnposted, RowsAreLeftOutAndCountedPostedRowsKept)
{
    const UnpostedCase &c = GetParam();
    const ReadResult result = readCsvStatement(QByteArray(c.text), csvReadingDay);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(rowTexts(result.statement.rows), c.rows);
    const Strings notes = stdStrings(result.statement.notes);
    const std::string counted = c.pending == 1
        ? "1 pending transaction was left out until the bank completes it."
        : std::to_string(c.pending) + " pending transactions were left out until the bank completes them.";
    EXPECT_EQ(std::count(notes.begin(), notes.end(), counted), c.pending > 0 ? 1 : 0) << testing::PrintToString(notes);
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                            [](const std::string &note) { return note.find("pending") != std::string::npos; }),
              c.pending > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Exports, CsvUnposted, testing::ValuesIn(unpostedCases),
                         [](const testing::TestParamInfo<UnpostedCase> &info) { return info.param.name; });

// ---- A totals line naming its period -------------------------------------------------

// A totals line at an export's foot may name the days it adds up, in the
// date column: its words make it a total, whatever digits it holds.
TEST(CsvTotalsNamingThePeriod, AreNoRowsWhateverDigitsTheyHold)
{
    const char *const feet[] = {
        "\"Totals 01/12/2025 to 15/01/2026\",\"3 transactions\",\"\",\"\u00A358.15\",\"\u00A31,000.00\"",
        "\"Total for 1 Dec 2025 - 15 Jan 2026\",,,\"58.15\",\"1000.00\"",
        "\"Totals for the period 01/12/2025 \u2013 15/01/2026:\",,,58.15,1000.00",
        "Total for December 2025,,,58.15,1000.00",
        // Sums that do not add up are still no payment.
        "\"Totals 01/12/2025 to 15/01/2026\",\"3 transactions\",\"\",\"\u00A3999.99\",\"\u00A31.00\"",
    };
    for (const char *foot : feet) {
        const QByteArray bytes = QByteArray("Date,Description,Type,Paid out,Paid in\n"
                                            "01/12/2025,ACME LTD,BGC,,1000.00\n"
                                            "03/12/2025,NORTHERN WATER,DD,45.00,\n"
                                            "15/01/2026,GROCER & SONS,DEB,13.15,\n"
                                            "\n")
            + foot + "\n";
        const ReadResult result = readCsvStatement(bytes, csvReadingDay);
        ASSERT_TRUE(result.ok()) << foot;
        EXPECT_EQ(rowTexts(result.statement.rows),
                  (Strings{"2025-12-01|ACME LTD BGC|100000", "2025-12-03|NORTHERN WATER DD|-4500",
                           "2026-01-15|GROCER & SONS DEB|-1315"}))
            << foot;
    }
    // A payee named like a total, with days after its name, stays a
    // payment even undated.
    const ReadResult payee = readCsvStatement(QByteArray("Date,Description,Amount\n"
                                                         "01/12/2025,ACME LTD,100.00\n"
                                                         ",TOTAL FITNESS 01/12/2025 TO 31/12/2025,-20.00\n"),
                                              csvReadingDay);
    ASSERT_EQ(payee.statement.rows.size(), 2u);
    EXPECT_EQ(rowText(payee.statement.rows[1]), "-|TOTAL FITNESS 01/12/2025 TO 31/12/2025|-2000");
}

} // namespace
