#include "statements/payee_key.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

struct PayeeCase {
    const char *name;
    const char *description;
    const char *key;
    const char *type;
};

class PayeeKey : public testing::TestWithParam<PayeeCase> {};

TEST_P(PayeeKey, KeyAndPaymentTypeFollowTheDescription)
{
    const QString description = QString::fromUtf8(GetParam().description);
    EXPECT_EQ(payeeKey(description), QString::fromUtf8(GetParam().key));
    EXPECT_EQ(paymentType(description), QString::fromUtf8(GetParam().type));
}

const PayeeCase payeeCases[] = {
    {"direct_debit_code", "NORTHERN WATER 123456 DD", "NORTHERN WATER", "Direct Debit"},
    {"direct_debit_phrase", "Direct Debit to Northern Water ref 99", "NORTHERN WATER", "Direct Debit"},
    {"card_with_date_and_number", "CARD PAYMENT TO GROCER & SONS 4452 ON 12 NOV", "GROCER SONS", "Card"},
    {"punctuation_splits_tokens", "COUNCIL-TAX*HARBOUR.GOV", "COUNCIL TAX HARBOUR GOV", "Unknown"},
    {"first_four_tokens_only", "ALPHA BETA GAMMA DELTA EPSILON", "ALPHA BETA GAMMA DELTA", "Unknown"},
    {"one_letter_and_digit_tokens_dropped", "A B C 24HR GARAGE 7", "GARAGE", "Unknown"},
    {"standing_order", "RENT FLAT 2 STO", "RENT FLAT", "Standing order"},
    {"standing_order_phrase", "Standing Order Landlord", "LANDLORD", "Standing order"},
    {"paypal", "PAYPAL *STREAMCO", "PAYPAL STREAMCO", "PayPal"},
    {"faster_payment_out", "J SMITH FPO", "SMITH", "Bank transfer"},
    {"faster_payment_phrase", "Faster Payment J Smith", "SMITH", "Bank transfer"},
    {"salary_credit", "ACME LTD SALARY BGC", "ACME LTD SALARY", "Unknown"},
    {"nothing_left", "DD 12/11 REF 3", "", "Direct Debit"},
    {"lower_case_and_accents", "café nero", "CAFÉ NERO", "Unknown"},
    // The same wording opens every card payment of some banks.
    {"card_transaction_issued_by", "Card transaction of 10.99 GBP issued by NETFLIX.COM", "NETFLIX COM", "Card"},
    // Payment type lines and card boilerplate printed around the payee.
    {"automated_credit", "Automated Credit ACME LOGISTICS LTD", "ACME LOGISTICS LTD", "Unknown"},
    {"bank_giro_credit", "BANK GIRO CREDIT REF ACME LOGISTICS", "ACME LOGISTICS", "Unknown"},
    {"bill_payment", "Bill Payment to J HARRIS LETTINGS", "HARRIS LETTINGS", "Unknown"},
    {"credit_alone_is_kept", "ACME CREDIT UNION", "ACME CREDIT UNION", "Unknown"},
    {"card_transaction_town_and_country", "Card Transaction 4417 01OCT25 C , SPOTIFY LONDON GB", "SPOTIFY", "Card"},
    {"card_payment_with_its_date_line", "Card Payment to Netflix.com On 02 Nov", "NETFLIX COM", "Card"},
    {"type_word_after_the_payee", "YORKSHIRE WATER Transaction", "YORKSHIRE WATER", "Unknown"},
    {"country_after_a_lone_payee_is_dropped_alone", "SPOTIFY GB", "SPOTIFY", "Unknown"},
    {"town_is_dropped_before_the_first_four", "ONE TWO THREE FOUR LEEDS GB", "ONE TWO THREE FOUR", "Unknown"},
    {"card_transaction_other_merchant", "Card transaction of 4.50 GBP issued by CAFE ROMA LONDON", "CAFE ROMA LONDON",
     "Card"},
    // A payee named by a letter and a digit keeps its key where the tokens
    // leave nothing, and a reference alone still gives none.
    {"letter_and_digit_payee", "DIRECT DEBIT PAYMENT TO O2 REF O2-12733019", "O2", "Direct Debit"},
    {"letter_and_digit_payee_with_its_code", "O2 DD", "O2", "Direct Debit"},
    {"one_digit_payee", "DIRECT DEBIT PAYMENT TO 3 REF 5521907", "3", "Direct Debit"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PayeeKey, testing::ValuesIn(payeeCases),
                         [](const testing::TestParamInfo<PayeeCase> &info) { return info.param.name; });

struct TimingCase {
    const char *name;
    const char *description;
    PostingTiming timing;
};

class PostingTimings : public testing::TestWithParam<TimingCase> {};

// A card payment, cash and a refund wait to be posted; a credit, a direct
// debit, a standing order and a transfer are posted the day they are made;
// a bare payee says neither.
TEST_P(PostingTimings, FollowWhatTheTextSaysThePaymentIs)
{
    EXPECT_EQ(int(postingTiming(QString::fromUtf8(GetParam().description))), int(GetParam().timing));
}

const TimingCase timingCases[] = {
    {"card_payment", "CARD PAYMENT TO GREGGS ON 16 MAY", PostingTiming::Waits},
    {"card_code", "POS HARBOUR BAKERY WHITBY", PostingTiming::Waits},
    {"cash_machine", "CASH ATM NOTEMACHINE LEEDS ON 12 SEP", PostingTiming::Waits},
    {"refund", "REFUND FROM JOHN LEWIS", PostingTiming::Waits},
    {"cheque", "CHQ 000123", PostingTiming::Waits},
    {"direct_debit", "DIRECT DEBIT TO OCTOPUS ENERGY REF 5012345678", PostingTiming::OnItsDay},
    {"standing_order", "RENT FLAT 2 STO", PostingTiming::OnItsDay},
    {"bank_credit", "BANK CREDIT HARBOURSIDE CARE", PostingTiming::OnItsDay},
    {"giro_credit_code", "BGC NORTHGATE ENGINEERING", PostingTiming::OnItsDay},
    {"wages_in_an_export", "HARBOURSIDE CARE WAGES", PostingTiming::OnItsDay},
    {"salary_in_an_export", "Northgate Engineering Salary", PostingTiming::OnItsDay},
    {"automated_credit", "Automated Credit ACME LOGISTICS LTD", PostingTiming::OnItsDay},
    {"faster_payment", "Faster Payment J Smith", PostingTiming::OnItsDay},
    {"transfer", "TRANSFER TO SAVINGS POT", PostingTiming::OnItsDay},
    {"bill_payment", "Bill Payment to J HARRIS LETTINGS", PostingTiming::OnItsDay},
    // A payee alone, and a payee whose name reads as a bank's code for a
    // transfer elsewhere ("BP"), say nothing.
    {"payee_alone", "HARBOUR BAKERY", PostingTiming::Unknown},
    {"petrol_station", "BP CONNECT LEEDS", PostingTiming::Unknown},
    {"credit_union", "ACME CREDIT UNION", PostingTiming::Unknown},
};

INSTANTIATE_TEST_SUITE_P(Cases, PostingTimings, testing::ValuesIn(timingCases),
                         [](const testing::TestParamInfo<TimingCase> &info) { return info.param.name; });

} // namespace

