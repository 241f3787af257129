#pragma once

// Which saved statements tell a bank account's balance. Every file a
// household drops is saved to its one bills account, the partner's current
// account, the savings account and the credit card included; only
// statements of the bills account's own account tell its balance, by their
// closing balances and by the rows they add after one. Its own account is
// the one whose statements saved most of its transactions (the household's
// bills go out of it), then the one most statements print.

#include "plans/household.h"
#include "records.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// The account ending whose statements saved the most of the account's
// transactions, then the one most of its statements print, counting the
// statements of a current account or of no known kind (but for one printing
// the ending of the account's card or savings statements: that file is the
// card's or savings account's); none on a tie or where none prints one.
std::optional<QString> ownAccountEnding(const std::vector<SavedStatement> &statements, qint64 account);

// The files of statements shown to be of another account than the one they
// were saved to: a card's or a savings account's (by its own words, or by
// the ending such a statement prints), one printing another ending than
// the account's own, or one whose ending the rows of the account's files
// that print none name as a transfer's other side ("TO SAVER 88214411").
// Where those unnumbered files name the own ending so, they and the files
// of that ending are two accounts, and the side whose statements saved more
// of the account's transactions is its own. Two PDF statements (dating by
// posting day) closing one day on two balances are two accounts too: the
// statements are grouped into accounts by one's closing being the next's
// opening, and the heavier group is the account's own. A statement that
// prints no ending and names no other kind is the account's own, unless so
// shown another's. `household`: its anchors and the saved rows, read for
// the balances and the numbers they name.
QSet<QString> filesOfOtherAccounts(const std::vector<SavedStatement> &statements, const Household &household);
