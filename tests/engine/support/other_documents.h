#pragma once

// Documents a household keeps beside its bank statements that are no
// statements, one small made-up file of each kind, each laid out as such
// documents are: dated lines with amounts, often an account number and a
// period, but a bill's, a payslip's, a receipt's or a letter's own words.
// Read as statements, their lines would become payments.

#include "generated_statements.h"

#include <vector>

struct OtherDocument {
    const char *name; // the test's label
    std::vector<PageLayout> pages;
};

inline std::vector<OtherDocument> otherDocuments()
{
    std::vector<OtherDocument> documents;
    // An energy supplier's bill: the balance from the last bill, the direct
    // debit that paid it, units and a standing charge, under its own
    // headings.
    documents.push_back({"EnergyBill",
                         {{
                             {40, {{40, "Glaslyn Energy"}}},
                             {55, {{40, "Your electricity bill"}}},
                             {70, {{40, "Account number 88120045"}, {300, "Bill date 5 August 2026"}}},
                             {85, {{40, "Bill period 1 July 2026 to 31 July 2026"}}},
                             {150, {{40, "Date"}, {100, "Description"}, {540, "Amount \u00A3", true}}},
                             {165, {{40, "01 Jul 2026"}, {100, "Balance from your last bill"}, {540, "45.20", true}}},
                             {180, {{40, "12 Jul 2026"}, {100, "Direct Debit payment - thank you"},
                                    {540, "45.20 CR", true}}},
                             {195, {{40, "31 Jul 2026"}, {100, "Electricity 312 kWh at 24.50p"}, {540, "76.44", true}}},
                             {210, {{40, "31 Jul 2026"}, {100, "Standing charge 31 days at 53.35p"},
                                    {540, "16.54", true}}},
                             {225, {{40, "31 Jul 2026"}, {100, "VAT at 5%"}, {540, "4.65", true}}},
                             {240, {{100, "Total charges this period"}, {540, "97.63", true}}},
                             {270, {{40, "Meter reading 04512 (actual) on 31 Jul 2026"}}},
                         }}});
    // A water company's bill: supply and wastewater charges for the half
    // year, an instalment plan.
    documents.push_back({"WaterBill",
                         {{
                             {40, {{40, "Your water and sewerage bill"}}},
                             {55, {{40, "Customer reference 6120448815"}}},
                             {70, {{40, "Charges for 1 April 2026 to 30 September 2026"}}},
                             {150, {{40, "01/04/2026"}, {100, "Water supply"}, {540, "212.40", true}}},
                             {165, {{40, "01/04/2026"}, {100, "Wastewater"}, {540, "248.10", true}}},
                             {180, {{40, "15/04/2026"}, {100, "Payment received"}, {540, "230.25", true}}},
                             {210, {{40, "Amount due on this bill"}, {540, "230.25", true}}},
                         }}});
    // The same kind of bill printed in Welsh, as a water company in Wales
    // sends it: the balance brought forward from the last bill as a
    // statement words it.
    documents.push_back({"WaterBillInWelsh",
                         {{
                             {40, {{40, "Eich bil d\u0175r a charthffosiaeth"}}},
                             {55, {{40, "Dyddiad bilio 2 Ebrill 2026"}}},
                             {70, {{40, "Y Balans a Ddygwyd Ymlaen"}, {540, "0.00", true}}},
                             {150, {{40, "01/04/2026"}, {100, "Cyflenwad d\u0175r"}, {540, "212.40", true}}},
                             {165, {{40, "01/04/2026"}, {100, "D\u0175r gwastraff"}, {540, "248.10", true}}},
                             {195, {{40, "Cyfanswm y bil"}, {540, "460.50", true}}},
                         }}});
    // A mobile network's bill: line rental, calls and data beyond the plan.
    documents.push_back({"PhoneBill",
                         {{
                             {40, {{40, "Your bill"}, {300, "Account 41558820"}}},
                             {55, {{40, "Bill period 3 Aug 2026 - 2 Sep 2026"}}},
                             {150, {{40, "Date"}, {100, "Description"}, {540, "Amount", true}}},
                             {165, {{40, "03/08/2026"}, {100, "Line rental"}, {540, "22.99", true}}},
                             {180, {{40, "14/08/2026"}, {100, "Call charges 07700 900123"}, {540, "4.12", true}}},
                             {195, {{40, "20/08/2026"}, {100, "Data beyond your data allowance"}, {540, "6.00", true}}},
                             {210, {{100, "Total"}, {540, "33.11", true}}},
                         }}});
    // A council's tax bill: the band, the year's charge and its
    // instalments.
    documents.push_back({"CouncilTaxBill",
                         {{
                             {40, {{40, "Council Tax Bill 2026/27"}}},
                             {55, {{40, "Council Tax reference 500213344"}}},
                             {70, {{40, "Council Tax band D"}}},
                             {85, {{40, "Period 1 April 2026 to 31 March 2027"}}},
                             {150, {{40, "Instalments"}}},
                             {165, {{40, "01/04/2026"}, {540, "178.40", true}}},
                             {180, {{40, "01/05/2026"}, {540, "178.40", true}}},
                             {195, {{40, "01/06/2026"}, {540, "178.40", true}}},
                             {225, {{40, "Amount payable for the year"}, {540, "1,784.00", true}}},
                         }}});
    // A payslip: pay and deductions for the month, the year to date.
    documents.push_back({"Payslip",
                         {{
                             {40, {{40, "Northgate Engineering Ltd"}, {300, "Payslip"}}},
                             {55, {{40, "Pay date 28/07/2026"}, {300, "Tax code 1257L"}}},
                             {70, {{40, "NI number QQ 12 34 56 C"}, {300, "Employee 1042"}}},
                             {150, {{40, "Basic pay"}, {540, "2,450.00", true}}},
                             {165, {{40, "PAYE tax"}, {540, "280.20", true}}},
                             {180, {{40, "National Insurance"}, {540, "167.46", true}}},
                             {195, {{40, "Gross pay"}, {540, "2,450.00", true}}},
                             {210, {{40, "Net pay"}, {540, "2,002.34", true}}},
                         }}});
    // A shop's receipt: items, a card payment and the shop's VAT number.
    documents.push_back({"ShopReceipt",
                         {{
                             {40, {{40, "Customer receipt"}}},
                             {55, {{40, "28/07/2026 14:02"}}},
                             {70, {{40, "Milk 2 pints"}, {300, "1.45", true}}},
                             {85, {{40, "Wholemeal bread"}, {300, "1.20", true}}},
                             {100, {{40, "Subtotal"}, {300, "2.65", true}}},
                             {115, {{40, "28/07/2026 Card payment"}, {300, "2.65", true}}},
                             {130, {{40, "Change due"}, {300, "0.00", true}}},
                             {145, {{40, "VAT Reg No 123 4567 89"}}},
                         }}});
    // A card issuer's letter on new terms: dates and amounts in its
    // sentences, a credit limit, and no transactions.
    documents.push_back({"CardTermsLetter",
                         {{
                             {40, {{40, "Card number ending 5502"}}},
                             {70, {{40, "Dear Mrs Jones"}}},
                             {85, {{40, "Important changes to your credit card terms"}}},
                             {100, {{40, "01/09/2026"}, {100, "New cash fee per withdrawal"}, {540, "3.00", true}}},
                             {115, {{40, "01/09/2026"}, {100, "Late payment fee"}, {540, "12.00", true}}},
                             {130, {{40, "Your credit limit stays at"}, {540, "3,000.00", true}}},
                             {160, {{40, "Yours sincerely"}}},
                         }}});
    return documents;
}
