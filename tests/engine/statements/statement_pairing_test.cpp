#include "statements/statement_pairing.h"

#include "bank_days.h"
#include "property_seeds.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRandomGenerator>

#include <algorithm>
#include <iterator>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct SavedCase {
    const char *date;
    const char *description;
    Pence amount;
    int file; // -1: a payment whose file is not known
};

struct RowCase {
    const char *date;
    const char *description;
    Pence amount;
    bool alreadySaved; // what the pairing must say
    bool exact = false;
    int keyFile = -1; // an exact repeat's: the saved file holding its key
};

struct FileCase {
    const char *ending = nullptr;
    std::vector<DayBalance> balances;
    const char *first = nullptr; // its first and last rows' days, where known
    const char *last = nullptr;
    AccountKind kind = AccountKind::Unknown;
    bool postingDays = false; // a statement of the days payments were posted
};

struct PairingCase {
    const char *name;
    FileCase file;
    std::vector<FileCase> savedFiles;
    std::vector<SavedCase> saved;
    std::vector<RowCase> rows;
    std::vector<SavedCase> own; // the file's own payments, saved by an earlier import of it
};

void PrintTo(const PairingCase &c, std::ostream *out)
{
    *out << c.name;
}

PairingFile pairingFile(const FileCase &file)
{
    PairingFile out;
    if (file.ending)
        out.accountEnding = QString::fromLatin1(file.ending);
    out.balances = file.balances;
    if (file.first && file.last) {
        out.first = QString::fromLatin1(file.first);
        out.last = QString::fromLatin1(file.last);
    }
    out.kind = file.kind;
    out.postingDays = file.postingDays;
    return out;
}

