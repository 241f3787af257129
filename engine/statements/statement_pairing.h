#pragma once

// Which rows of a statement file are payments the household has saved
// already from another file: the same account's PDF statement and CSV export
// print one payment under two descriptions, so the exact key alone misses it.
//
// Whether two files show one real account decides how far a row may pair:
//  - between files of one account, every payment on a day both cover is in
//    both, however each words it: a row pairs one to one with a saved
//    payment of its date and amount, payee likeness only choosing among
//    several of one amount, and cheques with other numbers never pairing;
//  - between files not shown to be one account (a card statement beside the
//    current account, both saved to the one bank account), the same day and
//    amount can be two real payments, so a row pairs only where the payee
//    says so.
//  - between files shown to be two accounts, nothing pairs at all, whatever
//    the payee, not even a row whose key the other's payment holds: the
//    partner's gym and the household's on one day are two payments.
// Two files are two accounts when the account numbers they print end
// otherwise or their kinds differ (a card's beside a bank account's, a
// savings account's beside a current account's). They are one account when
// the account numbers they print end alike. When either prints none, the
// files themselves tell, in this order:
//  - a balance both print for the end of one day that agrees makes them one
//    account; one that differs by more than every payment either file dates
//    within a week of that day could move makes them two, as no dating of
//    one account's payments explains it;
//  - one account's two files hold the same payments: on the days well
//    inside both (a week from either's edge, the furthest two files date one
//    payment apart) each payment of one has a partner in the other, a
//    payment of its amount within that week. Where most on both sides have
//    none, the files are two accounts (two current accounts sharing a gym
//    and a phone bill, a card statement beside its current account); where
//    three in four on both sides have one, one account. At least three
//    payments on each side must say so: fewer tell nothing. On every day
//    both cover, but where a payment's partner could lie across the other
//    file's edge, three or more payments of each side without a partner,
//    most of all the two print, make them two accounts too, however many
//    they share (filesPrintOtherPayments);
//  - two accounts between some files are two between their files: a saved
//    file printing mostly the payments of one shown another account's is
//    another's, as is a saved statement that prints a day otherwise than a
//    saved statement this file is shown one account with;
//  - else they are one account when most of the saved file's payments on
//    the days both cover already pair by payee (another format of one
//    account pairs nearly all, a card statement beside a current account
//    almost none).
//
// One account's two files may date one payment apart: a PDF statement prints
// the day a card payment, a cash withdrawal or a refund was posted, its CSV
// export the day the card was used, or the other way round. A file holds
// every payment of the days it covers (the period it prints, else from its
// first row to its last), so between files of one account a payment left
// over after the day's pairing, on a day the other file covers, is there
// under another date: it pairs with a leftover payment of its amount in the
// other file a few days apart, the day of use the text prints choosing first
// and payee likeness next. That payment may lie across the other file's
// edge: a card used on the Saturday before a statement's first day is posted
// on it, and an export ending on the day of use holds what the statement
// posts the day after. Two payments neither of which lies on a day the other
// file covers stay two: the statements of two months of one account, each
// holding a payment at its edge, hold two payments. Only a payment that
// waits to be posted is dated apart (postingTiming): a credit, a direct
// debit, a standing order or a transfer is posted the day it is made and
// pairs on that day alone, so a wage of one amount every Friday never pairs
// with the week before along the run. Two files that date alike (two
// exports by day of use) date one payment on one day: a pair on its own day
// stands, and no chain of one price moves it to pair one row more.

#include "records.h"
#include "statements/account_identity.h"

#include <QString>

#include <optional>
#include <vector>

// A row of the file being saved.
struct PairingRow {
    QString date;
    QString description;
    Pence amount = 0;
    // Its date, description, amount and repeat number are stored already,
    // by this file or by one not shown to be of another account.
    bool exact = false;
    // For an exact repeat whose key another file's payment holds: that
    // file among PairingInput::savedFiles; -1 otherwise.
    int keyFile = -1;
};

