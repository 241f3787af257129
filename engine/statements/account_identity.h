#pragma once

// Which bank or card account a statement file belongs to, as far as the file
// itself prints it: the last four digits of its account number, or of a
// card's number (which identifies the card account as an account number
// does). Only those four are kept, never a whole number, enough to tell the
// user that a file comes from another account than the statements saved
// before it; a file that prints no number gives none and imports as any
// other.

#include "statements/pdf_words.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// From the values of a CSV's account columns ("Sort Code" and "Account
// Number" apart, or one "Account" holding both, as UK banks export them, or a
// card's masked number "543484******7731"): the number's last four digits. A
// sort code alone is no account number.
std::optional<QString> accountEndingFromCells(const QStringList &values);

// From the first page of a PDF statement: on a card's (`card`), the card's
// number in its heading ("Card number ending 7731", "**** **** **** 7731");
// else, or where it prints none, the account number printed after its label
// ("Account number", "Account No", "Account", "Account number ending 7731"),
// else one printed straight after a sort code ("20-00-00 12345678"); its last
// four digits.
std::optional<QString> accountEndingFromPdf(const std::vector<PdfPageWords> &pages, bool card);

// The same from the lines an export prints above its rows (`heading`, as
// for `accountKindFromHeading`), where its cells name no account.
std::optional<QString> accountEndingFromHeading(const QStringList &heading, bool card);

// The endings of the account numbers a row's text names as a transfer's
// other side ("TO SAVER 88214411", "TFR FROM 20-00-00 41558820"): a run of 7
// to 10 digits, a sort code in front of it or not, in a text with a word of
// transfer (to, from, tfr, transfer). A run inside longer digits, or in a
// text naming no transfer (a card number, a reference), names no account.
std::vector<QString> endingsNamedAsTransfer(const QString &description);

// Of those, the endings the text names as an account of another kind than
// a current account: a saver, savings account, ISA, bond or card, its word
// right before the number or right after it ("TO SAVER 88214411", "TFR TO
// CASH ISA 40216638", "TO 88214411 SAVINGS"). A Bills account is a current
// account: a number so named is never its own.
std::vector<QString> endingsNamedAsOtherKind(const QString &description);

// Whether a text is four ASCII digits, the form an ending is kept in.
bool isAccountEnding(const QString &text);

// What kind of account a statement is of, where the file says so for
// certain: a card's (the readers know it by its words, layout or balances
// owed), a savings account's (its heading names a savings product: "Easy
// Access Saver", "Cash ISA", "2 Year Fixed Rate Bond"), or a current
// account's (its heading names it one). A sort code says nothing of the
// kind: savings accounts, bonds and ISAs print one too. Anything less
// certain is no kind at all.
enum class AccountKind { Unknown, Current, Card, Savings };

// The text a kind travels and is kept as (accountKindWord); none for an
// unknown kind.
std::optional<QString> accountKindText(AccountKind kind);
// The kind a text names; Unknown for none or a text that names no kind.
AccountKind accountKindOf(const std::optional<QString> &text);
// Whether a text is one a kind is kept as.
bool isAccountKindText(const QString &text);

// The kind a statement's heading says, from the texts printed above its
// transactions (a CSV's lines before its column names, those names and its
// account cells; a PDF's first page down to its column headings): a
// savings product, a current account or a credit card named as the file's
// own, alone or as one part of a title line. A card statement is a card's
// whatever its heading says.
AccountKind accountKindFromHeading(const QStringList &heading, bool card);

// The heading of a PDF statement: its first page's lines above the line of
// its column headings (the first 20 lines where none is found).
QStringList pdfHeadingLines(const std::vector<PdfPageWords> &pages);

// Whether two files are of two accounts by their kinds: a card's beside a
// bank account's, a savings account's beside a current account's. Only
// kinds both files state tell them apart; a file of no stated kind may be
// any account's. One thing such a file does show: printing an account
// number where the card's file prints none, it is a bank account's, current
// or savings (cards print card numbers). `numbered`: the file prints an
// account number.
bool kindsTellAccountsApart(AccountKind a, bool aNumbered, AccountKind b, bool bNumbered);