// The current account's September as its PDF statement printed it; the
// same days as its CSV export prints them follow. Most payments pair by
// their payee; the savings transfer, the cash and the card payments stamped
// with a time share no payee word with the PDF's lines.
const std::vector<SavedCase> currentPdf = {
    {"2025-09-01", "Direct Debit VIRGIN MEDIA VM30551234", -3'500, 0},
    {"2025-09-02", "Card payment SAINSBURYS S/MKTS BRADFORD GB CARD 4417 01SEP", -2'340, 0},
    {"2025-09-03", "Online payment to Savings Account Ref: Monthly Save", -20'000, 0},
    {"2025-09-04", "ATM CASH NOTEMACHINE LEEDS", -2'000, 0},
    {"2025-09-05", "Card payment PUREGYM LEEDS GB CARD 4417 05SEP", -2'499, 0},
    {"2025-09-15", "Contactless BOOTS BRADFORD GB CARD 4417 15SEP", -450, 0},
    {"2025-09-15", "Direct Debit EE LIMITED 7712345678", -2'000, 0},
    {"2025-09-18", "Standing Order J HARRIS LETTINGS", -65'000, 0},
    {"2025-09-20", "Direct Debit OCTOPUS ENERGY 5012345678", -10'400, 0},
    {"2025-09-25", "Bank credit NORTHGATE ENGINEERING", 215'000, 0},
    {"2025-09-26", "Card refund JOHN LEWIS LEEDS GB CARD 4417 25SEP", 4'900, 0},
};

const std::vector<RowCase> currentCsv = {
    {"2025-09-01", "VIRGIN MEDIA", -3'500, true},
    {"2025-09-02", "SAINSBURYS S/MKTS CD 4417", -2'340, true},
    {"2025-09-03", "SAVINGS ACCOUNT MONTHLY SAVE MOBILE-CHANNEL FT BP", -20'000, true},
    {"2025-09-04", "CASH LEEDS 04OCT", -2'000, true},
    {"2025-09-05", "PUREGYM@15:42", -2'499, true},
    {"2025-09-15", "BOOTS@14:52", -450, true},
    {"2025-09-15", "EE LIMITED 7712345678", -2'000, true},
    {"2025-09-18", "J HARRIS LETTINGS", -65'000, true},
    {"2025-09-20", "OCTOPUS ENERGY", -10'400, true},
    {"2025-09-25", "NORTHGATE ENGINEERING SALARY", 215'000, true},
    {"2025-09-26", "JOHN LEWIS CD 4417", 4'900, true},
    // Past the PDF's last day: the export's own.
    {"2025-09-29", "TESCO STORES 3341", -1'250, false},
};

// The same CSV with nothing but the payments that share no payee word with
// the PDF's lines.
std::vector<RowCase> unlikeRows(bool alreadySaved)
{
    return {{"2025-09-03", "SAVINGS ACCOUNT MONTHLY SAVE MOBILE-CHANNEL FT BP", -20'000, alreadySaved},
            {"2025-09-04", "CASH LEEDS 04OCT", -2'000, alreadySaved},
            {"2025-09-05", "PUREGYM@15:42", -2'499, alreadySaved},
            {"2025-09-15", "BOOTS@14:52", -450, alreadySaved}};
}

// A credit card statement's days beside the current account: payees paid
// the same amount on the same day by card and from the account.
const std::vector<SavedCase> cardStatement = {
    {"2025-09-05", "GREGGS LEEDS", -2'499, 0},
    {"2025-09-15", "AMAZON.CO.UK AMAZON.CO.UK", -450, 0},
    {"2025-09-20", "SHELL ALWOODLEY", -10'400, 0},
    {"2025-09-22", "PAYMENT RECEIVED - THANK YOU", 20'000, 0},
};

const PairingCase pairingCases[] = {
    // Another format of the account pairs most payments by payee: the rest
    // pair by date and amount.
    {"OneAccountByItsPayees", {}, {{}}, currentPdf, currentCsv},
    {"OneAccountByItsEnding", {"5678"}, {{"5678"}}, currentPdf, unlikeRows(true)},
    {"OneAccountByItsClosingBalance",
     // The export's balance at the end of 26 September, worked back from its
     // own closing, is the PDF's closing balance.
     {nullptr, {{"2025-09-29", 501'250}}},
     {{nullptr, {{"2025-09-26", 502'500}}}},
     currentPdf,
     {{"2025-09-03", "SAVINGS ACCOUNT MONTHLY SAVE MOBILE-CHANNEL FT BP", -20'000, true},
      {"2025-09-29", "TESCO STORES 3341", -1'250, false}}},
    {"ABalanceOfAnotherDayOrAmountIsNoEvidence",
     {nullptr, {{"2025-09-29", 501'250}}},
     {{nullptr, {{"2025-09-26", 502'400}, {"2025-09-30", 501'250}}}},
     currentPdf,
     {{"2025-09-03", "SAVINGS ACCOUNT MONTHLY SAVE MOBILE-CHANNEL FT BP", -20'000, false},
      {"2025-09-29", "TESCO STORES 3341", -1'250, false}}},
    // Without evidence of one account, a few payments of the account's
    // other format pair only by payee.
    {"NotShownToBeOneAccount", {}, {{}}, currentPdf, unlikeRows(false)},
    // Files shown to be two accounts pair nothing, however alike the payee.
    {"AnotherEndingPairsNothing",
     {"5678"},
     {{"4321"}},
     currentPdf,
     {{"2025-09-01", "VIRGIN MEDIA", -3'500, false},
      {"2025-09-03", "SAVINGS ACCOUNT MONTHLY SAVE MOBILE-CHANNEL FT BP", -20'000, false},
      {"2025-09-04", "CASH LEEDS 04OCT", -2'000, false}}},
    {"AnUnknownFileIsJudgedByItsPayees",
     {"5678"},
     {},
     {{"2025-09-01", "VIRGIN MEDIA", -3'500, -1}, {"2025-09-04", "CASH LEEDS 04SEP", -2'000, -1}},
     {{"2025-09-01", "Direct Debit VIRGIN MEDIA VM30551234", -3'500, true},
      {"2025-09-04", "ATM CASH NOTEMACHINE LEEDS", -2'000, true}}},
    // A card statement beside the current account: same days, same amounts,
    // other payees.
    {"CardStatementBesideTheCurrentAccount",
     {},
     {{}},
     cardStatement,
     {{"2025-09-05", "Card payment PUREGYM LEEDS GB CARD 4417 05SEP", -2'499, false},
      {"2025-09-15", "Contactless BOOTS BRADFORD GB CARD 4417 15SEP", -450, false},
      {"2025-09-20", "Direct Debit OCTOPUS ENERGY 5012345678", -10'400, false},
      {"2025-09-22", "Online payment to Savings Account Ref: Monthly Save", -20'000, false}}},
    {"CurrentAccountBesideTheCardStatement",
     {},
     {{}},
     {{"2025-09-05", "PUREGYM@15:42", -2'499, 0},
      {"2025-09-15", "BOOTS@14:52", -450, 0},
      {"2025-09-20", "OCTOPUS ENERGY", -10'400, 0},
      {"2025-09-21", "VIRGIN MEDIA", -3'500, 0}},
     {{"2025-09-05", "GREGGS LEEDS", -2'499, false},
      {"2025-09-15", "AMAZON.CO.UK AMAZON.CO.UK", -450, false},
      {"2025-09-20", "SHELL ALWOODLEY", -10'400, false}}},
    // The card statement was saved before the account's second format: the
    // account's rows pair with the account's payments, never the card's.
    {"SecondFormatBesideACardStatement",
     {},
     {{}, {}},
     [] {
         std::vector<SavedCase> saved = currentPdf;
         for (SavedCase card : cardStatement)
             saved.push_back({card.date, card.description, card.amount, 1});
         return saved;
     }(),
     [] {
         std::vector<RowCase> rows = currentCsv;
         // One more of the day's amount than the account's PDF holds.
         rows.push_back({"2025-09-05", "PUREGYM@18:03", -2'499, false});
         return rows;
     }()},
    // Within one account: one saved payment for one row, the same day only,
    // a cheque of another number is another cheque.
    {"ASecondIdenticalPaymentInOneFileIsNew",
     {"5678"},
     {{"5678"}},
     {{"2025-09-10", "CARD PAYMENT COSTA COFFEE LEEDS", -320, 0}},
     {{"2025-09-10", "COSTA@08:10", -320, true}, {"2025-09-10", "COSTA@08:10", -320, false}}},
    {"NeighbouringDaysStayApart",
     {"5678"},
     {{"5678"}},
     {{"2025-09-10", "ATM CASH NOTEMACHINE LEEDS", -2'000, 0}},
     {{"2025-09-11", "CASH LEEDS 11SEP", -2'000, false}, {"2025-09-09", "CASH LEEDS 09SEP", -2'000, false}}},
    {"AChequeOfAnotherNumberIsAnotherCheque",
     {"5678"},
     {{"5678"}},
     {{"2025-09-10", "CHQ 100234", -5'000, 0}, {"2025-09-10", "CHQ 100236", -7'000, 0}},
     {{"2025-09-10", "CHEQUE 100235", -5'000, false}, {"2025-09-10", "100236", -7'000, true}}},
    // The likest payment of one amount goes to the row naming it, so the
    // other row pairs with the other payment.
    {"PayeeLikenessChoosesAmongOneAmount",
     {"5678"},
     {{"5678"}},
     {{"2025-09-10", "Card payment GREGGS LEEDS GB CARD 4417", -350, 0},
      {"2025-09-10", "Card payment PUREGYM LEEDS GB CARD 4417", -350, 0}},
     {{"2025-09-10", "PUREGYM@15:42", -350, true}, {"2025-09-10", "GREGGS", -350, true}}},
    // The partner's account (5678) and the household's (1234) both pay the
    // gym on the 5th; the same ending pairs it, another never does.
    {"TwoEndingsKeepBothGymPayments",
     {"5678"},
     {{"1234"}},
     {{"2025-09-05", "PUREGYM LTD", -2'499, 0}, {"2025-09-05", "DIRECT DEBIT PUREGYM LTD", -2'499, 0}},
     {{"2025-09-05", "PUREGYM LTD", -2'499, false}, {"2025-09-05", "DD PUREGYM", -2'499, false}}},
    {"OneEndingPairsTheGymPayment",
     {"1234"},
     {{"1234"}},
     {{"2025-09-05", "DIRECT DEBIT PUREGYM LTD", -2'499, 0}},
     {{"2025-09-05", "PUREGYM LTD", -2'499, true}}},
    // The debit card's payment on the current account and the credit card's
    // at one shop, one day, one amount.
    {"CardBesideCurrentAccountPairsNothing",
     {nullptr, {}, nullptr, nullptr, AccountKind::Card},
     {{nullptr, {}, nullptr, nullptr, AccountKind::Current}},
     {{"2025-09-14", "CARD PAYMENT TO TESCO STORES 3297 ON 13 SEP", -2'340, 0}},
     {{"2025-09-14", "TESCO STORES 3297", -2'340, false}}},
    {"CurrentAccountBesideCardPairsNothing",
     {nullptr, {}, nullptr, nullptr, AccountKind::Current},
     {{nullptr, {}, nullptr, nullptr, AccountKind::Card}},
     {{"2025-09-14", "TESCO STORES 3297", -2'340, 0}},
     {{"2025-09-14", "TESCO STORES 3297", -2'340, false}}},
    // A card's PDF and its CSV: one kind says nothing, the payees pair.
    {"OneCardsTwoFormatsPairByPayee",
     {nullptr, {}, nullptr, nullptr, AccountKind::Card},
     {{nullptr, {}, nullptr, nullptr, AccountKind::Card}},
     {{"2025-09-14", "TESCO STORES 3297 SHEFFIELD", -2'340, 0}},
     {{"2025-09-14", "TESCO STORES 3297", -2'340, true}}},
    {"SavingsBesideCurrentAccountPairsNothing",
     {nullptr, {}, nullptr, nullptr, AccountKind::Savings},
     {{nullptr, {}, nullptr, nullptr, AccountKind::Current}},
     {{"2025-09-30", "INTEREST PAID", 412, 0}},
     {{"2025-09-30", "INTEREST PAID", 412, false}}},
    {"CurrentAccountBesideSavingsPairsNothing",
     {"1234", {}, nullptr, nullptr, AccountKind::Current},
     {{"9012", {}, nullptr, nullptr, AccountKind::Savings}},
     {{"2025-09-30", "INTEREST PAID", 412, 0}},
     {{"2025-09-30", "INTEREST PAID", 412, false}}},
    // A kind known on one side only is no evidence: the payee decides.
    {"AnUnknownKindBesideACardPairsByPayee",
     {},
     {{nullptr, {}, nullptr, nullptr, AccountKind::Card}},
     {{"2025-09-14", "TESCO STORES 3297 SHEFFIELD", -2'340, 0}, {"2025-09-14", "WATERSTONES LEEDS", -1'299, 0},
      {"2025-09-15", "GREGGS LEEDS", -2'499, 0}, {"2025-09-15", "SHELL ALWOODLEY", -4'000, 0}},
     {{"2025-09-14", "TESCO STORES 3297", -2'340, true}, {"2025-09-15", "PUREGYM LTD", -2'499, false}}},
    // A file printing an account number beside a card's that prints none:
    // a bank account's beside the card, whatever kind it states.
    {"ANumberedAccountBesideACardPairsNothing",
     {"1234"},
     {{nullptr, {}, nullptr, nullptr, AccountKind::Card}},
     {{"2025-09-14", "TESCO STORES 3297", -2'340, 0}},
     {{"2025-09-14", "TESCO STORES 3297", -2'340, false}}},
    {"ACardBesideANumberedAccountPairsNothing",
     {nullptr, {}, nullptr, nullptr, AccountKind::Card},
     {{"1234"}},
     {{"2025-09-14", "TESCO STORES 3297", -2'340, 0}},
     {{"2025-09-14", "TESCO STORES 3297", -2'340, false}}},
    // A savings statement and its export, which states no kind: one ending,
    // one account.
    {"OneEndingWithOneKindUnknownPairs",
     {"3456", {}, nullptr, nullptr, AccountKind::Savings},
     {{"3456"}},
     {{"2025-09-30", "INTEREST", 412, 0}, {"2025-09-10", "TRANSFER FROM 70345678", 10'000, 0}},
     {{"2025-09-30", "INTEREST", 412, true}, {"2025-09-10", "TRANSFER FROM 70345678", 10'000, true}}},
    {"OneEndingWithTheOtherKindUnknownPairs",
     {"3456"},
     {{"3456", {}, nullptr, nullptr, AccountKind::Savings}},
     {{"2025-09-30", "INTEREST", 412, 0}},
     {{"2025-09-30", "INTEREST", 412, true}}},
    // Both kinds stated, and unlike: two accounts, whatever their endings.
    {"TwoStatedKindsOfOneEndingPairNothing",
     {"3456", {}, nullptr, nullptr, AccountKind::Current},
     {{"3456", {}, nullptr, nullptr, AccountKind::Savings}},
     {{"2025-09-30", "INTEREST", 412, 0}},
     {{"2025-09-30", "INTEREST", 412, false}}},
    // A key another account holds is no exact repeat; an earlier import of
    // this file saved the row under another number, and pairs it again.
    {"AnEarlierImportOfTheFileUnderAnotherNumber",
     {"5678"},
     {{"1234"}},
     {{"2025-09-05", "PUREGYM LTD", -2'499, 0}},
     {{"2025-09-05", "PUREGYM LTD", -2'499, true}, {"2025-09-05", "PUREGYM LTD", -2'499, false}},
     {{"2025-09-05", "PUREGYM LTD", -2'499, -1}}},
    // An exact repeat stands for the payment it repeats, and counts as a
    // payment of the account.
    {"ExactRepeatsTakeTheirPayment",
     {},
     {{}},
     {{"2025-09-10", "COSTA COFFEE", -320, 0}, {"2025-09-12", "ATM CASH NOTEMACHINE LEEDS", -2'000, 0}},
     {{"2025-09-10", "COSTA COFFEE", -320, true, true},
      {"2025-09-10", "COSTA COFFEE", -320, false},
      {"2025-09-12", "CASH LEEDS 12SEP", -2'000, true}}},
};

// One account's September, ending 5678, as its CSV export dates each
// payment: by the day the card was used, the cash taken, the refund made.
// Two coffees on neighbouring days are two payments, and a run of coffees
// on working days is posted a day late, each day's pairing one coffee off.
const std::vector<SavedCase> septemberOnDaysOfUse = {
    {"2026-09-12", "CASH NOTEMACHINE 12SEP", -2'000, 0},
    {"2026-09-14", "GREGGS", -350, 0},
    {"2026-09-15", "GREGGS", -350, 0},
    {"2026-09-17", "BOOTS 1130", -1'249, 0},
    {"2026-09-19", "JOHN LEWIS CD 4417", 4'900, 0},
    {"2026-09-21", "COSTA COFFEE", -320, 0},
    {"2026-09-22", "COSTA COFFEE", -320, 0},
    {"2026-09-23", "COSTA COFFEE", -320, 0},
    {"2026-09-24", "COSTA COFFEE", -320, 0},
    {"2026-09-25", "COSTA COFFEE", -320, 0},
};

// The same days in its PDF statement, by the day each was posted, the day
// of use printed in the text where the bank prints it.
std::vector<RowCase> septemberOnPostingDays()
{
    return {{"2026-09-14", "CASH ATM NOTEMACHINE LEEDS ON 12 SEP", -2'000, true},
            {"2026-09-14", "CARD PAYMENT TO GREGGS", -350, true},
            {"2026-09-15", "CARD PAYMENT TO GREGGS", -350, true},
            {"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", -1'249, true},
            {"2026-09-22", "REFUND FROM JOHN LEWIS", 4'900, true},
            {"2026-09-22", "CARD PAYMENT TO COSTA COFFEE ON 21 SEP", -320, true},
            {"2026-09-23", "CARD PAYMENT TO COSTA COFFEE ON 22 SEP", -320, true},
            {"2026-09-24", "CARD PAYMENT TO COSTA COFFEE ON 23 SEP", -320, true},
            {"2026-09-25", "CARD PAYMENT TO COSTA COFFEE ON 24 SEP", -320, true},
            {"2026-09-28", "CARD PAYMENT TO COSTA COFFEE ON 25 SEP", -320, true},
            // Used on the 29th, only in this file: new.
            {"2026-09-30", "CARD PAYMENT TO TESCO STORES 3297 ON 29 SEP", -2'340, false}};
}

// The PDF statement saved first, the export's rows paired with it.
std::vector<SavedCase> postingDaysSaved()
{
    std::vector<SavedCase> saved;
    for (const RowCase &row : septemberOnPostingDays())
        saved.push_back({row.date, row.description, row.amount, 0});
    return saved;
}

std::vector<RowCase> daysOfUseRows()
{
    std::vector<RowCase> rows;
    for (const SavedCase &payment : septemberOnDaysOfUse)
        rows.push_back({payment.date, payment.description, payment.amount, true});
    // Used on the 30th, posted after the statement: new.
    rows.push_back({"2026-09-30", "TESCO STORES 3297", -1'250, false});
    return rows;
}

const FileCase september = {"5678", {}, "2026-09-01", "2026-09-30"};

// The Bills account's export by day of use, from August to the 24th of
// September, printing no number; its gym and phone debits are on the days
// the partner's are.
const FileCase billsExportToSep24 = {nullptr, {}, "2026-08-03", "2026-09-24"};
const SavedCase billsExportDays[] = {
    {"2026-08-24", "TESCO STORES 3297", -1'830, 0}, {"2026-08-28", "BOOTS 1130", -640, 0},
    {"2026-09-01", "J HARRIS LETTINGS", -65'000, 0}, {"2026-09-03", "FORMFIT", -2'999, 0},
    {"2026-09-04", "TESCO STORES 3297", -2'340, 0}, {"2026-09-07", "OCTOPUS ENERGY", -10'400, 0},
    {"2026-09-08", "BOOTS 1130", -1'249, 0},        {"2026-09-11", "GREGGS", -350, 0},
    {"2026-09-15", "ARGOS LTD", -1'999, 0},         {"2026-09-18", "LIDL GB", -1'534, 0},
    {"2026-09-21", "LYNX MOBILE", -1'200, 0},       {"2026-09-23", "TESCO STORES 3297", -2'875, 0},
    {"2026-09-24", "GREGGS", -420, 0},
};

const PairingCase acrossDaysCases[] = {
    // The Bills statement beside its own export of the same days: each
    // card payment posted the next working day (Tuesday 1 September after
    // the bank holiday), every one of them its partner's; the one used after
    // the export's last day is new.
    {"TheBillsStatementBesideItsExport",
     {nullptr, {}, "2026-09-01", "2026-09-30", AccountKind::Unknown, true},
     {billsExportToSep24},
     {std::begin(billsExportDays), std::end(billsExportDays)},
     {{"2026-09-01", "CARD PAYMENT TO BOOTS 1130", -640, true},
      {"2026-09-01", "STANDING ORDER TO J HARRIS LETTINGS", -65'000, true},
      {"2026-09-03", "DIRECT DEBIT TO FORMFIT", -2'999, true},
      {"2026-09-07", "CARD PAYMENT TO TESCO STORES 3297", -2'340, true},
      {"2026-09-07", "DIRECT DEBIT TO OCTOPUS ENERGY", -10'400, true},
      {"2026-09-09", "CARD PAYMENT TO BOOTS 1130", -1'249, true},
      {"2026-09-14", "CARD PAYMENT TO GREGGS", -350, true},
      {"2026-09-16", "CARD PAYMENT TO ARGOS LTD", -1'999, true},
      {"2026-09-21", "CARD PAYMENT TO LIDL GB", -1'534, true},
      {"2026-09-21", "DIRECT DEBIT TO LYNX MOBILE", -1'200, true},
      {"2026-09-24", "CARD PAYMENT TO TESCO STORES 3297", -2'875, true},
      {"2026-09-25", "CARD PAYMENT TO GREGGS", -420, true},
      {"2026-09-28", "CARD PAYMENT TO HALFORDS", -4'210, false}}},
    {"PostingDaysBesideDaysOfUse", september, {september}, septemberOnDaysOfUse, septemberOnPostingDays()},
    // A card's statement by day of use (its period from the 12th) beside
    // the card's export of two payments by the day processed: each row is
    // one of the export's, also the one used on a Saturday before the
    // export's first day, and either way round.
    {"SmallCardStatementByDayOfUseBesideItsExport",
     {"4417", {}, "2026-09-12", "2026-10-11", AccountKind::Card, false},
     {{nullptr, {}, "2026-09-14", "2026-09-17", AccountKind::Card, true}},
     {{"2026-09-14", "DUNKELD RD FILLING STN PERTH", -4'000, 0}, {"2026-09-17", "REELBOX.COM LONDON", -999, 0}},
     {{"2026-09-12", "DUNKELD RD FILLING STN PERTH", -4'000, true},
      {"2026-09-16", "REELBOX.COM LONDON", -999, true}}},
    {"SmallCardExportByPostingDayBesideItsStatement",
     {nullptr, {}, "2026-09-14", "2026-09-17", AccountKind::Card, true},
     {{"4417", {}, "2026-09-12", "2026-10-11", AccountKind::Card, false}},
     {{"2026-09-12", "DUNKELD RD FILLING STN PERTH", -4'000, 0}, {"2026-09-16", "REELBOX.COM LONDON", -999, 0}},
     {{"2026-09-14", "DUNKELD RD FILLING STN PERTH", -4'000, true},
      {"2026-09-17", "REELBOX.COM LONDON", -999, true}}},
    // An export of days of use from 4 January beside the statement posted
    // to the 14th: most of the statement's payments of those days print a
    // day of use over Christmas, before the export's first day, and tell
    // nothing of its account; the three the export holds pair with it.
    {"PaymentsUsedBeforeTheExportTellNothingOfItsAccount",
     {nullptr, {}, "2026-01-04", "2026-01-14"},
     {{nullptr, {}, "2025-12-15", "2026-01-14", AccountKind::Unknown, true}},
     {{"2026-01-05", "CARD PAYMENT TO TESCO STORES 3297 ON 24 DEC", -2'315, 0},
      {"2026-01-05", "CARD PAYMENT TO CO-OP FOOD ON 27 DEC", -850, 0},
      {"2026-01-05", "CARD PAYMENT TO GREGGS ON 04 JAN", -340, 0},
      {"2026-01-06", "CARD PAYMENT TO MORFA CAFE ON 30 DEC", -620, 0},
      {"2026-01-06", "CARD PAYMENT TO BOOTS 1130 ON 31 DEC", -599, 0},
      {"2026-01-06", "CARD PAYMENT TO MALLOWS BAKERY ON 02 JAN", -1'500, 0},
      {"2026-01-08", "CARD PAYMENT TO BOOTS 1130 ON 07 JAN", -1'249, 0},
      {"2026-01-12", "CARD PAYMENT TO MORFA CAFE ON 09 JAN", -460, 0}},
     {{"2026-01-04", "GREGGS", -340, true},
      {"2026-01-07", "BOOTS 1130", -1'249, true},
      {"2026-01-09", "MORFA CAFE", -460, true}}},
    {"DaysOfUseBesidePostingDays", september, {september}, postingDaysSaved(), daysOfUseRows()},
    // Judged one account by most payments pairing by payee, with no ending.
    {"OneAccountByItsPayeesPairsAcrossDays",
     {nullptr, {}, "2026-09-01", "2026-09-30"},
     {{nullptr, {}, "2026-09-01", "2026-09-30"}},
     septemberOnDaysOfUse,
     septemberOnPostingDays()},
    // Both posted on the 18th: the printed day of use tells which is which,
    // where the nearest day would give the 17th to the one used on the 15th
    // and leave the other with a day before its use.
    {"PrintedDayOfUseChoosesAmongCandidates",
     september,
     {september},
     {{"2026-09-15", "BOOTS 1130", -1'249, 0}, {"2026-09-17", "BOOTS 1130", -1'249, 0}},
     {{"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 15 SEP", -1'249, true},
      {"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", -1'249, true}}},
    // No day printed: the payee chooses, so the Boots payment four days off
    // is not taken by the Superdrug row a day away.
    {"PayeeLikenessChoosesAcrossDays",
     september,
     {september},
     {{"2026-09-14", "SUPERDRUG 0412", -899, 0}, {"2026-09-17", "BOOTS 1130", -899, 0}},
     {{"2026-09-18", "CARD PAYMENT TO SUPERDRUG", -899, true}, {"2026-09-19", "CARD PAYMENT TO BOOTS", -899, true}}},
    // Two payments on neighbouring days in both files stay two; a third
    // only in one file is new.
    // Two exports by day of use date one payment on one day: a bakery's
    // 3.40 every few days pairs each day with its own, and the one used
    // after the earlier export's last day is new, not paired by moving
    // every other along the run onto the payment before this file's
    // first day.
    {"TwoExportsByDayOfUseKeepEachDaysPair",
     {"5678", {}, "2026-05-02", "2026-06-08"},
     {{"5678", {}, "2026-04-22", "2026-05-14"}},
     {{"2026-04-30", "HARBOUR BAKERY", -340, 0},
      {"2026-05-06", "HARBOUR BAKERY", -340, 0},
      {"2026-05-11", "HARBOUR BAKERY", -340, 0},
      {"2026-05-14", "HARBOUR BAKERY", -340, 0}},
     {{"2026-05-06", "HARBOUR BAKERY", -340, true},
      {"2026-05-11", "HARBOUR BAKERY", -340, true},
      {"2026-05-14", "HARBOUR BAKERY", -340, true},
      {"2026-05-16", "HARBOUR BAKERY", -340, false}}},
    // A wage is credited the day it is paid: the August statement's
    // Friday wages pair with the export's of the same Fridays, and the
    // one after the export's last day is new, not paired with the week
    // before along the run.
    {"AWeeklyWagePairsOnItsOwnDay",
     {"5678", {}, "2026-08-01", "2026-08-31", AccountKind::Unknown, true},
     {{"5678", {}, "2026-07-27", "2026-08-17"}},
     {{"2026-07-31", "HARBOURSIDE CARE WAGES", 51'236, 0},
      {"2026-08-07", "HARBOURSIDE CARE WAGES", 51'236, 0},
      {"2026-08-14", "HARBOURSIDE CARE WAGES", 51'236, 0}},
     {{"2026-08-07", "BANK CREDIT HARBOURSIDE CARE", 51'236, true},
      {"2026-08-14", "BANK CREDIT HARBOURSIDE CARE", 51'236, true},
      {"2026-08-21", "BANK CREDIT HARBOURSIDE CARE", 51'236, false}}},
    {"NeighbouringDayRepeatsStayTwo",
     september,
     {september},
     {{"2026-09-14", "GREGGS", -350, 0}, {"2026-09-15", "GREGGS", -350, 0}},
     {{"2026-09-14", "CARD PAYMENT TO GREGGS", -350, true},
      {"2026-09-15", "CARD PAYMENT TO GREGGS", -350, true},
      {"2026-09-16", "CARD PAYMENT TO GREGGS", -350, false}}},
    {"NeighbouringDayRepeatsPostedADayLate",
     september,
     {september},
     {{"2026-09-14", "GREGGS", -350, 0}, {"2026-09-15", "GREGGS", -350, 0}},
     {{"2026-09-15", "CARD PAYMENT TO GREGGS", -350, true},
      {"2026-09-16", "CARD PAYMENT TO GREGGS", -350, true},
      {"2026-09-30", "CARD PAYMENT TO GREGGS", -350, false}}},
    {"SpansNotKnownNeverPair",
     {"5678"},
     {{"5678"}},
     {{"2026-09-17", "BOOTS 1130", -1'249, 0}},
     {{"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", -1'249, false}}},
    // A payment is never posted before its day of use.
    {"ADayBeforeThePrintedDayOfUseNeverPairs",
     september,
     {september},
     {{"2026-09-11", "ATM CASH NOTEMACHINE LEEDS", -2'000, 0}},
     {{"2026-09-12", "CASH NOTEMACHINE 12SEP", -2'000, false}}},
    // Thursday 10th to Friday 18th: six working days.
    {"SixWorkingDaysApartNeedThePrintedDay",
     september,
     {september},
     {{"2026-09-10", "BOOTS 1130", -1'249, 0}, {"2026-09-10", "SUPERDRUG 0412", -899, 0}},
     {{"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 10 SEP", -1'249, true},
      {"2026-09-18", "CARD PAYMENT TO SUPERDRUG", -899, false}}},
    {"ChequesOfOtherNumbersNeverPairAcrossDays",
     september,
     {september},
     {{"2026-09-10", "CHQ 100234", -5'000, 0}},
     {{"2026-09-11", "CHEQUE 100235", -5'000, false}}},
    // Files not shown to be one account pair by payee on one day only.
    {"AnotherEndingNeverPairsAcrossDays",
     september,
     {{"4321", {}, "2026-09-01", "2026-09-30"}},
     septemberOnDaysOfUse,
     {{"2026-09-14", "CASH ATM NOTEMACHINE LEEDS ON 12 SEP", -2'000, false},
      {"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", -1'249, false},
      {"2026-09-22", "REFUND FROM JOHN LEWIS", 4'900, false},
      {"2026-09-28", "CARD PAYMENT TO COSTA COFFEE ON 25 SEP", -320, false}}},
    {"NeitherOneAccountNorTwoNeverPairsAcrossDays",
     {nullptr, {}, "2026-09-01", "2026-09-30"},
     {{nullptr, {}, "2026-09-01", "2026-09-30"}},
     {{"2026-09-17", "BOOTS 1130", -1'249, 0}, {"2026-09-21", "VIRGIN MEDIA", -3'500, 0}},
     {{"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", -1'249, false},
      {"2026-09-22", "DIRECT DEBIT VIRGIN MEDIA", -3'500, false}}},
    {"AFileNotKnownNeverPairsAcrossDays",
     september,
     {},
     {{"2026-09-14", "GREGGS", -350, -1}, {"2026-09-17", "BOOTS 1130", -1'249, -1}},
     {{"2026-09-14", "CARD PAYMENT TO GREGGS", -350, true},
      {"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", -1'249, false}}},
};

// One account's statement of 1 to 18 September 2026 (printed so), by the
// day each payment was posted, beside its export from 3 August to 17
// September by the day of use. Monday 31 August is a bank holiday, so what
// was used from Friday 28 August on is posted on Tuesday 1 September.
const FileCase statementToSep18 = {"5678", {}, "2026-09-01", "2026-09-18"};
const FileCase exportToSep17 = {"5678", {}, "2026-08-03", "2026-09-17"};

const std::vector<SavedCase> bankHolidayWeekendUsed = {
    {"2026-08-28", "MORFA CAFE", -6'218, 0},
    {"2026-08-29", "HARBOUR BAKERY", -460, 0},
    {"2026-08-30", "HARBOUR BAKERY", -460, 0},
};

std::vector<RowCase> bankHolidayWeekendPosted(bool alreadySaved)
{
    return {{"2026-09-01", "CARD PAYMENT TO MORFA CAFE", -6'218, alreadySaved},
            {"2026-09-01", "CARD PAYMENT TO HARBOUR BAKERY", -460, alreadySaved},
            {"2026-09-01", "CARD PAYMENT TO HARBOUR BAKERY", -460, alreadySaved}};
}

// The same files the other way round: the rows are the saved payments, the
// saved payments the rows.
std::vector<SavedCase> savedFromRows(const std::vector<RowCase> &rows)
{
    std::vector<SavedCase> saved;
    for (const RowCase &row : rows)
        saved.push_back({row.date, row.description, row.amount, 0});
    return saved;
}

std::vector<RowCase> rowsFromSaved(const std::vector<SavedCase> &saved, bool alreadySaved)
{
    std::vector<RowCase> rows;
    for (const SavedCase &payment : saved)
        rows.push_back({payment.date, payment.description, payment.amount, alreadySaved});
    return rows;
}

// October's statement and export, and the statement of 19 October to 18
// November; two loaves on Saturday 17 and Sunday 18 October, posted on the
// Monday, which prints no day of use.
const FileCase october = {"5678", {}, "2026-10-01", "2026-10-31"};
const FileCase statementFromOct19 = {"5678", {}, "2026-10-19", "2026-11-18"};
const std::vector<SavedCase> weekendLoaves = {{"2026-10-17", "HARBOUR BAKERY", -460, 0},
                                              {"2026-10-18", "HARBOUR BAKERY", -460, 0}};

std::vector<RowCase> loavesPostedOnMonday(bool alreadySaved)
{
    return {{"2026-10-19", "CARD PAYMENT TO HARBOUR BAKERY", -460, alreadySaved},
            {"2026-10-19", "CARD PAYMENT TO HARBOUR BAKERY", -460, alreadySaved}};
}

// A payment one file dates across the other's first or last day pairs when
// either is on a day the other's file covers; where neither is, or the files
// are two accounts, the two stay two.
const PairingCase edgeCases[] = {
    // Two shops' loaves of one price either side of the export's first day:
    // the statement's used on the 8th, before the export, the export's
    // posted after the statement's last day. Neither file must hold the
    // other's, and the payees differ: two payments.
    {"TwoShopsOfOnePriceAtTheEdgesStayTwo",
     {"5678", {}, "2026-09-01", "2026-09-14", AccountKind::Unknown, true},
     {{"5678", {}, "2026-09-09", "2026-09-30"}},
     {{"2026-09-09", "HARBOUR BAKERY", -340, 0}},
     {{"2026-09-11", "CARD PAYMENT TO MALLOWS BAKERY", -340, false}}},
    // A cash machine the two files name apart, well inside both: the
    // export must hold the statement's withdrawal, whatever its name.
    {"OneWithdrawalNamedTwoWaysInsideBothPairs",
     {"5678", {}, "2026-09-01", "2026-09-30", AccountKind::Unknown, true},
     {{"5678", {}, "2026-09-01", "2026-09-30"}},
     {{"2026-09-14", "CASH LEEDS 14SEP", -2'000, 0}},
     {{"2026-09-15", "CASH ATM LINK NOTEMACHINE", -2'000, true}}},
    // A cafe twice: posted on the 19th (used before the export's first day)
    // and on the 25th (used on the 18th, five working days before). Whatever
    // its lag, the 25th's use lies within the export's days, so the export's
    // 18th row is it; the 19th's, a day nearer, is a payment of its own.
    {"APostingTheExportMustHoldTakesItsRow",
     {"5678", {}, "2026-03-01", "2026-03-31", AccountKind::Unknown, true},
     {{"5678", {}, "2026-03-15", "2026-05-07"}},
     {{"2026-03-18", "Morfa Cafe", -620, 0}},
     {{"2026-03-19", "CARD PAYMENT TO MORFA CAFE", -620, false},
      {"2026-03-25", "CARD PAYMENT TO MORFA CAFE", -620, true}}},
    // An export ending on the 13th and a statement posted from the 15th
    // share no day, and neither prints a number: the payments used by the
    // export's end and posted after tell they are one account.
    {"AStatementStartingAfterTheExportEndsIsItsAccount",
     {nullptr, {}, "2026-12-15", "2027-01-14", AccountKind::Unknown, true},
     {{nullptr, {}, "2026-11-15", "2026-12-13"}},
     {{"2026-12-09", "BOOTS 1130", -1'249, 0},
      {"2026-12-10", "CO-OP FOOD", -850, 0},
      {"2026-12-12", "HARBOUR BAKERY", -340, 0}},
     {{"2026-12-15", "CARD PAYMENT TO BOOTS 1130", -1'249, true},
      {"2026-12-15", "CARD PAYMENT TO CO-OP FOOD", -850, true},
      {"2026-12-16", "CARD PAYMENT TO HARBOUR BAKERY", -340, true},
      {"2026-12-21", "CARD PAYMENT TO TESCO STORES 3297", -2'000, false}}},
    {"StatementsFirstDayAfterABankHolidayWeekend", statementToSep18, {exportToSep17}, bankHolidayWeekendUsed,
     bankHolidayWeekendPosted(true)},
    {"ExportsBankHolidayWeekendBeforeTheStatement", exportToSep17, {statementToSep18},
     savedFromRows(bankHolidayWeekendPosted(true)), rowsFromSaved(bankHolidayWeekendUsed, true)},
    {"ExportEndingOnTheDayOfUse",
     statementToSep18,
     {exportToSep17},
     {{"2026-09-17", "BOOTS 1130", -1'249, 0}},
     {{"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", -1'249, true}}},
    {"StatementPostingTheDayAfterTheExportEnds",
     exportToSep17,
     {statementToSep18},
     {{"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", -1'249, 0}},
     {{"2026-09-17", "BOOTS 1130", -1'249, true}}},
    // The statement prints 1 to 18 September but has no row on the 1st: the
    // export's last day is still one it covers.
    {"APrintedPeriodReachesPastTheRows",
     {"5678", {}, "2026-08-03", "2026-09-01"},
     {statementToSep18},
     {{"2026-09-02", "CARD PAYMENT TO BOOTS 1130", -1'249, 0}},
     {{"2026-09-01", "BOOTS 1130", -1'249, true}}},
    {"WithoutAPeriodTheRowsDaysStand",
     {"5678", {}, "2026-08-03", "2026-09-01"},
     {{"5678", {}, "2026-09-02", "2026-09-18"}},
     {{"2026-09-02", "CARD PAYMENT TO BOOTS 1130", -1'249, 0}},
     {{"2026-09-01", "BOOTS 1130", -1'249, false}}},
    {"WeekendTwinsPostedOnMonday", october, {october}, weekendLoaves, loavesPostedOnMonday(true)},
    {"MondaysTwinsBesideTheWeekend", october, {october}, savedFromRows(loavesPostedOnMonday(true)),
     rowsFromSaved(weekendLoaves, true)},
    {"WeekendTwinsPostedOnTheStatementsFirstDay", statementFromOct19, {october}, weekendLoaves,
     loavesPostedOnMonday(true)},
    {"WeekendTwinsBeforeTheStatementsFirstDay", october, {statementFromOct19},
     savedFromRows(loavesPostedOnMonday(true)), rowsFromSaved(weekendLoaves, true)},
    // Two loaves on neighbouring days where the other file holds one: one
    // pairs, the nearer; the other is a payment of its own.
    {"NeighbouringDaysBesideOnePostingStayTwo",
     october,
     {october},
     {{"2026-10-19", "CARD PAYMENT TO HARBOUR BAKERY", -460, 0}},
     {{"2026-10-17", "HARBOUR BAKERY", -460, false}, {"2026-10-18", "HARBOUR BAKERY", -460, true}}},
    // August's statement and September's, each holding a payment at its
    // edge: neither is on a day the other covers.
    {"TwoMonthsStatementsStayTwo",
     {"5678", {}, "2026-09-01", "2026-09-30"},
     {{"5678", {}, "2026-08-01", "2026-08-31"}},
     {{"2026-08-28", "CARD PAYMENT TO BOOTS 1130", -1'249, 0}},
     {{"2026-09-01", "CARD PAYMENT TO BOOTS 1130", -1'249, false}}},
    {"AnotherAccountAtTheEdgeStaysApart", statementToSep18, {{"4321", {}, "2026-08-03", "2026-09-17"}},
     bankHolidayWeekendUsed, bankHolidayWeekendPosted(false)},
    {"AnExportDayBeforeThePrintedDayOfUseStaysApart",
     statementToSep18,
     {exportToSep17},
     {{"2026-09-17", "BOOTS 1130", -1'249, 0}},
     {{"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 18 SEP", -1'249, false}}},
    // Friday 21 August to Tuesday 1 September, over the bank holiday: six
    // working days.
    {"AcrossTheEdgeSixWorkingDaysNeedThePrintedDay",
     exportToSep17,
     {statementToSep18},
     {{"2026-09-01", "CARD PAYMENT TO MORFA CAFE", -6'218, 0},
      {"2026-09-01", "CARD PAYMENT TO HARBOUR BAKERY ON 21 AUG", -460, 0}},
     {{"2026-08-21", "MORFA CAFE", -6'218, false}, {"2026-08-21", "HARBOUR BAKERY", -460, true}}},
    // The week after the bank holiday, Friday's payment is posted on
    // Monday: each posting is three days from the other week's payment, and
    // still every payment finds its own.
    {"AWeekLaterTheSamePaymentsStillPair",
     exportToSep17,
     {statementToSep18},
     {{"2026-09-01", "CARD PAYMENT TO MORFA CAFE", -6'218, 0}, {"2026-09-07", "CARD PAYMENT TO MORFA CAFE", -6'218, 0}},
     {{"2026-08-28", "MORFA CAFE", -6'218, true}, {"2026-09-04", "MORFA CAFE", -6'218, true}}},
    {"TheStatementsWeeksStillPair",
     statementToSep18,
     {exportToSep17},
     {{"2026-08-28", "MORFA CAFE", -6'218, 0}, {"2026-09-04", "MORFA CAFE", -6'218, 0}},
     {{"2026-09-01", "CARD PAYMENT TO MORFA CAFE", -6'218, true},
      {"2026-09-07", "CARD PAYMENT TO MORFA CAFE", -6'218, true}}},
    // Loaves on Thursday 27 and Friday 28 August, posted on Friday in
    // August's statement and on Tuesday in September's: the 27th's pairs
    // with the 28th's posting, leaving the 28th's to the Tuesday, a step of
    // four days from the run's last pair.
    {"ARunGoesOnIntoTheNextStatement",
     exportToSep17,
     {{"5678", {}, "2026-08-01", "2026-08-31"}, statementToSep18},
     {{"2026-08-28", "CARD PAYMENT TO HARBOUR BAKERY", -460, 0}, {"2026-09-01", "CARD PAYMENT TO HARBOUR BAKERY", -460, 1}},
     {{"2026-08-27", "HARBOUR BAKERY", -460, true}, {"2026-08-28", "HARBOUR BAKERY", -460, true}}},
    // The row printing its day of use keeps the payment of that day, so the
    // 14th's row finds none: the export's 21st is used after the statement,
    // and a payment posted on the 14th was used by then.
    {"APrintedDayOfUsesPairNeverMoves",
     {"5678", {}, "2026-09-01", "2026-09-18", AccountKind::Unknown, true},
     {{"5678", {}, "2026-08-03", "2026-09-21"}},
     {{"2026-09-17", "BOOTS 1130", -1'249, 0}, {"2026-09-21", "BOOTS 1130", -1'249, 0}},
     {{"2026-09-14", "CARD PAYMENT TO BOOTS 1130", -1'249, false},
      {"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", -1'249, true}}},
    {"ChequesOfOtherNumbersNeverPairAcrossTheEdge",
     statementToSep18,
     {exportToSep17},
     {{"2026-08-28", "CHQ 100234", -5'000, 0}},
     {{"2026-09-01", "CHEQUE 100235", -5'000, false}}},
};

// Two current accounts of one household at one bank, September 2026: the
// sole account and the joint one, each printing only its holders' names.
// Both pay the gym and the phone by direct debit on the 15th; nothing else
// is alike.
const SavedCase soleSeptember[] = {
    {"2026-09-01", "DIRECT DEBIT OCTOPUS ENERGY", -10'400, 0},
    {"2026-09-03", "CARD PAYMENT TO TESCO STORES 3297", -2'340, 0},
    {"2026-09-08", "CARD PAYMENT TO BOOTS 1130", -1'249, 0},
    {"2026-09-10", "CARD PAYMENT TO GREGGS", -350, 0},
    {"2026-09-12", "CASH ATM NOTEMACHINE LEEDS", -2'000, 0},
    {"2026-09-15", "DIRECT DEBIT FORMFIT", -2'999, 0},
    {"2026-09-15", "DIRECT DEBIT LYNX MOBILE", -1'200, 0},
    {"2026-09-17", "CARD PAYMENT TO WHSMITH LEEDS", -899, 0},
    {"2026-09-19", "CARD PAYMENT TO ARGOS LTD", -1'999, 0},
    {"2026-09-22", "STANDING ORDER TO J HARRIS LETTINGS", -65'000, 0},
    {"2026-09-25", "BANK CREDIT NORTHGATE ENGINEERING", 215'000, 0},
    {"2026-09-29", "CARD PAYMENT TO LIDL GB", -1'534, 0},
};

const SavedCase jointSeptember[] = {
    {"2026-09-02", "DIRECT DEBIT BRITISH GAS", -8'800, 0},
    {"2026-09-04", "CARD PAYMENT TO SAINSBURYS", -4'512, 0},
    {"2026-09-09", "CARD PAYMENT TO COSTA COFFEE", -320, 0},
    {"2026-09-11", "CARD PAYMENT TO HOLLAND & BARRETT", -1'150, 0},
    {"2026-09-14", "CASH ATM LINK KIRKSTALL", -3'000, 0},
    {"2026-09-15", "DIRECT DEBIT FORMFIT", -2'999, 0},
    {"2026-09-15", "DIRECT DEBIT LYNX MOBILE", -1'200, 0},
    {"2026-09-18", "CARD PAYMENT TO CO-OP FOOD", -850, 0},
    {"2026-09-20", "DIRECT DEBIT LEEDS CITY COUNCIL", -16'700, 0},
    {"2026-09-26", "BANK CREDIT HARTLEY NURSING", 180'000, 0},
    {"2026-09-28", "CARD PAYMENT TO PETS AT HOME", -2'799, 0},
};

bool isSharedDebit(const SavedCase &payment)
{
    return payment.amount == -2'999 || payment.amount == -1'200;
}

std::vector<SavedCase> savedOf(const SavedCase *first, const SavedCase *last, const char *from = "2026-09-01",
                               const char *to = "2026-09-30")
{
    std::vector<SavedCase> saved;
    std::copy_if(first, last, std::back_inserter(saved), [&](const SavedCase &payment) {
        return std::string(from) <= payment.date && std::string(payment.date) <= to;
    });
    return saved;
}

// The sole account's rows, as new unless the case says otherwise. In one
// layout the shared debits print alike, so the joint account's already
// hold their keys.
std::vector<RowCase> soleRows(bool sharedSaved, bool sameLayout, const char *from = "2026-09-01",
                              const char *to = "2026-09-30")
{
    std::vector<RowCase> rows;
    for (const SavedCase &payment : savedOf(std::begin(soleSeptember), std::end(soleSeptember), from, to)) {
        const bool shared = isSharedDebit(payment);
        rows.push_back({payment.date, shared && !sameLayout ? (payment.amount == -2'999 ? "FORMFIT LTD" : "LYNX")
                                                            : payment.description,
                        payment.amount, shared && sharedSaved, shared && sameLayout, shared && sameLayout ? 0 : -1});
    }
    return rows;
}

const FileCase wholeSeptember = {nullptr, {}, "2026-09-01", "2026-09-30"};


const PairingCase accountsCases[] = {
    // Same days, almost nothing alike: two accounts, so the shared debits
    // are the joint account's and the sole account's, each kept.
    {"TwoUnnumberedAccountsOfOneLayoutKeepTheirSharedDebits",
     wholeSeptember,
     {wholeSeptember},
     savedOf(std::begin(jointSeptember), std::end(jointSeptember)),
     soleRows(false, true)},
    {"TwoUnnumberedAccountsOfTwoLayoutsKeepTheirSharedDebits",
     wholeSeptember,
     {wholeSeptember},
     savedOf(std::begin(jointSeptember), std::end(jointSeptember)),
     soleRows(false, false)},
    // The partner's statement prints its number, the household's export
    // none: one ending is no evidence of one account.
    {"ANumberedStatementBesideAnUnnumberedExport",
     wholeSeptember,
     {{"4417", {}, "2026-09-01", "2026-09-30"}},
     savedOf(std::begin(jointSeptember), std::end(jointSeptember)),
     soleRows(false, false)},
    // An earlier import of the file saved the shared debits under another
    // repeat number: they are those payments again.
    {"AnEarlierImportOfTheSoleAccountsFile",
     wholeSeptember,
     {wholeSeptember},
     savedOf(std::begin(jointSeptember), std::end(jointSeptember)),
     [] {
         std::vector<RowCase> rows = soleRows(true, true);
         rows.push_back({"2026-09-15", "DIRECT DEBIT FORMFIT", -2'999, false, true, 0});
         return rows;
     }(),
     {{"2026-09-15", "DIRECT DEBIT FORMFIT", -2'999, -1}, {"2026-09-15", "DIRECT DEBIT LYNX MOBILE", -1'200, -1}}},
    // Endings that agree are one account, however its payments look.
    {"OneEndingOutweighsThePayments",
     {"4417", {}, "2026-09-01", "2026-09-30"},
     {{"4417", {}, "2026-09-01", "2026-09-30"}},
     savedOf(std::begin(jointSeptember), std::end(jointSeptember)),
     soleRows(true, true)},
    // Overlapping by a few days tells too little: the shared debits pair
    // by their payee as before.
    {"AFewDaysInCommonTellNothing",
     {nullptr, {}, "2026-09-12", "2026-09-30"},
     {{nullptr, {}, "2026-09-01", "2026-09-18"}},
     savedOf(std::begin(jointSeptember), std::end(jointSeptember), "2026-09-12", "2026-09-18"),
     soleRows(true, false, "2026-09-12", "2026-09-30")},
    // A saved file of a few payments, half of them shared, prints two the
    // sole account's statement would have to print on the days it covers
    // (the Holland & Barrett and the cash of the 14th), were they one
    // account's, and does not: two accounts, however most are shared.
    {"AFewSavedPaymentsTheStatementLacks",
     wholeSeptember,
     {wholeSeptember},
     savedOf(std::begin(jointSeptember) + 3, std::begin(jointSeptember) + 7),
     soleRows(false, false)},
    // A balance both print for the end of the 30th: the joint account's is
    // far from the sole account's, by more than every payment within a week
    // could move, so even a few payments are two accounts'.
    {"AClosingBalanceNoDatingExplainsIsAnotherAccounts",
     {nullptr, {{"2026-09-30", 412'000}}, "2026-09-01", "2026-09-30"},
     {{nullptr, {{"2026-09-30", 96'480}}, "2026-09-01", "2026-09-30"}},
     savedOf(std::begin(jointSeptember) + 3, std::begin(jointSeptember) + 7),
     soleRows(false, false)},
    // One account's closing a card payment away from the other file's:
    // posted a day apart, so the balances may differ and tell nothing. The
    // payments the statement lacks tell, as above.
    {"AClosingBalanceDatingExplainsTellsNothing",
     {nullptr, {{"2026-09-30", 412'000}}, "2026-09-01", "2026-09-30"},
     {{nullptr, {{"2026-09-30", 413'534}}, "2026-09-01", "2026-09-30"}},
     savedOf(std::begin(jointSeptember) + 3, std::begin(jointSeptember) + 7),
     soleRows(false, false)},
    // The partner's September statement beside the Bills export: on the
    // days both cover, most payments of each are its own, however few lie a
    // week inside both files, so the gym and the phone both pay on one day
    // are two payments each, not one.
    {"APartnersStatementBesideTheBillsExport",
     {nullptr, {}, "2026-09-01", "2026-09-30", AccountKind::Unknown, true},
     {billsExportToSep24},
     {std::begin(billsExportDays), std::end(billsExportDays)},
     {{"2026-09-01", "DIRECT DEBIT TO BRITISH GAS", -8'800, false},
      {"2026-09-02", "CARD PAYMENT TO SAINSBURYS", -4'512, false},
      {"2026-09-03", "FORMFIT LTD MEMBERSHIP", -2'999, false},
      {"2026-09-04", "CARD PAYMENT TO CO-OP FOOD", -850, false},
      {"2026-09-07", "CARD PAYMENT TO PETS AT HOME", -2'799, false},
      {"2026-09-10", "CARD PAYMENT TO HALFORDS", -1'650, false},
      {"2026-09-14", "CARD PAYMENT TO SAINSBURYS", -3'120, false},
      {"2026-09-21", "LYNX MOBILE", -1'200, false},
      {"2026-09-25", "BANK CREDIT HARTLEY NURSING", 180'000, false},
      {"2026-09-28", "CARD PAYMENT TO CO-OP FOOD", -975, false}}},
    // The partner's September statement beside the joint account's export
    // of days of use to the 18th: on the days both cover she shares as many
    // payments with it (the gym, the grocer's, a bakery the same day) as
    // she makes alone, which the export lacks though it holds every day
    // they could have been used on; the export prints six she lacks.
    // Together most have no partner: two accounts, and her shared payments
    // are her own.
    {"APartnersStatementSharingAsManyAsItMakesAlone",
     {nullptr, {}, "2026-09-01", "2026-09-30", AccountKind::Unknown, true},
     {{nullptr, {}, "2026-08-03", "2026-09-18"}},
     [] {
         std::vector<SavedCase> saved = savedOf(std::begin(billsExportDays), std::end(billsExportDays), "2026-08-01",
                                                "2026-09-18");
         saved.push_back({"2026-09-09", "SAINSBURYS", -4'512, 0});
         return saved;
     }(),
     {{"2026-09-01", "DIRECT DEBIT TO BRITISH GAS", -8'800, false},
      {"2026-09-03", "FORMFIT LTD MEMBERSHIP", -2'999, false},
      {"2026-09-07", "CARD PAYMENT TO CO-OP FOOD", -850, false},
      {"2026-09-09", "CARD PAYMENT TO SAINSBURYS", -4'512, false},
      {"2026-09-10", "CARD PAYMENT TO PETS AT HOME", -2'799, false},
      {"2026-09-11", "CARD PAYMENT TO GREGGS", -350, false},
      {"2026-09-25", "BANK CREDIT HARTLEY NURSING", 180'000, false}}},
    // The joint account's export of days of use to the 8th, closing that
    // day at £50.00, beside the partner's September statement (its opening
    // and closing kept): the statement's balance on the 8th, from its
    // opening and its payments, is further from the export's than every
    // payment either dates within a week could move. Two accounts, though
    // their few days share the gym and leave too few payments to tell.
    {"AnExportClosingInsideAnotherAccountsStatement",
     {nullptr, {{"2026-09-08", 5'000}}, "2026-08-03", "2026-09-08"},
     {{nullptr, {{"2026-08-31", 150'000}, {"2026-09-30", 300'000}}, "2026-09-01", "2026-09-30", AccountKind::Unknown,
       true}},
     {{"2026-09-01", "DIRECT DEBIT TO BRITISH GAS", -8'800, 0},
      {"2026-09-03", "FORMFIT LTD MEMBERSHIP", -2'999, 0},
      {"2026-09-07", "CARD PAYMENT TO CO-OP FOOD", -850, 0},
      {"2026-09-25", "BANK CREDIT HARTLEY NURSING", 180'000, 0}},
     {{"2026-08-24", "TESCO STORES 3297", -1'830, false},
      {"2026-08-28", "BOOTS 1130", -640, false},
      {"2026-09-03", "FORMFIT", -2'999, false},
      {"2026-09-04", "TESCO STORES 3297", -2'340, false},
      {"2026-09-07", "OCTOPUS ENERGY", -10'400, false},
      {"2026-09-08", "BOOTS 1130", -1'249, false}}},
    // A card statement beside its current account: the repayment is paid
    // out of one and into the other, every purchase is the card's own, so
    // the two are two accounts and a purchase alike in both stays two.
    {"ACardStatementBesideItsCurrentAccount",
     wholeSeptember,
     {wholeSeptember},
     {{"2026-09-05", "AMAZON.CO.UK*2K4", -1'299, 0},
      {"2026-09-08", "BOOTS 1130", -1'249, 0},
      {"2026-09-09", "WAITROSE 712", -4'310, 0},
      {"2026-09-11", "SHELL ALWOODLEY", -5'520, 0},
      {"2026-09-14", "TRAINLINE.COM", -3'460, 0},
      {"2026-09-15", "DIRECT DEBIT PAYMENT - THANK YOU", 25'000, 0},
      {"2026-09-21", "JOHN LEWIS", -8'900, 0}},
     [] {
         std::vector<RowCase> rows = soleRows(false, false);
         rows.push_back({"2026-09-15", "DIRECT DEBIT NORTHCARD", -25'000, false});
         return rows;
     }()},
};

// Small files of two current accounts, the partner's September statement by
// posting day beside a few days of the joint account's export, where most of
// the payments on the days both cover are shared (the gym, the phone and
// the grocer's the same day for the same amount). Each is weighed both
// ways: the statement saved first, and the export.
struct SmallFile {
    FileCase facts;
    std::vector<SavedCase> payments;
};

// The rows of `rows` as new, each a payment of its own.
std::vector<RowCase> newRows(const SmallFile &rows)
{
    std::vector<RowCase> out;
    for (const SavedCase &payment : rows.payments)
        out.push_back({payment.date, payment.description, payment.amount, false});
    return out;
}

// A file being saved gives only its closing; a saved one its opening too.
PairingCase keptApart(const char *name, const SmallFile &file, const SmallFile &saved)
{
    FileCase facts = file.facts;
    if (!facts.balances.empty()) {
        const auto closing = std::max_element(facts.balances.begin(), facts.balances.end(),
                                              [](const DayBalance &a, const DayBalance &b) { return a.date < b.date; });
        facts.balances = {*closing};
    }
    return {name, facts, {saved.facts}, saved.payments, newRows(file)};
}

// The joint account's export by day of use from 1 to 9 September, printing
// no number: the energy debit and a grocery shop are its own, the gym, the
// phone and the grocer's the partner pays too.
const SmallFile jointExportToSep9 = {{nullptr, {}, "2026-09-01", "2026-09-09"},
                                     {{"2026-09-01", "TESCO STORES 3297", -2'340, 0},
                                      {"2026-09-03", "FORMFIT DD", -3'200, 0},
                                      {"2026-09-07", "LYNX MOBILE DD", -1'800, 0},
                                      {"2026-09-08", "GRANGE GROCERS", -1'260, 0},
                                      {"2026-09-09", "OCTOPUS ENERGY DD", -10'400, 0}}};

// The partner's statement of September, printing no number: on the
// export's days only what both pay; her own after them.
const SmallFile partnerSeptember = {{nullptr, {}, "2026-09-01", "2026-09-30", AccountKind::Unknown, true},
                                    {{"2026-09-03", "DIRECT DEBIT TO FORMFIT", -3'200, 0},
                                     {"2026-09-07", "DIRECT DEBIT TO LYNX MOBILE", -1'800, 0},
                                     {"2026-09-08", "CARD PAYMENT TO GRANGE GROCERS", -1'260, 0},
                                     {"2026-09-21", "CARD PAYMENT TO PETS AT HOME", -1'599, 0},
                                     {"2026-09-25", "BANK CREDIT HARTLEY NURSING", 180'000, 0}}};

// The joint account's export from the 12th to the 16th: a transfer to the
// partner's account, naming its number, then the mobile and a coffee both
// pay the same days.
const SmallFile jointExportToSep16 = {{nullptr, {}, "2026-09-12", "2026-09-16"},
                                      {{"2026-09-12", "TO B TREHARNE 30588120 FPO", -5'000, 0},
                                       {"2026-09-14", "LYNX MOBILE DD", -1'400, 0},
                                       {"2026-09-16", "COSTA COFFEE", -320, 0}}};

// The partner's statement of September, printing her number (its last
// four, 8120) or none.
SmallFile partnerNumbered(const char *ending)
{
    return {{ending, {}, "2026-09-01", "2026-09-30", AccountKind::Unknown, true},
            {{"2026-09-02", "DIRECT DEBIT TO BRITISH GAS", -7'650, 0},
             {"2026-09-12", "FASTER PAYMENT FROM J TREHARNE", 5'000, 0},
             {"2026-09-14", "DIRECT DEBIT TO LYNX MOBILE", -1'400, 0},
             {"2026-09-16", "CARD PAYMENT TO COSTA COFFEE", -320, 0},
             {"2026-09-25", "BANK CREDIT HARTLEY NURSING", 180'000, 0}}};
}

// The joint account's export by posting day with a running balance, from
// the 14th to the 16th, closing at £412.00: only the mobile and the coffee.
// The partner's statement's balance at the end of the 16th, from its
// opening of £793.70 and its payments, is £700.00.
const SmallFile jointBalanceExport = {{nullptr, {{"2026-09-16", 41'200}, {"2026-09-13", 42'920}}, "2026-09-14",
                                       "2026-09-16", AccountKind::Unknown, true},
                                      {{"2026-09-14", "LYNX MOBILE", -1'400, 0},
                                       {"2026-09-16", "COSTA COFFEE", -320, 0}}};
const SmallFile partnerWithBalances = {{nullptr, {{"2026-08-31", 79'370}, {"2026-09-30", 250'000}}, "2026-09-01",
                                        "2026-09-30", AccountKind::Unknown, true},
                                       {{"2026-09-02", "DIRECT DEBIT TO BRITISH GAS", -7'650, 0},
                                        {"2026-09-14", "DIRECT DEBIT TO LYNX MOBILE", -1'400, 0},
                                        {"2026-09-16", "CARD PAYMENT TO COSTA COFFEE", -320, 0},
                                        {"2026-09-25", "BANK CREDIT HARTLEY NURSING", 180'000, 0}}};

const PairingCase smallFilesCases[] = {
    // The export prints the energy debit and a shop the statement, were it
    // the same account's, would have to print on the days it covers, and
    // does not: two accounts, though three of the export's five are shared.
    keptApart("PartnersStatementBesideASmallExport", partnerSeptember, jointExportToSep9),
    keptApart("SmallExportBesidePartnersStatement", jointExportToSep9, partnerSeptember),
    // The export pays the account whose number the statement prints: a file
    // never pays its own account, so the two are two accounts.
    keptApart("NumberedStatementBesideAnExportPayingIt", partnerNumbered("8120"), jointExportToSep16),
    keptApart("ExportPayingTheNumberedStatementsAccount", jointExportToSep16, partnerNumbered("8120")),
    // Where the statement prints no number, nothing in the two tells: the
    // one payment of the export's days it lacks (the transfer) may be a
    // glitch of one file, so the mobile and the coffee pair by their payee
    // as one account's would.
    {"UnnumberedStatementBesideAnExportPayingItTellsNothing",
     partnerNumbered(nullptr).facts,
     {jointExportToSep16.facts},
     jointExportToSep16.payments,
     {{"2026-09-02", "DIRECT DEBIT TO BRITISH GAS", -7'650, false},
      {"2026-09-12", "FASTER PAYMENT FROM J TREHARNE", 5'000, false},
      {"2026-09-14", "DIRECT DEBIT TO LYNX MOBILE", -1'400, true},
      {"2026-09-16", "CARD PAYMENT TO COSTA COFFEE", -320, true},
      {"2026-09-25", "BANK CREDIT HARTLEY NURSING", 180'000, false}}},
    // The export's balance at the end of the 16th is not the statement's
    // that day: both date by posting day, so one account's would agree.
    keptApart("StatementBesideAnExportOfAnotherBalance", partnerWithBalances, jointBalanceExport),
    keptApart("ExportOfAnotherBalanceBesideTheStatement", jointBalanceExport, partnerWithBalances),
    // One account's statement beside its small export: a restaurant's bill
    // held at one price and posted with the tip at another is one payment
    // priced twice, no evidence of two accounts, and the rest pair as
    // before (the two prices each stored).
    {"OneAccountsSmallExportWithARepricedPayment",
     {nullptr, {}, "2026-09-01", "2026-09-30", AccountKind::Unknown, true},
     {{nullptr, {}, "2026-09-01", "2026-09-09"}},
     {{"2026-09-01", "TESCO STORES 3297", -2'340, 0},
      {"2026-09-03", "FORMFIT DD", -3'200, 0},
      {"2026-09-05", "MORFA CAFE", -4'200, 0},
      {"2026-09-07", "LYNX MOBILE DD", -1'800, 0},
      {"2026-09-09", "OCTOPUS ENERGY DD", -10'400, 0}},
     {{"2026-09-02", "CARD PAYMENT TO TESCO STORES 3297", -2'340, true},
      {"2026-09-03", "DIRECT DEBIT TO FORMFIT", -3'200, true},
      {"2026-09-07", "CARD PAYMENT TO MORFA CAFE", -4'620, false},
      {"2026-09-07", "DIRECT DEBIT TO LYNX MOBILE", -1'800, true},
      {"2026-09-09", "DIRECT DEBIT TO OCTOPUS ENERGY", -10'400, true},
      {"2026-09-21", "CARD PAYMENT TO PETS AT HOME", -1'599, false}}},
};

// Two generated accounts of the month, each its own shops and amounts,
// sharing two direct debits on one day; and one of them as its PDF
// statement (posting days, the bank's wording) beside its CSV export (days
// of use, shorter names).
struct GeneratedPayment {
    QString posted;
    QString used;
    QString pdf;
    QString csv;
    Pence amount;
};

std::vector<GeneratedPayment> generatedAccount(quint32 seed, const std::vector<const char *> &shops,
                                               const char *energy, Pence energyAmount)
{
    QRandomGenerator random(seed);
    const QDate first(2026, 9, 1);
    const auto iso = [](QDate day) { return day.toString(Qt::ISODate); };
    std::vector<GeneratedPayment> payments = {
        {"2026-09-01", "2026-09-01", QStringLiteral("DIRECT DEBIT ") + energy, energy, energyAmount},
        {"2026-09-15", "2026-09-15", "DIRECT DEBIT FORMFIT", "FORMFIT LTD", -2'999},
        {"2026-09-15", "2026-09-15", "DIRECT DEBIT LYNX MOBILE", "LYNX", -1'200},
    };
    for (int i = 0; i < 14; ++i) {
        const QDate used = first.addDays(random.bounded(26));
        QDate posted = used.addDays(1);
        while (posted.dayOfWeek() > 5)
            posted = posted.addDays(1);
        const QString shop = QString::fromLatin1(shops[random.bounded(int(shops.size()))]);
        payments.push_back({iso(posted), iso(used), QStringLiteral("CARD PAYMENT TO ") + shop, shop,
                            -Pence(150 + random.bounded(9'000))});
    }
    return payments;
}

class StatementPairing : public testing::TestWithParam<PairingCase> {};
class PairingAcrossDays : public testing::TestWithParam<PairingCase> {};
class PairingAcrossAnEdge : public testing::TestWithParam<PairingCase> {};
class PairingOfTwoAccounts : public testing::TestWithParam<PairingCase> {};
class PairingOfGeneratedAccounts : public testing::TestWithParam<quint32> {};

// Each row's description with "saved" or "new": as the pairing says, and
// as the case expects.
struct PairedRows {
    std::vector<std::string> actual;
    std::vector<std::string> expected;
};

PairedRows pairedRows(const PairingCase &c)
{
    PairedRows out;
    PairingInput input;
    input.file = pairingFile(c.file);
    for (const FileCase &file : c.savedFiles)
        input.savedFiles.push_back(pairingFile(file));
    for (const SavedCase &saved : c.saved)
        input.saved.push_back({QString::fromLatin1(saved.date), QString::fromUtf8(saved.description), saved.amount,
                               saved.file});
    for (const SavedCase &own : c.own)
        input.ownSaved.push_back({QString::fromLatin1(own.date), QString::fromUtf8(own.description), own.amount, -1});
    for (const RowCase &row : c.rows) {
        input.rows.push_back(
            {QString::fromLatin1(row.date), QString::fromUtf8(row.description), row.amount, row.exact, row.keyFile});
        out.expected.push_back(std::string(row.description) + (row.alreadySaved ? " saved" : " new"));
    }
    const std::vector<char> saved = alreadySavedRows(input);
    EXPECT_EQ(saved.size(), c.rows.size());
    for (std::size_t r = 0; r < c.rows.size() && r < saved.size(); ++r)
        out.actual.push_back(std::string(c.rows[r].description) + (saved[r] ? " saved" : " new"));
    return out;
}

} // namespace

TEST_P(StatementPairing, RowsStandForSavedPaymentsOnlyWhereTheAccountSaysSo)
{
    const PairedRows rows = pairedRows(GetParam());
    EXPECT_EQ(rows.actual, rows.expected);
}

// One account's files dating a payment apart: each payment once, never two
// payments taken for one.
TEST_P(PairingAcrossDays, RowsStandForPaymentsTheOtherFileDatesApart)
{
    const PairedRows rows = pairedRows(GetParam());
    EXPECT_EQ(rows.actual, rows.expected);
}

// One account's files dating a payment across a file's first or last day.
TEST_P(PairingAcrossAnEdge, RowsStandForPaymentsOnADayTheOtherFileCovers)
{
    const PairedRows rows = pairedRows(GetParam());
    EXPECT_EQ(rows.actual, rows.expected);
}

// Files of two accounts, told apart by their own payments or balances,
// pair nothing; too little evidence leaves pairing by payee as it was.
TEST_P(PairingOfTwoAccounts, NothingPairsBetweenFilesShownToBeTwoAccounts)
{
    const PairedRows rows = pairedRows(GetParam());
    EXPECT_EQ(rows.actual, rows.expected);
}

// The principle on generated months, both ways: one account's two files
// pair every payment, two accounts' files none, the shared debits included.
TEST_P(PairingOfGeneratedAccounts, OneAccountsFilesPairAndTwoAccountsStayApart)
{
    const quint32 seed = GetParam();
    const std::vector<GeneratedPayment> sole = generatedAccount(
        seed, {"BOOTS 1130", "TESCO STORES 3297", "GREGGS", "WHSMITH LEEDS", "ARGOS"}, "OCTOPUS ENERGY", -10'400);
    const std::vector<GeneratedPayment> joint = generatedAccount(
        seed + 1000, {"SAINSBURYS", "COSTA COFFEE", "CO-OP FOOD", "PETS AT HOME", "HALFORDS"}, "BRITISH GAS",
        -8'800);
    const auto input = [](const std::vector<GeneratedPayment> &saved, bool savedPdf,
                          const std::vector<GeneratedPayment> &rows, bool rowsPdf) {
        PairingInput in;
        in.file.first = QStringLiteral("2026-09-01");
        in.file.last = QStringLiteral("2026-09-30");
        in.savedFiles = {in.file};
        for (const GeneratedPayment &p : saved)
            in.saved.push_back({savedPdf ? p.posted : p.used, savedPdf ? p.pdf : p.csv, p.amount, 0});
        for (const GeneratedPayment &p : rows) {
            PairingRow row{rowsPdf ? p.posted : p.used, rowsPdf ? p.pdf : p.csv, p.amount};
            // A row printed as a saved payment is, holds its key.
            row.exact = std::any_of(in.saved.begin(), in.saved.end(), [&](const PairingPayment &payment) {
                return payment.date == row.date && payment.description == row.description && payment.amount == row.amount;
            });
            row.keyFile = row.exact ? 0 : -1;
            in.rows.push_back(row);
        }
        return in;
    };
    const auto savedCount = [](const std::vector<char> &saved) {
        return std::count(saved.begin(), saved.end(), char(1));
    };
    // One account: its export beside its statement, and the other way.
    EXPECT_EQ(savedCount(alreadySavedRows(input(sole, true, sole, false))), qint64(sole.size()));
    EXPECT_EQ(savedCount(alreadySavedRows(input(sole, false, sole, true))), qint64(sole.size()));
    // Two accounts, in two layouts and in one.
    EXPECT_EQ(savedCount(alreadySavedRows(input(joint, true, sole, false))), 0);
    EXPECT_EQ(savedCount(alreadySavedRows(input(joint, false, sole, true))), 0);
    EXPECT_EQ(savedCount(alreadySavedRows(input(joint, true, sole, true))), 0);
}

// A file may print amounts too far apart for one number to hold a
// payment's amount, day and place together (pennies beside a transfer of
// quintillions): its payments still pair across days as beside everyday
// amounts, each row with the same saved payment, either file saved first.
TEST(PairingOfFarApartAmounts, EveryRowKeepsItsPartnerBesideAFarAmount)
{
    for (quint32 seed = 1; seed <= 6; ++seed) {
        const std::vector<GeneratedPayment> account = generatedAccount(
            seed, {"BOOTS 1130", "TESCO STORES 3297", "GREGGS", "WHSMITH LEEDS", "ARGOS"}, "OCTOPUS ENERGY", -10'400);
        for (const bool rowsPdf : {false, true}) {
            const auto input = [&](std::optional<Pence> far) {
                PairingInput in;
                in.file.first = QStringLiteral("2026-09-01");
                in.file.last = QStringLiteral("2026-09-30");
                in.file.postingDays = rowsPdf;
                in.savedFiles = {in.file};
                in.savedFiles[0].postingDays = !rowsPdf;
                std::vector<GeneratedPayment> byDay = account;
                std::stable_sort(byDay.begin(), byDay.end(), [rowsPdf](const auto &a, const auto &b) {
                    return (rowsPdf ? a.used : a.posted) < (rowsPdf ? b.used : b.posted);
                });
                for (const GeneratedPayment &p : byDay)
                    in.saved.push_back({rowsPdf ? p.used : p.posted, rowsPdf ? p.csv : p.pdf, p.amount, 0});
                for (const GeneratedPayment &p : account)
                    in.rows.push_back({rowsPdf ? p.posted : p.used, rowsPdf ? p.pdf : p.csv, p.amount});
                if (far) {
                    in.saved.push_back({QStringLiteral("2026-09-30"), QStringLiteral("ESCROW TRANSFER"), *far, 0});
                    in.rows.push_back({QStringLiteral("2026-09-30"), QStringLiteral("ESCROW TRANSFER"), *far});
                }
                return in;
            };
            const std::vector<int> everyday = pairedPayments(input(std::nullopt));
            SCOPED_TRACE(testing::Message() << "seed " << seed
                                            << (rowsPdf ? ", the statement's rows" : ", the export's rows"));
            EXPECT_EQ(std::count(everyday.begin(), everyday.end(), newPayment), 0);
            for (const Pence far : {Pence(4'000'000'000'000'000'000), -Pence(4'000'000'000'000'000'000)}) {
                const PairingInput withFar = input(far);
                const std::vector<int> partners = pairedPayments(withFar);
                ASSERT_EQ(partners.size(), everyday.size() + 1);
                EXPECT_EQ(std::vector<int>(partners.begin(), partners.end() - 1), everyday) << "beside " << far;
                EXPECT_EQ(partners.back(), int(withFar.saved.size()) - 1) << "beside " << far;
            }
        }
    }
}

// A card payment posted 0 to 4 working days after its day of use, the day of
// use on every day around each bank holiday of 2025 to 2027: the export
// (day of use) and the statement (posting day, no day of use printed) of
// one account hold it once, whichever was saved first; a second payment of
// the amount a week of working days away stays a payment of its own.
TEST(PairingOverBankHolidays, OneAccountsPaymentPairsAcrossWeekendsAndHolidaysInWorkingDays)
{
    const auto iso = [](QDate day) { return day.toString(Qt::ISODate); };
    const auto file = [&](QDate around) {
        PairingFile out;
        out.accountEnding = QStringLiteral("5678");
        out.first = iso(around.addDays(-30));
        out.last = iso(around.addDays(30));
        return out;
    };
    const auto pairs = [&](QDate rowDay, QDate savedDay, QDate elsewhere) {
        PairingInput input;
        input.file = file(rowDay);
        input.savedFiles.push_back(file(savedDay));
        input.saved.push_back({iso(savedDay), QStringLiteral("HARBOUR BAKERY"), -460, 0});
        input.saved.push_back({iso(elsewhere), QStringLiteral("HARBOUR BAKERY"), -460, 0});
        input.rows.push_back({iso(rowDay), QStringLiteral("CARD PAYMENT TO HARBOUR BAKERY"), -460});
        return alreadySavedRows(input).at(0) != 0;
    };
    int checked = 0;
    for (int year = 2025; year <= 2027; ++year) {
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
            if (!isUkBankHoliday(day))
                continue;
            for (QDate used = day.addDays(-6); used <= day.addDays(6); used = used.addDays(1)) {
                for (int lag = 0; lag <= 4; ++lag) {
                    const QDate posted = lag == 0 ? used : addBankWorkingDays(used, lag);
                    // The other payment is used 12 working days before.
                    const QDate other = addBankWorkingDays(used, -12);
                    EXPECT_TRUE(pairs(posted, used, other)) << "used " << iso(used).toStdString() << ", posted "
                                                            << iso(posted).toStdString() << ", export saved first";
                    EXPECT_TRUE(pairs(used, posted, other)) << "used " << iso(used).toStdString() << ", posted "
                                                            << iso(posted).toStdString() << ", statement saved first";
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 1'000);
}

// A payment used on Christmas Eve 2025 and posted on Monday 29 December is
// one working day late, and one; a second loaf used and posted on a day of
// its own the export never saw is a payment of its own.
TEST(PairingOverBankHolidays, ChristmasEveToTheMondayAfterIsOnePayment)
{
    PairingInput input;
    input.file = {QStringLiteral("5678"), AccountKind::Unknown, {}, QStringLiteral("2025-12-01"),
                  QStringLiteral("2025-12-31")};
    input.savedFiles.push_back({QStringLiteral("5678"), AccountKind::Unknown, {}, QStringLiteral("2025-11-20"),
                                QStringLiteral("2025-12-24")});
    input.saved.push_back({QStringLiteral("2025-12-24"), QStringLiteral("MALLOWS BAKERY"), -340, 0});
    input.rows.push_back({QStringLiteral("2025-12-29"), QStringLiteral("CARD PAYMENT TO MALLOWS BAKERY"), -340});
    input.rows.push_back({QStringLiteral("2025-12-30"), QStringLiteral("CARD PAYMENT TO MALLOWS BAKERY"), -340});
    EXPECT_EQ(alreadySavedRows(input), (std::vector<char>{1, 0}));
}

// A payment of a file printing several alike (one day, text and amount),
// with its repeat number and record.
struct AlikeCase {
    const char *date;
    const char *description;
    Pence amount;
    qint64 occurrence;
    qint64 payment; // its record; 0 for a row of the file being paired
};

struct RepeatOrderCase {
    const char *name;
    bool postingDays; // the file paired is the statement; else its export
    std::vector<AlikeCase> saved; // as the other file saved them, in the order they come
    std::vector<AlikeCase> rows;
    // Each row's partner, as its day and repeat number ("2025-12-03 #1").
    std::vector<std::string> partners;
};

void PrintTo(const RepeatOrderCase &c, std::ostream *out)
{
    *out << c.name;
}

// December 2025 of one account: its statement of posting days, and its
// export by day of use. Boots used on Sunday 30 November and Monday 1
// December is posted twice on Wednesday 3 December, printed alike; two
// coffees bought on Saturday 6 December are posted alike on Monday 8.
const PairingFile decemberStatement = {QStringLiteral("5678"), AccountKind::Unknown, {}, QStringLiteral("2025-12-01"),
                                       QStringLiteral("2025-12-31"), true};
const PairingFile decemberExport = {QStringLiteral("5678"), AccountKind::Unknown, {}, QStringLiteral("2025-11-12"),
                                    QStringLiteral("2025-12-21"), false};

const RepeatOrderCase repeatOrderCases[] = {
    {"ExportBesideAlikePostingsInRepeatOrder",
     false,
     {{"2025-12-03", "BOOTS 1130 Card purchase", -1249, 1, 134},
      {"2025-12-03", "BOOTS 1130 Card purchase", -1249, 2, 132}},
     {{"2025-11-30", "Boots", -1249, 1, 0}, {"2025-12-01", "Boots", -1249, 1, 0}},
     {"2025-12-03 #2", "2025-12-03 #1"}},
    // Pairing the files again keeps each posting's earlier record, whose
    // ids need not follow the repeat numbers: the nearer day of use still
    // takes the first.
    {"ExportBesideAlikePostingsWhoseRecordsComeOtherwise",
     false,
     {{"2025-12-03", "BOOTS 1130 Card purchase", -1249, 2, 132},
      {"2025-12-03", "BOOTS 1130 Card purchase", -1249, 1, 134}},
     {{"2025-11-30", "Boots", -1249, 1, 0}, {"2025-12-01", "Boots", -1249, 1, 0}},
     {"2025-12-03 #2", "2025-12-03 #1"}},
    // The statement saved after its export: its first posting of the two
    // takes the nearer day of use, as above.
    {"AlikePostingsBesideTheExport",
     true,
     {{"2025-11-30", "Boots", -1249, 1, 120}, {"2025-12-01", "Boots", -1249, 1, 121}},
     {{"2025-12-03", "BOOTS 1130 Card purchase", -1249, 1, 0},
      {"2025-12-03", "BOOTS 1130 Card purchase", -1249, 2, 0}},
     {"2025-12-01 #1", "2025-11-30 #1"}},
    // Alike in both files: the first of each file's stand together.
    {"AlikeUsesBesideAlikePostingsWhoseRecordsComeOtherwise",
     false,
     {{"2025-12-08", "MORFA CAFE Card purchase", -460, 2, 140},
      {"2025-12-08", "MORFA CAFE Card purchase", -460, 1, 141}},
     {{"2025-12-06", "Morfa Cafe", -460, 1, 0}, {"2025-12-06", "Morfa Cafe", -460, 2, 0}},
     {"2025-12-08 #1", "2025-12-08 #2"}},
    {"AlikePostingsBesideAlikeUsesWhoseRecordsComeOtherwise",
     true,
     {{"2025-12-06", "Morfa Cafe", -460, 2, 140}, {"2025-12-06", "Morfa Cafe", -460, 1, 141}},
     {{"2025-12-08", "MORFA CAFE Card purchase", -460, 1, 0},
      {"2025-12-08", "MORFA CAFE Card purchase", -460, 2, 0}},
     {"2025-12-06 #1", "2025-12-06 #2"}},
};

class PairingInRepeatOrder : public testing::TestWithParam<RepeatOrderCase> {};

// Where nothing else tells which of a file's payments printed alike a row
// stands for, the first by repeat number goes with the other file's best
// row, whatever order their records come in: the account's files paired
// one by one and paired again from all of them keep the same partners.
TEST_P(PairingInRepeatOrder, AlikePaymentsPairByRepeatNumberNotByRecord)
{
    const RepeatOrderCase &c = GetParam();
    PairingInput input;
    input.file = c.postingDays ? decemberStatement : decemberExport;
    input.savedFiles.push_back(c.postingDays ? decemberExport : decemberStatement);
    for (const AlikeCase &saved : c.saved)
        input.saved.push_back({QString::fromLatin1(saved.date), QString::fromLatin1(saved.description), saved.amount,
                               0, saved.payment, saved.occurrence, true});
    for (const AlikeCase &row : c.rows)
        input.rows.push_back({QString::fromLatin1(row.date), QString::fromLatin1(row.description), row.amount});
    std::vector<std::string> partners;
    for (const int s : pairedPayments(input)) {
        if (s < 0) {
            partners.push_back("none");
            continue;
        }
        const PairingPayment &saved = input.saved.at(std::size_t(s));
        partners.push_back(saved.date.toStdString() + " #" + std::to_string(saved.occurrence));
    }
    EXPECT_EQ(partners, c.partners);
}

INSTANTIATE_TEST_SUITE_P(Cases, PairingInRepeatOrder, testing::ValuesIn(repeatOrderCases),
                         [](const testing::TestParamInfo<RepeatOrderCase> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(SmallFiles, PairingOfTwoAccounts, testing::ValuesIn(smallFilesCases),
                         [](const testing::TestParamInfo<PairingCase> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Cases, PairingOfTwoAccounts, testing::ValuesIn(accountsCases),
                         [](const testing::TestParamInfo<PairingCase> &info) { return info.param.name; });
// Seeds that once failed, run beside the fixed ones.
INSTANTIATE_TEST_SUITE_P(Seeds, PairingOfGeneratedAccounts,
                         testing::ValuesIn(propertySeeds(1, 6, {1000366, 1000588, 716821542})), seedName);
INSTANTIATE_TEST_SUITE_P(Cases, StatementPairing, testing::ValuesIn(pairingCases),
                         [](const testing::TestParamInfo<PairingCase> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Cases, PairingAcrossDays, testing::ValuesIn(acrossDaysCases),
                         [](const testing::TestParamInfo<PairingCase> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Cases, PairingAcrossAnEdge, testing::ValuesIn(edgeCases),
                         [](const testing::TestParamInfo<PairingCase> &info) { return info.param.name; });
