#pragma once

// The payee key groups a household's payments to one payee however the bank
// decorates each line (card numbers, dates, references, payment codes), and
// the payment type names how a payment was made. Both read a transaction's
// description alone, so the statement readers, commit, discovery and matching
// agree on them.

#include <QString>
#include <QStringList>

// The description's tokens as the key sees them: upper-cased, with every
// character that is neither a letter nor a digit taken as a space.
QStringList descriptionTokens(const QString &description);
// Whether descriptionTokens(description) holds `token` (upper case), without
// building the list for plain ASCII text.
bool hasDescriptionToken(const QString &description, QStringView token);

// "543484******5254", "****5254", "XXXXXXXXXXXX5254": a card number with
// its middle masked, as card exports and card payment lines print it. Its
// first digits name the card's issuer, which every payment of the card
// shares, so they say nothing of a payee.
bool isMaskedCardNumber(QStringView word);

// Up to four meaningful tokens of the description joined by single spaces, or
// "" when none is left: tokens holding a digit, one-letter tokens, month
// abbreviations and bank payment codes and filler words are dropped. Where
// that leaves none, the tokens of payeeName: a payee named by a digit ("O2",
// "3") keeps a key.
QString payeeKey(const QString &description);

// What tells one payee from another on the same day, when two statement
// files print one payment under different descriptions.
//  - `key`: the payee key.
//  - `names`: the words that name the payee, in printed order: the leading
//    words of the payee text (as payeeName finds it, type phrases, card
//    numbers, date stamps, references and a trailing place set aside),
//    without towns, countries and trading words ("SERVICES", "STORES",
//    "MARKET", "FOOD"), which many payees share.
//  - `lead`: the first two words of the payee text, trading words and
//    places included, for a payee named by such words alone ("MARKET
//    TAVERN"); empty when the text has fewer.
//  - `numbers`: numbers of six digits or more (an account number, a
//    reference), masked card numbers left out.
//  - `cheque`: the number of a cheque, without leading zeros; a cheque is its
//    number, so two cheques with different numbers are different payments.
struct PayeeMarks {
    QString key;
    QStringList names;
    QString lead;
    QStringList numbers; // sorted, each once
    bool isCheque = false;
    QString cheque;
};
PayeeMarks payeeMarks(const QString &description);

// How strongly two descriptions name one payee, 0 when they do not: the
// same cheque number, then a long number in common, then equal keys, then
// payee words in common, where a word counts only when it leads the payee
// text of one of them, or, for two payees named by trading words and places
// alone, the same two leading words. Higher is stronger; equal for either
// order.
int payeeLikeness(const PayeeMarks &a, const PayeeMarks &b);

// Whether two descriptions name the same payee: payeeLikeness above 0.
bool samePayee(const PayeeMarks &a, const PayeeMarks &b);

// The payee as printed, for a name the user reads: without the payment type
// phrase wherever it stands ("Bank credit", "DIRECT DEBIT PAYMENT TO"), a
// bank's type code before or after it in any case, with a slash, stops or
// (beside two words of a name) a space between its letters ("D/D", "S/o",
// "D D"), and between it and a reference where printed in capitals or with
// a slash ("BRAIDWOOD INS DD MOTOR POL"; "SO", "DR", "BP" inside a name are
// words of names too), card
// numbers, date stamps, the reference after "REF", "REFERENCE" or "MANDATE
// NO" (before the payee too: "REF ALLOTMENT FROM D CHAPMAN"), the card
// phrase and what follows it ("Card ending 4417, 03 Sep, London", "CD 4417
// LONDON 05SEP26"), card boilerplate, a trailing country code with the town
// before it ("PUREGYM LEEDS GB" is "Puregym"), a trailing known town, pay
// word ("WAGES", "SALARY", "PAY") with the month it pays ("SALARY NOV") or
// company form beside a longer name ("ACME LOGISTICS LTD" is "Acme
// Logistics"), the reference a payer writes after a name of two words or
// more, from a word saying what the payment is for ("RENT", "CTAX") or the
// home it names ("FLAT 2"), a trailing type phrase ("…
// Bank credit"), a foreign amount with its currency and rate and what
// follows it, a country code abroad with the town before it, what follows
// a web address, and the card line an app bank prints after its own tidy
// name ("Netflix NETFLIX.COM AMSTERDAM NLD" is "Netflix"). A payee word that
// is also a type word stays where it is no type ("DIRECT LINE INS"), and so
// do an initial ("K PATEL"), a leading name of a digit or two ("O2", "3")
// and a town the name does not stand without ("TRANSPORT FOR LONDON",
// "ROYAL LONDON"). Words printed all in capitals are title-cased, country
// codes and a name of two letters apart ("Audible UK", "EE"). Empty when
// nothing of a payee is left.
QString payeeName(const QString &description);

// A payee name's tokens (descriptionTokens) with the short forms some files
// print spelled out: "INS" is "INSURANCE", "CNCL" "COUNCIL".
QStringList payeeNameTokens(const QString &name);

// A payee name as two files' wordings of one payee share it: its letters
// and digits alone, in capitals, short forms spelled out (payeeNameTokens),
// without a company form (LTD, LIMITED, PLC). "E.ON NEXT", "EON NEXT LTD"
// and "Eon Next Limited" give one, as do "BRAIDWOOD INS" and "BRAIDWOOD
// INSURANCE"; "SKY" and "SKY BET" two. Empty for an empty name.
QString comparablePayeeName(const QString &name);

// "Direct Debit", "Standing order", "Card", "PayPal", "Bank transfer" or
// "Unknown", from the payment codes and phrases in the description.
QString paymentType(const QString &description);

// Whether a payment waits to be posted, as the description names it: a card
// payment, cash from a machine, a refund or a cheque is posted a few working
// days after it was made, and one account's files may date it apart; a
// direct debit, a standing order, a transfer or a credit from a payer
// ("BGC", "BANK CREDIT", "SALARY") is posted the day it is made, and every
// file of the account dates it alike. Unknown where the text names neither.
enum class PostingTiming { Unknown, Waits, OnItsDay };
PostingTiming postingTiming(const QString &description);
