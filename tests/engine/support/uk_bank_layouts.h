#pragma once

// A catalogue of the layouts UK personal banking prints, one small made-up
// file per layout in that layout's own words: high-street banks, Scottish
// and Northern Irish banks, building societies, app banks and card issuers,
// as CSV exports and PDF statements. Each layout is taken from what is
// published about it (the kind of document is named above each entry: the
// bank's own help page or statement guide, published guides and converter
// notes describing its statements, or the column list of a public converter
// for its export); the people, payees, numbers and amounts are made up. Each file reads whole: every row it holds with its date and
// amount, rows the bank has not posted left out and counted, and the account
// ending and kind the file prints. Rows that moved no money in pounds (declined,
// reverted or failed, or an app's pocket in another currency) are left out
// and counted too, and a fee printed beside a payment is part of its money
// out.

#include "generated_statements.h"

#include <vector>

struct UkBankLayout {
    const char *name; // the layout's publisher and what it is: the test's label
    const char *category;
    const char *csv = nullptr;     // a CSV export's text, or
    std::vector<PageLayout> pages; // a PDF statement's lines
    std::vector<const char *> rows; // as rowText gives them, oldest first
    int pending = 0;                // rows the bank had not posted
    const char *ending = nullptr;   // the ending the file prints, if any
    const char *kind = nullptr;     // "current", "savings" or "card", where the file says
    bool reconciles = false;        // its balances lead from opening to closing
    std::vector<const char *> leftOut; // the notes counting other rows left out
};

