#pragma once

// Which saved statements tell a bank account's balance. Every file a
// household drops is saved to its one bills account, the partner's current
// account, the savings account and the credit card included; only
// statements of the bills account's own account tell its balance, by their
// closing balances and by the rows they add after one. Its own account is a
// current account: never one whose file names another kind, nor one whose
// number a row names as a saver's, an ISA's, a bond's or a card's ("TO SAVER
// 88214411"). Of the rest it is the one whose statements printed the most
// payments (the household's bills go out of it), then the one most
// statements print; where two accounts printed as many, nothing tells which
// is its own, and neither tells its balance. A file's rows are
// those it saved and those it printed of payments another file had saved
// (kept as paired rows), so which file came first changes no weight; a
// payment an account's statement and its export both print counts once, so
// the account that exports as well as prints its statements weighs no more.

#include "plans/household.h"
#include "records.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// By payment: the files whose rows stand for it (the one that saved it and
// those paired with it), each once.
using FilesOfPayment = QHash<qint64, std::vector<QString>>;

// The account ending whose statements printed the most payments (each
// statement's `transaction_count`, as the caller counts them, less one for
// each more of its files printing one payment, by `printedBy`), then the one
// most of its statements print, counting the
// statements of a current account or of no known kind (but for one printing
// the ending of the account's card or savings statements: that file is the
// card's or savings account's); none on a tie or where none prints one.
std::optional<QString> ownAccountEnding(const std::vector<SavedStatement> &statements, qint64 account,
                                        const FilesOfPayment &printedBy = {});

// The files of statements shown to be of another account than the one they
// were saved to, or not shown to be of the account's own where two accounts
// weigh the same: a card's or a savings account's (by its own words, by the
// ending such a statement prints, or by an ending the account's rows name
// as a saver's, an ISA's, a bond's or a card's), one printing another ending
// than the account's own, or one whose ending the rows of the account's
// files that print none name as a transfer's other side ("TO J SMITH
// 41554411"). Where those unnumbered files name the own ending so, they and
// the files of that ending are two accounts, and the side whose statements
// printed more payments is its own (on a tie, neither). Two PDF statements
// (dating by posting day) closing one day on two balances are two accounts
// too, as are two files covering the same days where most of what one
// prints there the other does not, and two files printing two endings
// neither of which outweighed the other: the files are grouped into
// accounts by one's closing being the next's opening, by one ending, and by
// printing mostly the same payments, and the heavier group is the account's
// own (on a tie, none is). A statement that prints no ending and names no
// other kind is the account's own, unless so shown another's. The answer
// depends on the files and what they print, never on the order they were
// saved in. `household`: its anchors, the saved rows and the paired rows,
// read for the balances, the payments and the numbers they name.
QSet<QString> filesOfOtherAccounts(const std::vector<SavedStatement> &statements, const Household &household);
