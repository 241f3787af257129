#pragma once

// Which saved closing balances may set a bank account's balance. Every file
// a household drops is saved to its one bills account, the partner's
// current account, the savings account and the credit card included; only
// statements of the bills account's own account tell its balance. Its own
// account is the one whose statements saved most of its transactions (the
// household's bills go out of it), then the one most statements print.

#include "plans/household.h"
#include "records.h"

#include <QString>

#include <optional>
#include <vector>

// The account ending whose statements saved the most of the account's
// transactions, then the one most of its statements print, counting the
// statements of a current account or of no known kind; none on a tie or
// where none prints one.
std::optional<QString> ownAccountEnding(const std::vector<SavedStatement> &statements, qint64 account);

// The anchors without those of statements shown to be of another account: a
// card's or a savings account's, or one printing another ending than the
// account's own. Anchors of statements that print no ending stay.
std::vector<BalanceAnchor> anchorsOfOwnAccounts(std::vector<BalanceAnchor> anchors,
                                                const std::vector<SavedStatement> &statements);
