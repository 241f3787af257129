#pragma once

// The account a commit's statement files are of, as far as the files tell
// it. It is decided once, where the commit is read, and every later step
// (pairing the rows, keeping the statements, setting the account's balance)
// takes it as it is.

#include "statements/account_identity.h"

#include <QString>

#include <optional>

struct CommitAccount {
    // The last four digits of the account number every file of the commit
    // prints, when they print one.
    std::optional<QString> ending;
    // The kind of account every file of the commit is of.
    AccountKind kind = AccountKind::Unknown;
};

// Whether a file's closing balance can stand for its account's balance: a
// card's closing balance is what the card owes, a savings account's what is
// saved, and either would replace the Bills account's own. `cardFile`: the
// file's read marked it a card's.
bool closingBalanceIsAccounts(const CommitAccount &account, bool cardFile);

// Whether a closing balance kept for an account is left out of its balance:
// the commit's files print another ending than the one most of the
// account's statements print (`ownEnding`), so they are another account's,
// a partner's or an old bank's.
bool balanceOfAnotherAccount(const CommitAccount &account, const std::optional<QString> &ownEnding);