// A payment another file saved for the account, as one file printed it. A
// payment two files printed comes once for each: both rows stand for one
// payment, which a row of this file takes through either, and only once.
struct PairingPayment {
    QString date;
    QString description;
    Pence amount = 0;
    int file = -1; // its file among PairingInput::savedFiles; -1 when its file is not known
    // The stored payment the row stands for; rows of one payment share it.
    // 0 where nothing else stands for the same payment.
    qint64 payment = 0;
    qint64 occurrence = 0; // its repeat number within its file
    bool savedIt = false;  // this row saved the payment (it is the payment's own)
};

// A balance a file printed for the end of a day (its closing balance), or
// for a saved file whose rows are kept, its opening: the balance at the end
// of the day before its first, its closing less its rows.
struct DayBalance {
    QString date;
    Pence balance = 0;
};

// What a file says of the account it belongs to.
struct PairingFile {
    std::optional<QString> accountEnding;
    AccountKind kind = AccountKind::Unknown;
    std::vector<DayBalance> balances;
    // The first and last days it covers ("yyyy-MM-dd"): the period it
    // prints, else its first and last rows' days; empty when not known, and
    // then no payment of it pairs across days.
    QString first;
    QString last;
    // It dates its payments by the day they were posted (a PDF
    // statement): beside another such file it must agree exactly
    // (alikeDatedFilesShowTwoAccounts).
    bool postingDays = false;
};

// The furthest apart in calendar days one account's two files may date one
// payment: six working days (where a text prints the other's date as its
// day of use) with two weekends and the four bank holidays of Christmas and
// New Year between. The days around a file's rows its pairing looks at, and
// how far before a row's date a printed day of use may lie.
inline constexpr int maxPairingDaysApart = 14;

// Whether two files are shown to be of two accounts: the account numbers
// they print end otherwise, or their kinds differ (a card's beside a bank
// account's, a savings account's beside a current account's).
bool filesOfTwoAccounts(const PairingFile &a, const PairingFile &b);

struct PairingInput {
    std::vector<PairingRow> rows; // one file's rows of one account
    PairingFile file;             // that file
    // The account's payments saved from other files on the days from
    // maxPairingDaysApart days before the file's first row to as many after
    // its last, in the order they were saved, by day. Those one file prints
    // alike (day, text and amount) are weighed in their repeat numbers'
    // order, whatever order they come in.
    std::vector<PairingPayment> saved;
    std::vector<PairingFile> savedFiles;
    // The file's own payments an earlier import of it saved on those days,
    // where a row's key is held by another file's payment: when that file is
    // another account's, the row was then saved under another repeat number,
    // and a row of the same day, description and amount is its repeat.
    // Empty otherwise.
    std::vector<PairingPayment> ownSaved;
};

// For each row, whether it stands for a payment already saved: an exact
// repeat, or a row paired with a saved payment as above. An exact repeat of
// a payment that a file shown to be another account's saved is not: it is
// this account's own payment, to be saved under another repeat number.
std::vector<char> alreadySavedRows(const PairingInput &input);

// What each row stands for.
inline constexpr int newPayment = -1;      // a payment not saved yet
inline constexpr int savedWithoutPartner = -2; // saved already, by this file or as nothing else printed it
// For each row, the saved payment it pairs with (its index in
// PairingInput::saved), or newPayment, or savedWithoutPartner.
std::vector<int> pairedPayments(const PairingInput &input);

// Rows of the account's statements of posting days that stood for one
// saved payment and now stand for another (PairingInput::saved indexes):
// a statement's posting joined with an export's row of one day moves to
// another of the export's rows, so that the file's row printing that day of
// use takes it.
struct PairingMove {
    std::vector<int> saved;
    int to = -1; // a row of the payment they stand for now
};

struct PairingResult {
    std::vector<int> partners; // as pairedPayments
    std::vector<PairingMove> moves;
};

PairingResult pairFile(const PairingInput &input);
