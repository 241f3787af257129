#include "plans/own_account_anchors.h"

#include "item_words.h"

#include <QHash>
#include <QMap>

namespace {

bool mayBeCurrentAccount(const SavedStatement &statement)
{
    return !statement.account_kind || *statement.account_kind == accountKindWord::current;
}

// The endings the account's card or savings statements print, and no
// current account's: a file of no stated kind printing one is that card's
// or savings account's (its export beside its statement), not the account's
// own.
QSet<QString> endingsOfOtherKinds(const std::vector<SavedStatement> &statements, qint64 account)
{
    QSet<QString> others;
    QSet<QString> current;
    for (const SavedStatement &statement : statements) {
        if (statement.account != account || !statement.account_ending || !statement.account_kind)
            continue;
        if (*statement.account_kind == accountKindWord::current)
            current.insert(*statement.account_ending);
        else
            others.insert(*statement.account_ending);
    }
    return others.subtract(current);
}

bool ofAnotherKind(const SavedStatement &statement, const QSet<QString> &otherKindEndings)
{
    if (!mayBeCurrentAccount(statement))
        return true;
    return !statement.account_kind && statement.account_ending && otherKindEndings.contains(*statement.account_ending);
}

std::optional<QString> ownEnding(const std::vector<SavedStatement> &statements, qint64 account,
                                 const QSet<QString> &otherKindEndings)
{
    // By ending: the transactions its statements saved, then their number.
    QMap<QString, std::pair<qint64, qint64>> weights;
    for (const SavedStatement &statement : statements) {
        if (statement.account == account && statement.account_ending && !ofAnotherKind(statement, otherKindEndings)) {
            auto &weight = weights[*statement.account_ending];
            weight.first += statement.transaction_count;
            weight.second += 1;
        }
    }
    std::optional<QString> own;
    std::pair<qint64, qint64> most{-1, -1};
    bool tied = false;
    for (auto it = weights.cbegin(); it != weights.cend(); ++it) {
        if (it.value() > most) {
            own = it.key();
            most = it.value();
            tied = false;
        } else if (it.value() == most) {
            tied = true;
        }
    }
    if (tied)
        return std::nullopt;
    return own;
}

} // namespace

std::optional<QString> ownAccountEnding(const std::vector<SavedStatement> &statements, qint64 account)
{
    return ownEnding(statements, account, endingsOfOtherKinds(statements, account));
}

QSet<QString> filesOfOtherAccounts(const std::vector<SavedStatement> &statements)
{
    struct Account {
        QSet<QString> otherKindEndings;
        std::optional<QString> own;
    };
    QHash<qint64, Account> accounts;
    QSet<QString> others;
    for (const SavedStatement &statement : statements) {
        auto account = accounts.find(statement.account);
        if (account == accounts.end()) {
            QSet<QString> otherKindEndings = endingsOfOtherKinds(statements, statement.account);
            std::optional<QString> own = ownEnding(statements, statement.account, otherKindEndings);
            account = accounts.insert(statement.account, {std::move(otherKindEndings), std::move(own)});
        }
        const bool other = ofAnotherKind(statement, account->otherKindEndings)
            || (statement.account_ending && account->own && *account->own != *statement.account_ending);
        if (other)
            others.insert(statement.file_hash);
    }
    return others;
}
