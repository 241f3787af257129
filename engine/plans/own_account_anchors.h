#pragma once

// Which saved statements tell a bank account's balance. Every file a
// household drops is saved to its one bills account, the partner's current
// account, the savings account and the credit card included; only
// statements of the bills account's own account tell its balance, by their
// closing balances and by the rows they add after one. Its own account is
// the one whose statements saved most of its transactions (the household's
// bills go out of it), then the one most statements print.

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
// the ending such a statement prints), or one printing another ending than
// the account's own. A statement that prints no ending and names no other
// kind is the account's own.
QSet<QString> filesOfOtherAccounts(const std::vector<SavedStatement> &statements);
