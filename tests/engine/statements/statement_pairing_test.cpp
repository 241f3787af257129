#include "statements/statement_pairing.h"

#include <gtest/gtest.h>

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
};

struct FileCase {
    const char *ending = nullptr;
    std::vector<DayBalance> balances;
    const char *first = nullptr; // its first and last rows' days, where known
    const char *last = nullptr;
    AccountKind kind = AccountKind::Unknown;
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

const PairingCase acrossDaysCases[] = {
    {"PostingDaysBesideDaysOfUse", september, {september}, septemberOnDaysOfUse, septemberOnPostingDays()},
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
    // A date the other file does not cover may be a payment it never held.
    {"ADayOutsideTheSavedFileNeverPairs",
     september,
     {{"5678", {}, "2026-09-01", "2026-09-17"}},
     {{"2026-09-17", "BOOTS 1130", -1'249, 0}},
     {{"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", -1'249, false}}},
    {"ASavedDayOutsideThisFileNeverPairs",
     {"5678", {}, "2026-09-01", "2026-09-17"},
     {september},
     {{"2026-09-18", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", -1'249, 0}},
     {{"2026-09-17", "BOOTS 1130", -1'249, false}}},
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
    {"FiveDaysApartNeedThePrintedDay",
     september,
     {september},
     {{"2026-09-10", "BOOTS 1130", -1'249, 0}, {"2026-09-10", "SUPERDRUG 0412", -899, 0}},
     {{"2026-09-15", "CARD PAYMENT TO BOOTS 1130 ON 10 SEP", -1'249, true},
      {"2026-09-15", "CARD PAYMENT TO SUPERDRUG", -899, false}}},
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

class StatementPairing : public testing::TestWithParam<PairingCase> {};
class PairingAcrossDays : public testing::TestWithParam<PairingCase> {};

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
        input.rows.push_back({QString::fromLatin1(row.date), QString::fromUtf8(row.description), row.amount, row.exact});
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

INSTANTIATE_TEST_SUITE_P(Cases, StatementPairing, testing::ValuesIn(pairingCases),
                         [](const testing::TestParamInfo<PairingCase> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Cases, PairingAcrossDays, testing::ValuesIn(acrossDaysCases),
                         [](const testing::TestParamInfo<PairingCase> &info) { return info.param.name; });