namespace {

struct TokenCase {
    const char *name;
    const char16_t *description;
    const char16_t *token;
};

class DescriptionToken : public testing::TestWithParam<TokenCase> {};

// The quick answer for Latin-1 text is the word list's answer, for text
// where upper case changes letters or lengths too.
TEST_P(DescriptionToken, AgreesWithTheWordList)
{
    const QString description = QString::fromUtf16(GetParam().description);
    const QString token = QString::fromUtf16(GetParam().token);
    EXPECT_EQ(hasDescriptionToken(description, token), descriptionTokens(description).contains(token));
}

const TokenCase tokenCases[] = {
    {"codeAlone", u"DD", u"DD"},
    {"codeInLowerCase", u"northern water dd", u"DD"},
    {"codeInsideAWord", u"ADDRESS", u"DD"},
    {"codeAfterPunctuation", u"WATER*DD/123", u"DD"},
    {"codeJoinedToDigits", u"DD123", u"DD"},
    {"latin1Text", u"CAF\u00c9 ROMA \u00a3 DEB", u"DEB"},
    {"latin1LetterInTheWord", u"D\u00c9B", u"DEB"},
    {"sharpSUpperCasesToTwoLetters", u"STRA\u00dfE SS", u"SS"},
    {"sharpSAloneMakesTheCode", u"\u00df", u"SS"},
    {"microSign", u"\u00b5 FPI", u"FPI"},
    {"superscriptDigit", u"CPT\u00b2", u"CPT"},
    {"dotlessIUpperCasesToAscii", u"F\u0131X", u"FIX"},
    {"greekYpogegrammeniBecomesALetter", u"PAY\u0345", u"PAY"},
    {"emptyDescription", u"", u"DD"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DescriptionToken, testing::ValuesIn(tokenCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

struct NameCase {
    const char *name;
    const char *description;
    const char *payee;
};

class PayeeName : public testing::TestWithParam<NameCase> {};

TEST_P(PayeeName, IsThePayeeAsPrinted)
{
    EXPECT_EQ(payeeName(QString::fromUtf8(GetParam().description)), QString::fromUtf8(GetParam().payee));
}

const NameCase nameCases[] = {
    {"leading_type_phrase", "Bank credit NORTHGATE ENGINEERING", "Northgate Engineering"},
    {"town_and_country", "PUREGYM LEEDS GB", "Puregym"},
    {"two_word_payee_town_and_country", "DISNEY PLUS LONDON GB", "Disney Plus"},
    {"type_word_of_the_payee_stays", "DD DIRECT LINE INS POL 12345678", "Direct Line Ins Pol"},
    {"type_word_of_the_payee_after_the_type_phrase", "Direct Debit DIRECT LINE INS", "Direct Line Ins"},
    {"initial_stays", "Faster Payment from K PATEL Ref: 0042", "K Patel"},
    {"card_number_date_stamp_and_place", "Card Transaction 4417 02SEP25 C , NETFLIX.COM , AMSTERDAM GB",
     "Netflix.com"},
    {"card_boilerplate_after_the_payee", "SAINSBURYS S/MKTS CD 4417 DEB", "Sainsburys S/mkts"},
    {"card_payment_with_town_and_card", "Card payment SAINSBURYS S/MKTS BRADFORD GB CARD 4417 03JAN",
     "Sainsburys S/mkts"},
    {"contactless_payment_to", "Contactless Payment to Lidl Gb", "Lidl"},
    {"country_before_the_town", "LIDL GB, SHIPLEY", "Lidl"},
    {"reference_after_the_payee", "Direct Debit to Leeds City Council Ref: 5012345678", "Leeds City Council"},
    {"mixed_case_keeps_short_capitals", "Direct Debit to EE Limited Ref: 7712345678", "EE Limited"},
    {"card_use_date", "Card Payment to Netflix.com On 02 Nov", "Netflix.com"},
    {"issued_by", "Card transaction of 10.99 GBP issued by NETFLIX.COM", "Netflix.com"},
    {"account_number_then_payee", "To A/C 87654321 , MONTHLY SAVE", "Monthly Save"},
    {"apostrophe_in_the_payee", "SAINSBURY'S SMKT 1234 POS", "Sainsbury's Smkt"},
    {"code_after_a_reference", "NORTHERN WATER 123456 DD", "Northern Water"},
    {"nothing_of_a_payee", "OnLine Transaction To A/C 87654321 Via Mobile Xfer", ""},
    // A big bank's lines open with the whole type phrase and run on to the
    // reference and the mandate; a PDF prints them on two lines, joined here.
    {"bank_giro_credit_ref_and_its_reference", "BANK GIRO CREDIT REF ACME LOGISTICS LTD, SALARY", "Acme Logistics"},
    {"standing_order_via_faster_payment",
     "STANDING ORDER VIA FASTER PAYMENT TO J HARRIS LETTINGS REFERENCE FLAT 2 RENT , MANDATE NO 12",
     "J Harris Lettings"},
    {"direct_debit_payment_to", "DIRECT DEBIT PAYMENT TO OCTOPUS ENERGY REF A-4F1B2C3D, MANDATE NO 0012",
     "Octopus Energy"},
    {"bill_payment_via_faster_payment", "BILL PAYMENT VIA FASTER PAYMENT TO D CHAPMAN REFERENCE ALLOTMENT , MANDATE NO 3",
     "D Chapman"},
    {"third_party_payment_via_faster_payment",
     "Third party payment made via Faster Payment to EXAMPLE LETTINGS Reference 4000123", "Example Lettings"},
    {"reference_before_the_payer", "FASTER PAYMENTS RECEIPT REF ALLOTMENT FROM D CHAPMAN", "D Chapman"},
    {"joined_reference_before_the_payer", "FASTER PAYMENTS RECEIPT REF.ALLOTMENT FROM D CHAPMAN", "D Chapman"},
    {"type_phrase_after_the_payee", "OCTOPUS ENERGY DIRECT DEBIT PAYMENT", "Octopus Energy"},
    // Card lines: the card, the day and the town of its use follow the payee.
    {"card_ending_date_and_town", "Card Payment AUDIBLE UK Card ending 4417, 03 Sep, London", "Audible UK"},
    {"card_code_town_and_date", "CARD PAYMENT SPOTIFY CD 4417 LONDON 05SEP26", "Spotify"},
    {"town_before_the_card_code", "DEB APPLE.COM/BILL CORK CD 4417 06SEP26", "Apple.com/bill"},
    {"two_word_town", "CARD PAYMENT TO JOHN LEWIS MILTON KEYNES ON 04-09-2026", "John Lewis"},
    // An employer's credit says what it pays.
    {"trailing_pay_word", "BGC BROADLAND FOODS WAGES", "Broadland Foods"},
    {"pay_word_company_form_and_code", "ACME LOGISTICS LTD SALARY BGC", "Acme Logistics"},
    // What stays: a town inside the payee's name, a company form beside a
    // one-word name.
    {"town_after_of_stays", "DD UNIVERSITY OF LEEDS 100234", "University Of Leeds"},
    {"town_after_for_stays", "CARD PAYMENT TO TRANSPORT FOR LONDON ON 02-09-2026", "Transport For London"},
    {"town_inside_the_name_stays", "LEEDS CITY COUNCIL 5012345678 DD", "Leeds City Council"},
    {"company_form_beside_one_word_stays", "DIRECT DEBIT PAYMENT TO SKY LTD REF 44120, MANDATE NO 7", "Sky Ltd"},
    // A town ends a name only where the words before it name the payee
    // without it.
    {"town_after_a_word_that_needs_it", "DD ROYAL LONDON RL00331290", "Royal London"},
    {"town_before_the_country_after_a_join", "TRANSPORT FOR LONDON GB", "Transport For London"},
    {"two_word_town_before_the_country", "JOHN LEWIS MILTON KEYNES GB", "John Lewis"},
    // A payee named by a digit or two letters.
    {"letter_and_digit_payee_before_its_reference", "DIRECT DEBIT PAYMENT TO O2 REF O2-12733019", "O2"},
    {"two_letter_payee_alone", "DD EE", "EE"},
    {"one_digit_payee", "DIRECT DEBIT PAYMENT TO 3 REF 5521907", "3"},
    {"house_number_before_a_street", "SO 1 HIGH STREET RENT", "High Street Rent"},
    // What a card line abroad prints after the payee.
    {"foreign_amount_and_rate_after_the_town",
     "CARD PAYMENT TO MEDIUM.COM SAN FRANCISCO 5.00 USD RATE 0.7769 ON 03 SEP", "Medium.com"},
    {"web_address_town_and_country_code", "NETFLIX.COM AMSTERDAM NLD", "Netflix.com"},
    // An app bank's tidy name of the payee, then its card line.
    {"tidy_name_before_the_card_line", "Netflix NETFLIX.COM AMSTERDAM NLD DEB", "Netflix"},
    {"type_column_after_the_payee", "West Herts Hospitals NHS Bank credit", "West Herts Hospitals NHS"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PayeeName, testing::ValuesIn(nameCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Names printed many ways: one payee in every printing must give one name.
struct PrintedName {
    std::string name;
    QString description;
    QString payee;
};

void PrintTo(const PrintedName &printed, std::ostream *out)
{
    *out << '"' << printed.description.toStdString() << '"';
}

class GeneratedPayeeName : public testing::TestWithParam<PrintedName> {};

TEST_P(GeneratedPayeeName, IsThePayeeHoweverItIsPrinted)
{
    EXPECT_EQ(payeeName(GetParam().description), GetParam().payee);
}

struct Payee {
    const char *printed;
    const char *name;
};

// "%1" is the payee, "%2" a place, "%3" a digit or number of the line's own.
struct Printing {
    const char *name;
    const char *text;
};

std::string slug(const QString &text)
{
    std::string out;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            out += char(c.toLower().unicode());
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out;
}

void addPrintings(std::vector<PrintedName> &cases, const char *group, std::initializer_list<Payee> payees,
                  std::initializer_list<Printing> printings, std::initializer_list<const char *> places,
                  std::initializer_list<const char *> numbers = {""})
{
    int row = 0;
    for (const Payee &payee : payees) {
        for (const Printing &printing : printings) {
            for (const char *place : places) {
                for (const char *number : numbers) {
                    const QString description = QString::fromUtf8(printing.text)
                                                    .replace(QLatin1String("%1"), QString::fromUtf8(payee.printed))
                                                    .replace(QLatin1String("%2"), QString::fromUtf8(place))
                                                    .replace(QLatin1String("%3"), QString::fromUtf8(number))
                                                    .simplified();
                    const std::string payeeSlug = slug(QString::fromUtf8(payee.printed));
                    cases.push_back({std::string(group) + (payeeSlug.empty() ? "" : "_" + payeeSlug) + '_'
                                         + printing.name + '_' + std::to_string(row++),
                                     description, QString::fromUtf8(payee.name)});
                }
            }
        }
    }
}

std::vector<PrintedName> printedNames()
{
    std::vector<PrintedName> cases;
    // Card lines print the town of use after the payee, other lines none;
    // a town inside the payee's name stays, wherever the line puts one.
    addPrintings(cases, "town",
                 {{"PUREGYM", "Puregym"},
                  {"JOHN LEWIS", "John Lewis"},
                  {"DISNEY PLUS", "Disney Plus"},
                  {"SAINSBURYS S/MKTS", "Sainsburys S/mkts"},
                  {"ROYAL LONDON", "Royal London"},
                  {"GREATER MANCHESTER", "Greater Manchester"},
                  {"TRANSPORT FOR LONDON", "Transport For London"},
                  {"UNIVERSITY OF LEEDS", "University Of Leeds"},
                  {"LEEDS CITY COUNCIL", "Leeds City Council"}},
                 {{"alone", "%1"},
                  {"direct_debit", "DD %1 RL00331290"},
                  {"direct_debit_payment", "DIRECT DEBIT PAYMENT TO %1 REF 44120, MANDATE NO 7"},
                  {"town_and_country", "%1 %2 GB"},
                  {"card_payment_on", "CARD PAYMENT TO %1 %2 ON 03 SEP"},
                  {"card_payment_card", "Card payment %1 %2 GB CARD 4417 05FEB"},
                  {"card_code", "%1 %2 CD 4417 DEB"},
                  {"town", "%1 %2"}},
                 {"LEEDS", "MILTON KEYNES", "LONDON"});
    // Short payees against the card endings, days, flat and house numbers
    // and references printed around payees.
    addPrintings(cases, "short",
                 {{"O2", "O2"}, {"EE", "EE"}, {"3", "3"}, {"BT", "BT"}},
                 {{"direct_debit_payment", "DIRECT DEBIT PAYMENT TO %1 REF O2-12733019"},
                  {"code_before", "DD %1"},
                  {"code_after", "%1 DD"},
                  {"reference_after", "%1 12733019 DD"},
                  {"direct_debit_to", "Direct Debit to %1 Ref: 7712345678"},
                  {"mandate", "STANDING ORDER %1, MANDATE NO 12"}},
                 {""});
    addPrintings(cases, "noise",
                 {{"PUREGYM", "Puregym"}, {"ROYAL LONDON", "Royal London"}, {"HOLBECK LETTINGS", "Holbeck Lettings"}},
                 {{"number_before", "%3 %1 DD"},
                  {"number_after", "%1 %3 SO"},
                  {"reference", "DIRECT DEBIT PAYMENT TO %1 REF %3"},
                  {"card_day", "CARD PAYMENT TO %1 ON %3 SEP"}},
                 {""}, {"2", "03", "7", "12"});
    addPrintings(cases, "nothing", {{"", ""}},
                 {{"reference_only", "DD 12/11 REF %3"}, {"card_details_only", "4417 02SEP25 C %3"}}, {""},
                 {"3", "O2", "12"});
    // Card payments abroad: the foreign amount, its currency and the rate,
    // after the place or without one.
    const std::initializer_list<Payee> abroad = {{"MEDIUM.COM", "Medium.com"},
                                                 {"SPOTIFY", "Spotify"},
                                                 {"AIRBNB", "Airbnb"},
                                                 {"HOTEL DU LAC", "Hotel Du Lac"},
                                                 {"LOW RATE LOANS", "Low Rate Loans"}};
    const std::initializer_list<const char *> cities = {"", "SAN FRANCISCO", "DUBLIN", "AMSTERDAM", "NEW YORK"};
    addPrintings(cases, "foreign", abroad,
                 {{"rate_after", "CARD PAYMENT TO %1 %2 %3 RATE 0.7769 ON 03 SEP"},
                  {"at_rate", "%1 %2 %3 @ 1.2871"},
                  {"at_rate_and_card", "%1 %2 %3 @ 1.1612 CD 4417"},
                  {"fx_rate", "VIS %1 %2 %3 FX RATE 0.8612"},
                  {"exchange_rate", "%1 %2 %3 EXCHANGE RATE 0.0731 NON-STERLING FEE"}},
                 cities, {"5.00 USD", "12.99 EUR", "1,250.00 SEK", "3000 JPY", "CHF 45.50"});
    addPrintings(cases, "foreign_parts", abroad, {{"commas", "Card Payment to %1, %3, Rate 0.7769/GBP On 03-09-2026"}},
                 {""}, {"5.00 USD", "12.99 EUR"});
    // A country code ends a card line abroad, after the town of use.
    addPrintings(cases, "country", abroad, {{"code", "%1 %2 %3"}}, {"SAN FRANCISCO", "AMSTERDAM", "SOLNA"},
                 {"NLD", "USA", "IRL", "SWE"});
    // An employer's credit: a pay word and the month it pays, in either
    // order, after the employer's name and its company form.
    addPrintings(cases, "pay",
                 {{"HALLAM ENGINEERING LTD", "Hallam Engineering"},
                  {"NORTHERN CARE TRUST", "Northern Care Trust"},
                  {"ACME LOGISTICS", "Acme Logistics"}},
                 {{"pay_word_then_month", "%1 %2 %3"},
                  {"month_then_pay_word", "%1 %3 %2"},
                  {"code_first", "BGC %1 %2 %3"},
                  {"type_phrase_first", "Automated Credit %1 %2 %3"}},
                 {"SALARY", "WAGES", "PAY"}, {"NOV", "SEPT", "DECEMBER", "MAY"});
    // A payer's reference after the payee, as the line under the payee's
    // line prints it: what the payment is for, or the home it names.
    addPrintings(cases, "reference",
                 {{"LISBURN ROAD LETTINGS", "Lisburn Road Lettings"},
                  {"J HARRIS LETTINGS", "J Harris Lettings"},
                  {"HOLBECK HOMES", "Holbeck Homes"}},
                 {{"type_line_first", "Standing Order %1 %2"}, {"code_after", "%1 %2 SO"}},
                 {"RENT RAVENHILL", "FLAT 2 RENT", "RENT", "CTAX 2026", "INV 30211", "FLAT 4B"});
    // Names that hold those words as their own keep them: a purpose word
    // leading the name or after its first word, a flat without a number, a
    // month not after a pay word, a name of a month before a pay word.
    for (const auto &[description, payee] : std::initializer_list<std::pair<const char *, const char *>>{
             {"RENT A CAR", "Rent A Car"},
             {"BUDGET RENT A CAR 0042", "Budget Rent A Car"},
             {"BOSTON TEA FLAT WHITE", "Boston Tea Flat White"},
             {"ROYAL MAIL DECEMBER", "Royal Mail December"},
             {"J MAY WAGES", "J May"},
             {"PAY MAY", "Pay May"}}) {
        cases.push_back({"keep_" + slug(QString::fromUtf8(description)), QString::fromUtf8(description),
                         QString::fromUtf8(payee)});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Printings, GeneratedPayeeName, testing::ValuesIn(printedNames()),
                         [](const auto &info) { return info.param.name; });

struct SameCase {
    const char *name;
    const char *first;
    const char *second;
    bool same;
};

class SamePayee : public testing::TestWithParam<SameCase> {};

TEST_P(SamePayee, NeedsALeadingPayeeWordANumberOrTheChequeInCommon)
{
    const PayeeMarks first = payeeMarks(QString::fromUtf8(GetParam().first));
    const PayeeMarks second = payeeMarks(QString::fromUtf8(GetParam().second));
    EXPECT_EQ(samePayee(first, second), GetParam().same);
    EXPECT_EQ(samePayee(second, first), GetParam().same);
}

const SameCase sameCases[] = {
    {"card_abroad", "Card Transaction 4417 02SEP25 C , NETFLIX.COM , AMSTERDAM GB",
     "4417 02SEP25 , NETFLIX.COM , AMSTERDAM GB POS", true},
    {"card_with_town", "Card payment SAINSBURYS S/MKTS BRADFORD GB CARD 4417 03JAN", "SAINSBURYS S/MKTS CD 4417 DEB",
     true},
    {"account_number", "OnLine Transaction To A/C 87654321 Via Mobile Xfer", "To A/C 87654321 , MONTHLY SAVE", true},
    {"credit", "Bank credit NORTHGATE ENGINEERING", "Northgate Engineering SALARY", true},
    {"contactless", "LIDL GB, SHIPLEY", "Contactless Payment to Lidl Gb", true},
    {"equal_two_letter_key", "BT DD", "Direct Debit BT", true},
    {"other_payees", "TESCO STORES 4417", "SHELL ALWOODLEY 4417", false},
    {"boilerplate_only", "Card Payment ONLINE TRANSFER GB 02SEP25", "Cash Withdrawal ONLINE TRANSFER GB 02SEP25", false},
    {"masked_card_number", "AMAZON.COM 543484******5254", "EBAY.COM 543484******5254", false},
    {"short_numbers", "CHQ 4417", "4417", false},
    {"six_digit_reference", "CHQ 100234", "100234", true},
    // A town, a country or a trading word names no payee on its own.
    {"town_in_common", "GREGGS LEEDS GB", "PUREGYM LEEDS GB", false},
    {"town_without_a_country", "GREGGS LEEDS", "Card Payment to Puregym Leeds On 03 Sep", false},
    {"services", "ANGLIAN WATER SERVICES", "CAPITA SERVICES", false},
    {"stores", "TESCO STORES 3341", "ALDI STORES 5521", false},
    {"market_leading_one_payee", "GRAINGER MARKET", "MARKET TAVERN", false},
    {"payee_named_by_trading_words_alone", "Card Payment to Market Tavern On 03 Sep", "MARKET TAVERN LEEDS CD 4417 DEB",
     true},
    {"food", "CO-OP FOOD", "FARMFOODS FOOD CARDIFF", false},
    {"street_leading_neither", "GREGGS BRIGGATE", "BOOTS BRIGGATE", false},
    {"town_added_by_one_file", "HOLLAND BARRETT", "HOLLAND BARRETT CARDIFF", true},
    {"hyphenated_payee", "CO-OP FOOD", "CO-OP FOOD CARDIFF", true},
    {"payee_after_a_network_code", "LNK LLOYDS BANK CD 4417", "Cash withdrawal LLOYDS BANK LEEDS GB CARD 4417 09SEP",
     true},
    // A cheque is its number, whatever else the lines share.
    {"cheques_with_other_numbers", "CHEQUE 100244", "CHEQUE 100245", false},
    {"short_cheque_numbers", "CHQ 000412", "CHEQUE 413", false},
    {"one_cheque_printed_two_ways", "CHQ 000412", "CHEQUE 412", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SamePayee, testing::ValuesIn(sameCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct LikenessCase {
    const char *name;
    const char *saved;
    const char *likelier;
    const char *lessLike;
};

class PayeeLikeness : public testing::TestWithParam<LikenessCase> {};

// Where two rows could stand for one saved payment, the one naming it more
// closely is paired with it; both still name it, and either order agrees.
TEST_P(PayeeLikeness, OrdersTwoRowsThatBothNameOnePayee)
{
    const PayeeMarks saved = payeeMarks(QString::fromUtf8(GetParam().saved));
    const PayeeMarks likelier = payeeMarks(QString::fromUtf8(GetParam().likelier));
    const PayeeMarks lessLike = payeeMarks(QString::fromUtf8(GetParam().lessLike));
    EXPECT_GT(payeeLikeness(lessLike, saved), 0);
    EXPECT_GT(payeeLikeness(likelier, saved), payeeLikeness(lessLike, saved));
    EXPECT_EQ(payeeLikeness(likelier, saved), payeeLikeness(saved, likelier));
    EXPECT_EQ(payeeLikeness(lessLike, saved), payeeLikeness(saved, lessLike));
}

const LikenessCase likenessCases[] = {
    {"more_words_in_common", "HOLLAND BARRETT", "HOLLAND BARRETT CARDIFF", "HOLLAND PARK CAFE"},
    {"account_number_over_a_word", "To A/C 87654321 , MONTHLY SAVE",
     "OnLine Transaction To A/C 87654321 Via Mobile Xfer", "MONTHLY SAVE PLAN"},
    {"equal_key_over_a_word", "VIRGIN MEDIA", "Direct Debit VIRGIN MEDIA VM30551234", "VIRGIN ACTIVE"},
    {"leading_word_over_a_later_one", "LLOYDS PHARMACY", "LLOYDS CD 4417", "LNK LLOYDS BANK"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PayeeLikeness, testing::ValuesIn(likenessCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The payment-type codes UK banks print beside the payee ("D/D", "DD",
// "D D", "S/o", "STO", "FPO", "BGC", "CR" …, before it, after it or between
// its name and a reference) are no word of its name: one payee printed
// with and without them is one name, and the name shown carries none.
// Short forms ("INS", "CNCL") and a company form name the same payee as
// the words spelled out or left out. Letters that only look like a code
// (initials, "S/MKTS") stay.
struct CodeCase {
    const char *name;
    const char *first;
    const char *second;
    const char *firstName; // payeeName(first)
    bool one;              // the two names are one payee's
    const char *type = nullptr; // paymentType(first), where the case says
};

class TypeCodes : public testing::TestWithParam<CodeCase> {};

TEST_P(TypeCodes, AreNoPayeeWords)
{
    const CodeCase &c = GetParam();
    const QString first = payeeName(QString::fromUtf8(c.first));
    const QString second = payeeName(QString::fromUtf8(c.second));
    EXPECT_EQ(first, QString::fromUtf8(c.firstName));
    EXPECT_EQ(comparablePayeeName(first) == comparablePayeeName(second), c.one)
        << first.toStdString() << " | " << second.toStdString();
    if (c.type) {
        EXPECT_EQ(paymentType(QString::fromUtf8(c.first)), QString::fromUtf8(c.type));
    }
}

const CodeCase codeCases[] = {
    // One payee: a statement's code beside its export's.
    {"slash_code_and_reference_beside_code_and_company_form", "D/D SOLASTA ENERGY SE-8840217",
     "DD SOLASTA ENERGY LTD", "Solasta Energy", true, "Direct Debit"},
    {"slash_code_and_insurance_beside_its_short_form", "D/D BRAIDWOOD INSURANCE MOTOR POL BM88310",
     "DD BRAIDWOOD INS MOTOR POL BM88310", "Braidwood Insurance Motor Pol", true, "Direct Debit"},
    {"slash_code_in_mixed_case", "D/d Kelpie Gym", "Kelpie Gym", "Kelpie Gym", true, "Direct Debit"},
    {"standing_order_slash_code", "S/o Heatherbank Lettings", "HEATHERBANK LETTINGS", "Heatherbank Lettings", true,
     "Standing order"},
    {"slash_code_in_lower_case", "s/o heatherbank lettings", "HEATHERBANK LETTINGS SO", "heatherbank lettings", true,
     "Standing order"},
    {"slash_code_with_spaces", "D / D KELPIE GYM", "KELPIE GYM", "Kelpie Gym", true, "Direct Debit"},
    {"slash_code_with_stops", "D.D. KELPIE GYM", "KELPIE GYM", "Kelpie Gym", true, "Direct Debit"},
    {"code_with_a_space_before_two_words", "D D KELPIE GYM", "KELPIE GYM", "Kelpie Gym", true},
    {"slash_code_after_the_payee", "KELPIE GYM D/D", "DD KELPIE GYM", "Kelpie Gym", true, "Direct Debit"},
    {"code_with_a_space_after_two_words", "HEATHERBANK LETTINGS S O", "S/O HEATHERBANK LETTINGS",
     "Heatherbank Lettings", true},
    {"code_between_the_payee_and_its_reference", "BRAIDWOOD INS DD MOTOR POL", "D/D BRAIDWOOD INS MOTOR POL",
     "Braidwood Ins Motor Pol", true},
    {"slash_code_between_the_payee_and_its_reference", "KELPIE GYM D/D MEMBERSHIP", "KELPIE GYM MEMBERSHIP",
     "Kelpie Gym Membership", true},
    {"faster_payment_codes", "FP HEATHERBANK LETTINGS", "HEATHERBANK LETTINGS FPO", "Heatherbank Lettings", true},
    {"credit_codes", "BGC ALBANY HEALTH BOARD", "CR ALBANY HEALTH BOARD", "Albany Health Board", true},
    {"card_codes", "POS KELPIE GYM 0301", "KELPIE GYM CPT", "Kelpie Gym", true, "Card"},
    {"transfer_code_inside", "C RENNIE TFR SAVINGS", "TFR C RENNIE SAVINGS", "C Rennie Savings", true},
    {"council_short_form", "FIFE CNCL CTAX 4001223", "DD FIFE COUNCIL", "Fife Cncl", true},
    // Apart: letters that only look like a code, other payees.
    {"initials_beside_one_word", "S O ADEYEMI", "ADEYEMI", "S O Adeyemi", false},
    {"doubled_initial_beside_one_word", "D D SMITH", "SMITH", "D D Smith", false},
    {"a_leading_credit_code_is_no_initial", "CR SMITH", "J SMITH", "Smith", false},
    {"letters_with_a_slash_that_are_no_code", "SAINSBURYS S/MKTS", "SAINSBURYS", "Sainsburys S/mkts", false},
    {"a_short_code_word_inside_a_name_stays", "MOTO BP WETHERBY", "MOTO WETHERBY", "Moto Bp Wetherby", false},
    {"another_insurer", "D/D BRAIDWOOD INS MOTOR POL", "D/D BRAIDWOOD HOME POL", "Braidwood Ins Motor Pol", false},
    {"another_fife_payee", "FIFE CNCL", "FIFE COLLEGE", "Fife Cncl", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, TypeCodes, testing::ValuesIn(codeCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
