#include "plans/own_account_anchors.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace {

bool mayBeCurrentAccount(const SavedStatement &statement)
{
    return !statement.account_kind || *statement.account_kind == QLatin1String("current");
}

} // namespace

std::optional<QString> ownAccountEnding(const std::vector<SavedStatement> &statements, qint64 account)
{
    // By ending: the transactions its statements saved, then their number.
    QMap<QString, std::pair<qint64, qint64>> weights;
    for (const SavedStatement &statement : statements) {
        if (statement.account == account && statement.account_ending && mayBeCurrentAccount(statement)) {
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

std::vector<BalanceAnchor> anchorsOfOwnAccounts(std::vector<BalanceAnchor> anchors,
                                                const std::vector<SavedStatement> &statements)
{
    if (anchors.empty())
        return anchors;
    QHash<QString, const SavedStatement *> byFile;
    for (const SavedStatement &statement : statements)
        byFile.insert(statement.file_hash, &statement);
    QHash<qint64, std::optional<QString>> ownEndings;
    const auto otherAccount = [&](const BalanceAnchor &anchor) {
        const SavedStatement *statement = byFile.value(anchor.file_hash);
        if (!statement)
            return false;
        if (!mayBeCurrentAccount(*statement))
            return true;
        if (!statement->account_ending)
            return false;
        auto own = ownEndings.find(anchor.account);
        if (own == ownEndings.end())
            own = ownEndings.insert(anchor.account, ownAccountEnding(statements, anchor.account));
        return own->has_value() && **own != *statement->account_ending;
    };
    anchors.erase(std::remove_if(anchors.begin(), anchors.end(), otherAccount), anchors.end());
    return anchors;
}