inline std::vector<UkBankLayout> ukBankLayouts()
{
    std::vector<UkBankLayout> layouts;

    // ---- High-street banks ------------------------------------------------

    // Lloyds Banking Group's export (Lloyds, Halifax, Bank of Scotland), from
    // public converters' column lists: type codes in a column of their own,
    // the sort code kept as text by an apostrophe, newest first, a trailing
    // comma on every line.
    layouts.push_back({"BankOfScotlandCurrentCsv", "Scottish bank",
                       "Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,"
                       "Debit Amount,Credit Amount,Balance,\n"
                       "29/05/2026,DEB,'80-22-60,06123418,SCOTMID COOP DUNFERMLINE,23.15,,1576.85,\n"
                       "28/05/2026,FPI,'80-22-60,06123418,NORTHGATE ENG SALARY,,1500.00,1600.00,\n"
                       "27/05/2026,DD,'80-22-60,06123418,FIFE COUNCIL CTAX,142.00,,100.00,\n",
                       {},
                       {"2026-05-27|FIFE COUNCIL CTAX DD|-14200", "2026-05-28|NORTHGATE ENG SALARY FPI|150000",
                        "2026-05-29|SCOTMID COOP DUNFERMLINE DEB|-2315"},
                       0, "3418", nullptr, true});
    // TSB's export, from a public converter's column order: the group's
    // columns in lower case, dates written year first.
    layouts.push_back({"TsbCurrentCsv", "high street",
                       "Transaction date,Transaction type,Sort code,Account number,Transaction description,"
                       "Debit amount,Credit amount,Balance\n"
                       "2026-05-29,DEB,'77-91-40,41558820,GREGGS EDINBURGH,3.40,,896.60\n"
                       "2026-05-28,SO,'77-91-40,41558820,TO SAVER 88214411,100.00,,900.00\n"
                       "2026-05-27,FPI,'77-91-40,41558820,J HARRIS RENT SHARE,,400.00,1000.00\n",
                       {},
                       {"2026-05-27|J HARRIS RENT SHARE FPI|40000", "2026-05-28|TO SAVER 88214411 SO|-10000",
                        "2026-05-29|GREGGS EDINBURGH DEB|-340"},
                       0, "8820", nullptr, true});
    // NatWest Group's export (NatWest, Royal Bank of Scotland, Ulster Bank),
    // from public converters' column lists and the banks' glossaries of
    // statement codes: one signed
    // Value column, the account's name and its sort code and number in
    // cells of their own on every row, the group's codes ("D/D", "POS",
    // "BAC").
    layouts.push_back({"NatwestCurrentCsv", "high street",
                       "Date, Type, Description, Value, Balance, Account Name, Account Number\n"
                       "01/06/2026,D/D,OCTOPUS ENERGY,-104.00,1271.10,'REWARD ACCOUNT,'600912-31785521\n"
                       "29/05/2026,POS,4417 28MAY26 C TESCO STORES 3297,-24.90,1375.10,'REWARD ACCOUNT,"
                       "'600912-31785521\n"
                       "29/05/2026,BAC,NORTHGATE ENGINEERING,1400.00,1400.00,'REWARD ACCOUNT,'600912-31785521\n",
                       {},
                       {"2026-05-29|NORTHGATE ENGINEERING|140000", "2026-05-29|4417 28MAY26 C TESCO STORES 3297 POS|-2490",
                        "2026-06-01|OCTOPUS ENERGY|-10400"},
                       0, "5521", nullptr, true});
    // The same export of a savings account: its name says what it is.
    layouts.push_back({"RoyalBankOfScotlandInstantSaverCsv", "Scottish bank",
                       "Date, Type, Description, Value, Balance, Account Name, Account Number\n"
                       "01/06/2026,INT,GROSS INTEREST,3.12,2103.12,'INSTANT SAVER,'831543-20449917\n"
                       "15/05/2026,BAC,FROM 30571946,100.00,2100.00,'INSTANT SAVER,'831543-20449917\n",
                       {},
                       {"2026-05-15|FROM 30571946|10000", "2026-06-01|GROSS INTEREST|312"},
                       0, "9917", "savings", true});
    // Barclays' statement, from published descriptions of its statements
    // and converters' notes: money out before money in, the period printed without a year
    // on the rows, "Start balance" and "End balance", "Continued" at a page's
    // foot and the column headings again on the next.
    layouts.push_back({"BarclaysBankAccountPdf", "high street", nullptr,
                       {{
                            {40, {{40, "Barclays Bank Account"}}},
                            {55, {{40, "1 May - 31 May 2026"}}},
                            {70, {{40, "Sort Code 20-45-77 Account No 43218765"}}},
                            {150, {{40, "Date"}, {100, "Description"}, {400, "Money out \u00A3", true},
                                   {470, "Money in \u00A3", true}, {550, "Balance \u00A3", true}}},
                            {165, {{40, "1 May"}, {100, "Start balance"}, {550, "812.40", true}}},
                            {180, {{40, "5 May"}, {100, "Direct Debit to Octopus Energy"}}},
                            {195, {{100, "Ref: A1B2C3"}, {400, "104.00", true}, {550, "708.40", true}}},
                            {210, {{40, "8 May"}, {100, "Card Payment to Tesco Stores 3297"}}},
                            {225, {{100, "On 7 May"}, {400, "24.90", true}, {550, "683.50", true}}},
                            {800, {{270, "Continued"}}},
                        },
                        {
                            {150, {{40, "Date"}, {100, "Description"}, {400, "Money out \u00A3", true},
                                   {470, "Money in \u00A3", true}, {550, "Balance \u00A3", true}}},
                            {165, {{40, "29 May"}, {100, "Bank Giro Credit Ref Northgate Eng"}, {470, "1,400.00", true},
                                   {550, "2,083.50", true}}},
                            {180, {{40, "31 May"}, {100, "End balance"}, {550, "2,083.50", true}}},
                        }},
                       {"2026-05-05|Direct Debit to Octopus Energy Ref: A1B2C3|-10400",
                        "2026-05-08|Card Payment to Tesco Stores 3297 On 7 May|-2490",
                        "2026-05-29|Bank Giro Credit Ref Northgate Eng|140000"},
                       0, "8765", nullptr, true});
    // Santander's statement, from a published guide to its statements and a
    // converter's notes on its business statements: money in before money
    // out, the opening as "Previous statement balance", payment types
    // spelled out at the start of each description.
    layouts.push_back({"SantanderCurrentPdf", "high street", nullptr,
                       {{
                           {40, {{40, "Santander Everyday Current Account"}}},
                           {55, {{40, "Account number: 41558820 Sort code: 09-01-28"}}},
                           {70, {{40, "Your account summary for 1st May 2026 to 31st May 2026"}}},
                           {150, {{40, "Date"}, {100, "Description"}, {400, "Money in", true}, {470, "Money out", true},
                                  {550, "Balance", true}}},
                           {165, {{100, "Previous statement balance"}, {550, "1,020.00", true}}},
                           {180, {{40, "02/05/2026"}, {100, "DIRECT DEBIT PAYMENT TO EE LIMITED REF 5012345"},
                                  {470, "20.00", true}, {550, "1,000.00", true}}},
                           {195, {{40, "12/05/2026"}, {100, "CARD PAYMENT TO GREGGS ON 11-05-2026"}, {470, "3.40", true},
                                  {550, "996.60", true}}},
                           {210, {{40, "29/05/2026"}, {100, "FASTER PAYMENTS RECEIPT REF SALARY FROM NORTHGATE"},
                                  {400, "1,400.00", true}, {550, "2,396.60", true}}},
                           {225, {{100, "Balance carried forward"}, {550, "2,396.60", true}}},
                       }},
                       {"2026-05-02|DIRECT DEBIT PAYMENT TO EE LIMITED REF 5012345|-2000",
                        "2026-05-12|CARD PAYMENT TO GREGGS ON 11-05-2026|-340",
                        "2026-05-29|FASTER PAYMENTS RECEIPT REF SALARY FROM NORTHGATE|140000"},
                       0, "8820", "current", true});
    // HSBC's statement, from published descriptions of it: "Payment type and
    // details" with its codes (")))", "VIS", "DD", "CR"), dates "03 May 26"
    // on a day's first entry, the balance at a day's end.
    layouts.push_back({"HsbcBankAccountPdf", "high street", nullptr,
                       {{
                           {40, {{40, "Your Bank Account details"}}},
                           {55, {{40, "1 May to 31 May 2026"}}},
                           {70, {{40, "Sortcode 40-11-22 Account Number 71238765"}}},
                           {150, {{40, "Date"}, {100, "Payment type and details"}, {400, "Paid out", true},
                                  {470, "Paid in", true}, {550, "Balance", true}}},
                           {165, {{40, "01 May 26"}, {100, "BALANCE BROUGHT FORWARD"}, {550, "500.00", true}}},
                           {180, {{40, "03 May 26"}, {100, ")))"}, {130, "GREGGS LEEDS"}, {400, "3.40", true}}},
                           {195, {{100, "VIS"}, {130, "TESCO STORES 3297"}, {400, "24.90", true}, {550, "471.70", true}}},
                           {210, {{40, "29 May 26"}, {100, "CR"}, {130, "NORTHGATE ENG"}, {470, "1,400.00", true},
                                  {550, "1,871.70", true}}},
                           {225, {{40, "31 May 26"}, {100, "BALANCE CARRIED FORWARD"}, {550, "1,871.70", true}}},
                       }},
                       {"2026-05-03|))) GREGGS LEEDS|-340", "2026-05-03|VIS TESCO STORES 3297|-2490",
                        "2026-05-29|CR NORTHGATE ENG|140000"},
                       0, "8765", nullptr, true});
    // Lloyds' statement, from converters' notes on it: the type code in a
    // column of its own after the description, money in before money out,
    // dates "02 May 26", the balance brought forward as the first row.
    layouts.push_back({"LloydsClassicPdf", "high street", nullptr,
                       {{
                           {40, {{40, "Classic Account"}}},
                           {55, {{40, "Sort code 30-94-11 Account number 12904417"}}},
                           {70, {{40, "01 May 2026 to 31 May 2026"}}},
                           {150, {{40, "Date"}, {100, "Description"}, {330, "Type"}, {420, "Money In (\u00A3)", true},
                                  {490, "Money Out (\u00A3)", true}, {560, "Balance (\u00A3)", true}}},
                           {165, {{40, "01 May 26"}, {100, "BALANCE BROUGHT FORWARD"}, {560, "720.00", true}}},
                           {180, {{40, "02 May 26"}, {100, "EE LIMITED"}, {330, "DD"}, {490, "20.00", true},
                                  {560, "700.00", true}}},
                           {195, {{40, "11 May 26"}, {100, "GREGGS CD 4417"}, {330, "DEB"}, {490, "3.40", true},
                                  {560, "696.60", true}}},
                           {210, {{40, "29 May 26"}, {100, "NORTHGATE ENG"}, {330, "FPI"}, {420, "1,400.00", true},
                                  {560, "2,096.60", true}}},
                           {800, {{270, "Page 1 of 1"}}},
                       }},
                       {"2026-05-02|EE LIMITED DD|-2000", "2026-05-11|GREGGS CD 4417 DEB|-340",
                        "2026-05-29|NORTHGATE ENG FPI|140000"},
                       0, "4417", nullptr, true});
    // first direct's export, from public converters' column lists: date,
    // description, signed amount and balance.
    layouts.push_back({"FirstDirectCsv", "high street",
                       "Date,Description,Amount,Balance\n"
                       "29/05/2026,NORTHGATE ENG SALARY,1400.00,1896.60\n"
                       "12/05/2026,GREGGS LEEDS,-3.40,496.60\n",
                       {},
                       {"2026-05-12|GREGGS LEEDS|-340", "2026-05-29|NORTHGATE ENG SALARY|140000"},
                       0, nullptr, nullptr, true});

    // ---- Scottish and Northern Irish banks -------------------------------

    // Clydesdale Bank's statement (Virgin Money), from published descriptions
    // of it: payments and receipts, the sheet number at each page's foot.
    layouts.push_back({"ClydesdaleCurrentPdf", "Scottish bank", nullptr,
                       {{
                            {40, {{40, "Current Account Statement"}}},
                            {55, {{40, "Account No 30571946 Sort Code 82-11-07"}}},
                            {70, {{40, "01 Apr 2026 to 30 Apr 2026"}}},
                            {150, {{40, "Date"}, {100, "Description"}, {400, "Payments", true}, {470, "Receipts", true},
                                   {550, "Balance", true}}},
                            {165, {{100, "Balance Brought Forward"}, {550, "4,200.00", true}}},
                            {180, {{40, "02 Apr"}, {100, "D/D BRAIDWOOD INSURANCE"}}},
                            {195, {{100, "MOTOR POL BM88310"}, {400, "38.20", true}, {550, "4,161.80", true}}},
                            {790, {{270, "Sheet 1 of 2"}}},
                        },
                        {
                            {150, {{40, "Date"}, {100, "Description"}, {400, "Payments", true}, {470, "Receipts", true},
                                   {550, "Balance", true}}},
                            {165, {{40, "07 Apr"}, {100, "POS SCOTMID COOP 06APR"}, {400, "35.05", true},
                                   {550, "4,126.75", true}}},
                            {180, {{100, "Balance Carried Forward"}, {550, "4,126.75", true}}},
                            {790, {{270, "Sheet 2 of 2"}}},
                        }},
                       {"2026-04-02|D/D BRAIDWOOD INSURANCE MOTOR POL BM88310|-3820",
                        "2026-04-07|POS SCOTMID COOP 06APR|-3505"},
                       0, "1946", "current", true});
    // Ulster Bank's online statement, from the bank's "online statement
    // explained" page: a type column, then money paid in before money paid
    // out.
    layouts.push_back({"UlsterBankCurrentPdf", "Northern Irish bank", nullptr,
                       {{
                           {40, {{40, "Ulster Bank Current Account"}}},
                           {55, {{40, "Sort Code 98-00-10 Account Number 12449931"}}},
                           {70, {{40, "Period 01/05/2026 to 31/05/2026"}}},
                           {150, {{40, "Date"}, {95, "Type"}, {140, "Description"}, {400, "Paid in", true},
                                  {470, "Paid out", true}, {550, "Balance", true}}},
                           {165, {{140, "BROUGHT FORWARD"}, {550, "300.00", true}}},
                           {180, {{40, "05/05/2026"}, {95, "D/D"}, {140, "SSE AIRTRICITY"}, {470, "61.00", true},
                                  {550, "239.00", true}}},
                           {195, {{40, "28/05/2026"}, {95, "BAC"}, {140, "NORTHGATE ENG"}, {400, "1,400.00", true},
                                  {550, "1,639.00", true}}},
                           {210, {{40, "30/05/2026"}, {95, "ATM"}, {140, "LINK NEWRY"}, {470, "20.00", true},
                                  {550, "1,619.00", true}}},
                       }},
                       {"2026-05-05|D/D SSE AIRTRICITY|-6100", "2026-05-28|BAC NORTHGATE ENG|140000",
                        "2026-05-30|ATM LINK NEWRY|-2000"},
                       0, "9931", "current", true});
    // Danske Bank's statement, from the bank's "how to read your statement"
    // guide: withdrawals and lodgements, and a value date column beside the
    // date the entry was made.
    layouts.push_back({"DanskeBankCurrentPdf", "Northern Irish bank", nullptr,
                       {{
                           {40, {{40, "Danske Standard Current Account"}}},
                           {55, {{40, "Account number 50218864 Sort code 95-01-23"}}},
                           {70, {{40, "Statement 1 May 2026 to 31 May 2026"}}},
                           {150, {{40, "Date"}, {100, "Details"}, {320, "Value date"}, {420, "Withdrawals", true},
                                  {490, "Lodgements", true}, {560, "Balance", true}}},
                           {165, {{100, "Balance brought forward"}, {560, "640.00", true}}},
                           {180, {{40, "06/05/2026"}, {100, "POS MACE BELFAST"}, {320, "06/05/2026"},
                                  {420, "6.20", true}, {560, "633.80", true}}},
                           {195, {{40, "29/05/2026"}, {100, "SALARY NORTHGATE"}, {320, "29/05/2026"},
                                  {490, "1,400.00", true}, {560, "2,033.80", true}}},
                           {210, {{100, "Balance carried forward"}, {560, "2,033.80", true}}},
                       }},
                       {"2026-05-06|POS MACE BELFAST|-620", "2026-05-29|SALARY NORTHGATE|140000"},
                       0, "8864", "current", true});
    // Bank of Ireland UK's statement, from the bank's "most common terms"
    // page and published descriptions of it: payments out and in, and its own codes
    // ("365 Online", "POS", "LINK 01May").
    layouts.push_back({"BankOfIrelandUkCurrentPdf", "Northern Irish bank", nullptr,
                       {{
                           {40, {{40, "Current Account Statement"}}},
                           {55, {{40, "Sort Code 90-48-05 Account Number 60113349"}}},
                           {70, {{40, "01 May 2026 to 31 May 2026"}}},
                           {150, {{40, "Date"}, {100, "Transaction details"}, {420, "Payments - out", true},
                                  {490, "Payments - in", true}, {560, "Balance", true}}},
                           {165, {{100, "Balance brought forward"}, {560, "250.00", true}}},
                           {180, {{40, "02 May 2026"}, {100, "LINK 01MAY ER0127"}, {420, "40.00", true},
                                  {560, "210.00", true}}},
                           {195, {{40, "12 May 2026"}, {100, "365 Online J HARRIS"}, {490, "25.00", true},
                                  {560, "235.00", true}}},
                           {210, {{40, "14 May 2026"}, {100, "POS 13MAY TESCO STORES"}, {420, "18.35", true},
                                  {560, "216.65", true}}},
                       }},
                       {"2026-05-02|LINK 01MAY ER0127|-4000", "2026-05-12|365 Online J HARRIS|2500",
                        "2026-05-14|POS 13MAY TESCO STORES|-1835"},
                       0, "3349", "current", true});
    // AIB (NI)'s export, from public converters' column lists: the posted
    // account (sort code and number), the description in three parts,
    // debit and credit columns, dates with a two-digit year; a card payment
    // abroad posted in pounds beside its local amount and currency.
    layouts.push_back({"AibNiCurrentCsv", "Northern Irish bank",
                       "Posted Account, Posted Transactions Date, Description1, Description2, Description3, "
                       "Debit Amount, Credit Amount,Balance,Posted Currency,Transaction Type,Local Currency Amount,"
                       "Local Currency\n"
                       "938611-41227730,04/05/26,VDP-SPAR,NEWRY,,12.50,,487.50,GBP,Debit,12.50,GBP\n"
                       "938611-41227730,05/05/26,D/D BT GROUP,,,45.00,,442.50,GBP,Debit,45.00,GBP\n"
                       "938611-41227730,12/05/26,VDP-CARREFOUR,MALAGA,,43.10,,399.40,GBP,Debit,50.00,EUR\n"
                       "938611-41227730,29/05/26,NORTHGATE ENG,SALARY MAY,,,1400.00,1799.40,GBP,Credit,1400.00,GBP\n",
                       {},
                       {"2026-05-04|VDP-SPAR NEWRY|-1250", "2026-05-05|D/D BT GROUP|-4500",
                        "2026-05-12|VDP-CARREFOUR MALAGA|-4310", "2026-05-29|NORTHGATE ENG SALARY MAY|140000"},
                       0, "7730", nullptr, true});

    // ---- Building societies -----------------------------------------------

    // Nationwide's export of a savings account, from the society's help
    // page on downloading statements: a preamble naming the account, every
    // cell quoted, "£" amounts, dates "21 May 2026".
    layouts.push_back({"NationwideLoyaltyIsaCsv", "building society",
                       "\"Account Name:\",\"Loyalty Single Access ISA ****7731\"\n"
                       "\"Account Balance:\",\"\u00A38,412.30\"\n"
                       "\"Available Balance: \",\"\u00A38,412.30\"\n"
                       "\n"
                       "\"Date\",\"Transaction type\",\"Description\",\"Paid out\",\"Paid in\",\"Balance\"\n"
                       "\"06 Apr 2026\",\"Transfer\",\"TRANSFER FROM 30571946\",\"\",\"\u00A3400.00\",\"\u00A38,400.00\"\n"
                       "\"30 Apr 2026\",\"Interest\",\"INTEREST\",\"\",\"\u00A312.30\",\"\u00A38,412.30\"\n",
                       {},
                       {"2026-04-06|TRANSFER FROM 30571946|40000", "2026-04-30|INTEREST|1230"},
                       0, nullptr, "savings", true});
    // Yorkshire Building Society's passbook-style statement of a saver, from
    // published descriptions of it: withdrawals and deposits, forward
    // balances shortened.
    layouts.push_back({"YorkshireBuildingSocietySaverPdf", "building society", nullptr,
                       {{
                           {40, {{40, "Internet Saver Plus"}}},
                           {55, {{40, "Account number 1120448815"}}},
                           {70, {{40, "Statement 01/04/2026 to 30/04/2026"}}},
                           {150, {{40, "Date"}, {100, "Description"}, {420, "Withdrawals", true},
                                  {490, "Deposits", true}, {560, "Balance", true}}},
                           {165, {{40, "01 APR 26"}, {100, "BALANCE B/F"}, {560, "3,000.00", true}}},
                           {180, {{40, "06 APR 26"}, {100, "TFR FROM 30571946"}, {490, "250.00", true},
                                  {560, "3,250.00", true}}},
                           {195, {{40, "20 APR 26"}, {100, "WITHDRAWAL TO NOMINATED A/C"}, {420, "100.00", true},
                                  {560, "3,150.00", true}}},
                           {210, {{40, "30 APR 26"}, {100, "BALANCE C/F"}, {560, "3,150.00", true}}},
                       }},
                       {"2026-04-06|TFR FROM 30571946|25000", "2026-04-20|WITHDRAWAL TO NOMINATED A/C|-10000"},
                       0, "8815", "savings", true});
    // Coventry Building Society's fixed-rate bond, from published
    // descriptions of building society statements: "Withdrawn" and "Paid
    // in", the product named with its issue.
    layouts.push_back({"CoventryBuildingSocietyBondPdf", "building society", nullptr,
                       {{
                           {40, {{40, "1 Year Fixed Rate Bond (Issue 212)"}}},
                           {55, {{40, "Account number 77120463"}}},
                           {70, {{40, "1 January 2026 to 31 March 2026"}}},
                           {150, {{40, "Date"}, {100, "Transaction"}, {420, "Withdrawn", true}, {490, "Paid in", true},
                                  {560, "Balance", true}}},
                           {165, {{100, "Opening balance"}, {560, "10,000.00", true}}},
                           {180, {{40, "31/03/2026"}, {100, "Interest"}, {490, "104.11", true},
                                  {560, "10,104.11", true}}},
                           {195, {{100, "Closing balance"}, {560, "10,104.11", true}}},
                       }},
                       {"2026-03-31|Interest|10411"}, 0, "0463", "savings", true});
    // A building society's current account statement printed in Welsh only,
    // as UK banks and building societies with a Welsh language scheme send
    // on request: the words from their Welsh-language pages and the Welsh
    // terms for statements ("Dyddiad", "Manylion", "Arian allan", "Arian i
    // mewn", "Balans"; "Balans a ddygwyd ymlaen", "Balans i'w gario
    // ymlaen"; "Debyd Uniongyrchol", "Archeb Sefydlog"), Welsh months in
    // full and short, a summary box above the table and totals below it,
    // "Tudalen 1 o 2" at a page's foot and the headings again on the next.
    layouts.push_back({"WelshBuildingSocietyCurrentPdf", "building society", nullptr,
                       {{
                            {25, {{40, "Datganiad"}}},
                            {40, {{40, "Cyfrif Cyfredol"}}},
                            {55, {{40, "Rhif cyfrif 31785521 Cod didoli 40-12-34"}}},
                            {70, {{40, "Cyfnod y datganiad: 15 Gorffennaf 2026 i 14 Awst 2026"}}},
                            {85, {{40, "Balans agoriadol"}, {300, "1,250.00", true}}},
                            {100, {{40, "Cyfanswm allan"}, {300, "312.40", true}}},
                            {115, {{40, "Cyfanswm i mewn"}, {300, "1,400.00", true}}},
                            {130, {{40, "Balans cau"}, {300, "2,337.60", true}}},
                            {150, {{40, "Dyddiad"}, {100, "Manylion"}, {400, "Arian allan \u00A3", true},
                                   {470, "Arian i mewn \u00A3", true}, {550, "Balans \u00A3", true}}},
                            {165, {{40, "15 Gorff"}, {100, "Balans a ddygwyd ymlaen"}, {550, "1,250.00", true}}},
                            {180, {{40, "18 Gorff"}, {100, "Debyd Uniongyrchol i DWR CYMRU"}}},
                            {195, {{100, "Cyf: 88120045"}, {400, "38.40", true}, {550, "1,211.60", true}}},
                            {210, {{40, "24 Gorff"}, {100, "Taliad cerdyn i TESCO STORES 3297"}, {400, "24.90", true},
                                   {550, "1,186.70", true}}},
                            {800, {{270, "Tudalen 1 o 2"}}},
                        },
                        {
                            {40, {{40, "Parhad"}}},
                            {150, {{40, "Dyddiad"}, {100, "Manylion"}, {400, "Arian allan \u00A3", true},
                                   {470, "Arian i mewn \u00A3", true}, {550, "Balans \u00A3", true}}},
                            {165, {{40, "1 Awst"}, {100, "Archeb Sefydlog i CYNILION"}, {400, "200.00", true},
                                   {550, "986.70", true}}},
                            {180, {{40, "7 Awst"}, {100, "Trosglwyddiad o NORTHGATE CYF"}, {470, "1,400.00", true},
                                   {550, "2,386.70", true}}},
                            {195, {{40, "12 Awst"}, {100, "Arian parod PEIRIANT ARIAN CAERDYDD"}, {400, "49.10", true},
                                   {550, "2,337.60", true}}},
                            {210, {{40, "14 Awst"}, {100, "Balans i\u2019w gario ymlaen"}, {550, "2,337.60", true}}},
                            {225, {{100, "Cyfanswm allan"}, {400, "312.40", true}}},
                            {240, {{100, "Cyfanswm i mewn"}, {470, "1,400.00", true}}},
                            {800, {{270, "Tudalen 2 o 2"}}},
                            {815, {{40, "Cofrestrwyd yng Nghymru a Lloegr rhif 1234567. Awdurdodwyd gan yr Awdurdod "
                                        "Rheoleiddio Darbodus."}}},
                        }},
                       {"2026-07-18|Debyd Uniongyrchol i DWR CYMRU Cyf: 88120045|-3840",
                        "2026-07-24|Taliad cerdyn i TESCO STORES 3297|-2490",
                        "2026-08-01|Archeb Sefydlog i CYNILION|-20000",
                        "2026-08-07|Trosglwyddiad o NORTHGATE CYF|140000",
                        "2026-08-12|Arian parod PEIRIANT ARIAN CAERDYDD|-4910"},
                       0, "5521", "current", true});
    // The same society's bilingual statement: each heading, summary and
    // page line in English and Welsh side by side.
    layouts.push_back({"WelshBuildingSocietyBilingualPdf", "building society", nullptr,
                       {{
                           {25, {{40, "Statement / Datganiad"}}},
                           {40, {{40, "Current Account / Cyfrif Cyfredol"}}},
                           {55, {{40, "Account number / Rhif cyfrif 31785521"}}},
                           {70, {{40, "15 July 2026 to 14 August 2026 / 15 Gorffennaf 2026 i 14 Awst 2026"}}},
                           {150, {{30, "Date / Dyddiad"}, {90, "Details / Manylion"},
                                  {300, "Money out / Arian allan", true}, {430, "Money in / Arian i mewn", true},
                                  {565, "Balance / Balans", true}}},
                           {165, {{90, "Balance brought forward / Balans a ddygwyd ymlaen"}, {565, "1,250.00", true}}},
                           {180, {{30, "18 Jul"}, {90, "DIRECT DEBIT DWR CYMRU"}, {300, "38.40", true},
                                  {565, "1,211.60", true}}},
                           {195, {{30, "7 Aug"}, {90, "NORTHGATE CYF SALARY"}, {430, "1,400.00", true},
                                  {565, "2,611.60", true}}},
                           {210, {{90, "Balance carried forward / Balans i'w gario ymlaen"}, {565, "2,611.60", true}}},
                           {800, {{250, "Page 1 of 1 / Tudalen 1 o 1"}}},
                       }},
                       {"2026-07-18|DIRECT DEBIT DWR CYMRU|-3840", "2026-08-07|NORTHGATE CYF SALARY|140000"},
                       0, "5521", "current", true});

    // ---- App banks ---------------------------------------------------------

    // Starling's statement, from a published guide to its statements, the
    // bank's community answers and converters' notes: "Spent" and "Received", the balance at a day's end only, the
    // payments not yet settled in a section of their own.
    layouts.push_back({"StarlingPersonalPdf", "app bank", nullptr,
                       {{
                           {40, {{40, "Personal Account Statement"}}},
                           {55, {{40, "Account number 61234470 Sort code 60-83-71"}}},
                           {70, {{40, "01/05/2026 - 31/05/2026"}}},
                           {150, {{40, "Date"}, {100, "Description"}, {400, "Spent", true}, {470, "Received", true},
                                  {550, "Balance", true}}},
                           {165, {{40, "Pending transactions"}}},
                           {180, {{40, "31/05/2026"}, {100, "ROYAL HOTEL EDINBURGH"}, {400, "150.00", true}}},
                           {195, {{40, "Settled transactions"}}},
                           {210, {{40, "04/05/2026"}, {100, "GREGGS"}, {400, "3.40", true}}},
                           {225, {{40, "04/05/2026"}, {100, "TESCO STORES 3297"}, {400, "24.90", true},
                                  {550, "971.70", true}}},
                           {240, {{40, "29/05/2026"}, {100, "NORTHGATE ENGINEERING"}, {470, "1,400.00", true},
                                  {550, "2,371.70", true}}},
                       }},
                       {"2026-05-04|GREGGS|-340", "2026-05-04|TESCO STORES 3297|-2490",
                        "2026-05-29|NORTHGATE ENGINEERING|140000"},
                       1, "4470", nullptr, true});
    // Revolut's export, from public converters' column lists: started and
    // completed times, the state of each payment; a card payment still
    // pending has no completed time and no balance.
    layouts.push_back({"RevolutCurrentCsv", "app bank",
                       "Type,Product,Started Date,Completed Date,Description,Amount,Fee,Currency,State,Balance\n"
                       "CARD_PAYMENT,Current,2026-05-28 12:02:11,2026-05-29 04:10:55,Pret A Manger,-6.45,0.00,GBP,"
                       "COMPLETED,193.55\n"
                       "TOPUP,Current,2026-05-29 08:00:00,2026-05-29 08:00:02,Top-up by *5502,100.00,0.00,GBP,"
                       "COMPLETED,293.55\n"
                       "CARD_PAYMENT,Current,2026-05-30 19:41:03,,Shell Perth,-99.00,0.00,GBP,PENDING,\n"
                       "CARD_PAYMENT,Current,2026-05-31 13:15:40,,Caffe Nero,-4.80,0.00,GBP,PENDING,\n",
                       {},
                       {"2026-05-29|Pret A Manger DEB|-645", "2026-05-29|Top-up by *5502|10000"},
                       2, nullptr, nullptr, true});
    // The same export of an account with a euro pocket, from public
    // converters' notes and published lists of card payment states: a
    // payment the bank declined, reverted or failed keeps its row with its
    // state and no balance; a fee stands apart from the amount, the balance
    // taking both; the pocket's rows come in their own currency with their
    // own balance, an exchange printing one row on each side.
    layouts.push_back({"RevolutStatesFeesAndPocketsCsv", "app bank",
                       "Type,Product,Started Date,Completed Date,Description,Amount,Fee,Currency,State,Balance\n"
                       "TOPUP,Current,2026-08-03 09:00:00,2026-08-03 09:00:02,Top-up by *5502,500.00,0.00,GBP,"
                       "COMPLETED,812.40\n"
                       "CARD_PAYMENT,Current,2026-08-04 12:10:41,,Cardiff Council Parking,-12.00,0.00,GBP,DECLINED,\n"
                       "ATM,Current,2026-08-06 10:15:00,2026-08-06 10:15:03,Cash at Queen St Cardiff,-50.00,1.00,GBP,"
                       "COMPLETED,761.40\n"
                       "EXCHANGE,Current,2026-08-06 11:00:00,2026-08-06 11:00:01,Exchanged to EUR,-150.00,1.13,GBP,"
                       "COMPLETED,610.27\n"
                       "EXCHANGE,Current,2026-08-06 11:00:00,2026-08-06 11:00:01,Exchanged to EUR,172.10,0.00,EUR,"
                       "COMPLETED,172.10\n"
                       "CARD_PAYMENT,Current,2026-08-07 20:02:11,2026-08-09 04:10:55,Hotel Lisboa,-120.00,0.00,GBP,"
                       "REVERTED,\n"
                       "CARD_PAYMENT,Current,2026-08-08 13:00:00,2026-08-09 07:00:00,Pastelaria Belem,-38.40,0.00,EUR,"
                       "COMPLETED,133.70\n"
                       "CARD_PAYMENT,Current,2026-08-09 19:30:00,2026-08-10 07:00:00,Time Out Market,-22.00,0.00,EUR,"
                       "COMPLETED,111.70\n"
                       "CARD_PAYMENT,Current,2026-08-10 08:15:00,2026-08-11 07:00:00,Carris Tram,-5.50,0.00,EUR,"
                       "COMPLETED,106.20\n"
                       "TRANSFER,Current,2026-08-12 06:00:00,,To Dwr Cymru,-45.00,0.00,GBP,FAILED,\n"
                       "CARD_PAYMENT,Current,2026-08-14 17:20:00,2026-08-15 04:00:00,Tesco Stores 2841,-23.45,0.00,GBP,"
                       "COMPLETED,586.82\n"
                       "CARD_PAYMENT,Current,2026-08-15 18:30:00,,Costa Coffee,-3.10,0.00,GBP,PENDING,\n",
                       {},
                       {"2026-08-03|Top-up by *5502|50000", "2026-08-06|Cash at Queen St Cardiff|-5100",
                        "2026-08-06|Exchanged to EUR|-15113", "2026-08-15|Tesco Stores 2841 DEB|-2345"},
                       1, nullptr, nullptr, true,
                       {"3 transactions the bank did not complete (declined, reverted, failed) were left out.",
                        "4 transactions in EUR were left out: they are not in pounds."}});
    // Wise's statement of its pounds balance, from public converters' column
    // lists: newest first, dates "14-08-2026", the exchange's currencies and
    // rate in columns of their own, "Total fees" beside an amount that
    // counts them already, as the running balance shows.
    layouts.push_back({"WisePoundsBalanceCsv", "app bank",
                       "\"TransferWise ID\",Date,Amount,Currency,Description,\"Payment Reference\",\"Running Balance\","
                       "\"Exchange From\",\"Exchange To\",\"Exchange Rate\",\"Payer Name\",\"Payee Name\","
                       "\"Payee Account Number\",Merchant,\"Card Last Four Digits\",\"Card Holder Full Name\",Attachment,"
                       "Note,\"Total fees\"\n"
                       "CARD-88213,14-08-2026,-18.40,GBP,\"Card transaction of 18.40 GBP issued by Spar Aberystwyth\",,"
                       "581.60,,,,,,,\"Spar Aberystwyth\",5502,\"A Surname\",,,0.00\n"
                       "TRANSFER-771902,10-08-2026,-101.20,GBP,\"Sent money to J Harris\",RENT,600.00,GBP,EUR,1.1412,,"
                       "\"J Harris\",,,,,,,1.20\n"
                       "TRANSFER-770011,01-08-2026,450.00,GBP,\"Received money from A Surname\",,701.20,,,,"
                       "\"A Surname\",,,,,,,,0.00\n",
                       {},
                       {"2026-08-01|Received money from A Surname|45000", "2026-08-10|Sent money to J Harris|-10120",
                        "2026-08-14|Card transaction of 18.40 GBP issued by Spar Aberystwyth|-1840"},
                       0, nullptr, nullptr, true});
    // Chase UK's statement, from converters' notes on it: one signed amount
    // column with "+" before money in, the balance after every row.
    layouts.push_back({"ChaseUkPdf", "app bank", nullptr,
                       {{
                           {40, {{40, "Chase current account"}}},
                           {55, {{40, "Account number 81045526 Sort code 60-84-07"}}},
                           {70, {{40, "1 May 2026 - 31 May 2026"}}},
                           {150, {{40, "Date"}, {100, "Transaction details"}, {470, "Amount", true},
                                  {550, "Balance", true}}},
                           {165, {{40, "04 May 2026"}, {100, "Greggs"}, {470, "-\u00A33.40", true},
                                  {550, "\u00A3496.60", true}}},
                           {180, {{40, "29 May 2026"}, {100, "Northgate Engineering"}, {470, "+\u00A31,400.00", true},
                                  {550, "\u00A31,896.60", true}}},
                       }},
                       {"2026-05-04|Greggs|-340", "2026-05-29|Northgate Engineering|140000"},
                       0, "5526", "current", true});
    // Monzo's export, from public converters' column lists: the payee in
    // "Name", the raw text in "Description", the app's category and emoji;
    // a card payment abroad prints its pounds in "Amount" and "Currency",
    // and what it cost in euros in "Local amount" and "Local currency".
    layouts.push_back({"MonzoCurrentCsv", "app bank",
                       "Transaction ID,Date,Time,Type,Name,Emoji,Category,Amount,Currency,Local amount,"
                       "Local currency,Notes and #tags,Address,Receipt,Description,Category split,Money Out,Money In\n"
                       "tx_01,02/05/2026,08:12:40,Card payment,Greggs,,Eating out,-3.40,GBP,-3.40,GBP,,,,"
                       "GREGGS EDINBURGH GBR,,-3.40,\n"
                       "tx_02,05/05/2026,06:00:00,Direct Debit,EE Limited,,Bills,-20.00,GBP,-20.00,GBP,,,,"
                       "EE LIMITED,,-20.00,\n"
                       "tx_03,09/05/2026,13:20:00,Card payment,Pastelaria Belem,,Eating out,-8.62,GBP,-10.00,EUR,,,,"
                       "PASTELARIA BELEM LISBOA PRT,,-8.62,\n",
                       {},
                       {"2026-05-02|Greggs DEB|-340", "2026-05-05|EE Limited DD|-2000",
                        "2026-05-09|Pastelaria Belem DEB|-862"},
                       0, nullptr, nullptr, false});

    // ---- Card issuers -------------------------------------------------------

    // American Express's export, from public converters' column lists: purchases positive, the card member and a masked account
    // number on every row, extended details over two lines in one cell, the
    // reference quoted by an apostrophe on each side.
    layouts.push_back({"AmericanExpressCsv", "card issuer",
                       "Date,Description,Card Member,Account #,Amount,Extended Details,Appears On Your Statement As,"
                       "Address,Town/City,Postcode,Country,Reference,Category\n"
                       "03/05/2026,WAITROSE 412 EDINBURGH,MR A SURNAME,-71004,42.18,\"WAITROSE 412\nEDINBURGH\","
                       "WAITROSE 412 EDINBURGH,1 HIGH ST,EDINBURGH,EH1 1AA,UNITED KINGDOM,'AT2612300001',"
                       "General Purchases-Groceries\n"
                       "20/05/2026,PAYMENT RECEIVED - THANK YOU,MR A SURNAME,-71004,-200.00,,,,,,,'AT2614000002',\n",
                       {},
                       {"2026-05-03|WAITROSE 412 EDINBURGH AT2612300001|-4218",
                        "2026-05-20|PAYMENT RECEIVED - THANK YOU AT2614000002|20000"},
                       0, nullptr, "card", false});
    // A Northern Irish bank's credit card statement, as card issuers'
    // statement guides describe theirs: the card's number masked but for its first and last
    // four digits, a credit limit, payments marked "CR".
    layouts.push_back({"DanskeBankCreditCardPdf", "card issuer", nullptr,
                       {{
                           {40, {{40, "Danske Bank Platinum Credit Card"}}},
                           {55, {{40, "Card number 4929 **** **** 5502"}}},
                           {70, {{40, "Statement date 12 May 2026"}}},
                           {85, {{40, "Credit limit \u00A33,000.00"}, {300, "Minimum payment \u00A325.00"}}},
                           {100, {{40, "Previous balance"}, {300, "210.00", true}}},
                           {150, {{40, "Transaction date"}, {130, "Posting date"}, {220, "Details"},
                                  {540, "Amount \u00A3", true}}},
                           {165, {{40, "14 Apr"}, {130, "15 Apr"}, {220, "PAYMENT RECEIVED THANK YOU"},
                                  {540, "210.00 CR", true}}},
                           {180, {{40, "20 Apr"}, {130, "21 Apr"}, {220, "MAXOL NEWRY"}, {540, "61.37", true}}},
                           {195, {{40, "02 May"}, {130, "05 May"}, {220, "ROYAL HOTEL EDINBURGH"}, {540, "52.80", true}}},
                           {210, {{40, "New balance"}, {540, "114.17", true}}},
                       }},
                       {"2026-04-14|PAYMENT RECEIVED THANK YOU|21000", "2026-04-20|MAXOL NEWRY|-6137",
                        "2026-05-02|ROYAL HOTEL EDINBURGH|-5280"},
                       0, "5502", "card", true});
    return layouts;
}
