#include "statements/commit_account.h"

bool closingBalanceIsAccounts(const CommitAccount &account, bool cardFile)
{
    return !cardFile && account.kind != AccountKind::Card && account.kind != AccountKind::Savings;
}

bool balanceOfAnotherAccount(const CommitAccount &account, const std::optional<QString> &ownEnding)
{
    return account.ending && ownEnding && *ownEnding != *account.ending;
}
