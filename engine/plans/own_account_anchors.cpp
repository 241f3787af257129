#include "plans/own_account_anchors.h"

#include "item_words.h"
#include "statements/account_evidence.h"
#include "statements/account_identity.h"

#include <QHash>
#include <QDate>
#include <QMap>

#include <map>
#include <set>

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

namespace {

// The account's own side once the numbers its rows name are weighed: the
// own ending (none when its files are outweighed), and whether the files
// that print no ending are another account's.
struct OwnSide {
    std::optional<QString> ending;
    bool unnumberedApart = false;
    QSet<QString> namedEndings; // named as a transfer's other side by the unnumbered files
};

bool unnumberedOwn(const SavedStatement &statement)
{
    return !statement.account_ending && mayBeCurrentAccount(statement);
}

OwnSide ownSide(const std::vector<SavedStatement> &statements, qint64 account, const QSet<QString> &otherKindEndings,
                const QHash<QString, QSet<QString>> &namedByFile)
{
    OwnSide side{ownEnding(statements, account, otherKindEndings), false, {}};
    qint64 unnumbered = 0;
    for (const SavedStatement &statement : statements) {
        if (statement.account != account || !unnumberedOwn(statement))
            continue;
        unnumbered += statement.transaction_count;
        side.namedEndings.unite(namedByFile.value(statement.file_hash));
    }
    if (!side.ending || !side.namedEndings.contains(*side.ending))
        return side;
    // Two accounts: the files that print no ending pay into or out of the
    // own ending's. The Bills account is the side that saved more rows;
    // on a tie the numbered side keeps it, as it did.
    qint64 numbered = 0;
    for (const SavedStatement &statement : statements) {
        if (statement.account == account && statement.account_ending == side.ending
            && !ofAnotherKind(statement, otherKindEndings))
            numbered += statement.transaction_count;
    }
    if (numbered >= unnumbered) {
        side.unnumberedApart = true;
        return side;
    }
    QSet<QString> excluded = otherKindEndings;
    excluded.unite(side.namedEndings);
    side.ending = ownEnding(statements, account, excluded);
    return side;
}

// By file: the endings its rows name as a transfer's other side, for the
// files that print no ending of accounts whose other files print one (no
// other file's rows can change which ending is the own).
QHash<QString, QSet<QString>> endingsNamedByFiles(const std::vector<SavedStatement> &statements,
                                                  const std::vector<Transaction> &transactions)
{
    QSet<qint64> numberedAccounts;
    for (const SavedStatement &statement : statements) {
        if (statement.account_ending)
            numberedAccounts.insert(statement.account);
    }
    QSet<QString> files;
    for (const SavedStatement &statement : statements) {
        if (unnumberedOwn(statement) && numberedAccounts.contains(statement.account))
            files.insert(statement.file_hash);
    }
    QHash<QString, QSet<QString>> named;
    if (files.isEmpty())
        return named;
    for (const Transaction &transaction : transactions) {
        if (!transaction.file_hash || !files.contains(*transaction.file_hash))
            continue;
        for (const QString &ending : endingsNamedAsTransfer(transaction.description))
            named[*transaction.file_hash].insert(ending);
    }
    return named;
}

} // namespace

namespace {

// Files of one account as their balances group them: one set per account
// the balances show, by union of file indexes.
class Groups {
public:
    explicit Groups(std::size_t files) : m_parent(files)
    {
        for (std::size_t f = 0; f < files; ++f)
            m_parent[f] = f;
    }
    std::size_t of(std::size_t f)
    {
        while (m_parent[f] != f)
            f = m_parent[f] = m_parent[m_parent[f]];
        return f;
    }
    void join(std::size_t a, std::size_t b) { m_parent[of(a)] = of(b); }

private:
    std::vector<std::size_t> m_parent;
};

QString dayBefore(const QString &date)
{
    return QDate::fromString(date, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
}

// Among the account's files not yet shown another's, the PDF statements
// closing one day on two balances are two accounts. Each statement's
// opening (its closing less the rows saved under it) that is another's
// closing the day before its first day joins the two into one account, as
// does an ending they both print; of the accounts so told apart, the one
// whose statements saved the most transactions is the account's own, and
// every account shown apart from it is another's. Nothing changes where no
// two closings of one day differ, or two accounts weigh the same.
QSet<QString> filesApartByBalances(const std::vector<const SavedStatement *> &files, const Household &household)
{
    struct Closing {
        std::size_t file;
        const BalanceAnchor *anchor;
    };
    QHash<QString, std::size_t> indexOf;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (statementDatesByPostingDay(files[f]->name))
            indexOf.insert(files[f]->file_hash, f);
    }
    std::map<QString, std::vector<Closing>> byDay;
    for (const BalanceAnchor &anchor : household.anchors) {
        const auto found = indexOf.constFind(anchor.file_hash);
        if (found != indexOf.constEnd() && anchor.account == files[*found]->account)
            byDay[anchor.date].push_back({*found, &anchor});
    }
    std::vector<std::pair<std::size_t, std::size_t>> apart;
    for (const auto &[day, closings] : byDay) {
        for (std::size_t a = 0; a < closings.size(); ++a) {
            for (std::size_t b = a + 1; b < closings.size(); ++b) {
                if (closings[a].file != closings[b].file && closings[a].anchor->amount != closings[b].anchor->amount)
                    apart.emplace_back(closings[a].file, closings[b].file);
            }
        }
    }
    if (apart.empty())
        return {};

    Groups groups(files.size());
    QHash<QString, std::size_t> byEnding;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (!files[f]->account_ending)
            continue;
        const auto found = byEnding.constFind(*files[f]->account_ending);
        if (found == byEnding.constEnd())
            byEnding.insert(*files[f]->account_ending, f);
        else
            groups.join(f, *found);
    }
    // Each statement's opening: its closing less every row saved on its
    // days, by it or by a file not shown another account's beside it (the
    // rows an export of its account saved first are its rows too).
    std::vector<Closing> closings;
    for (const auto &[day, dayClosings] : byDay) {
        for (const Closing &closing : dayClosings) {
            const SavedStatement &statement = *files[closing.file];
            if (statement.start && *statement.start <= closing.anchor->date
                && byDay.count(dayBefore(*statement.start)))
                closings.push_back(closing);
        }
    }
    std::set<std::pair<std::size_t, std::size_t>> apartFiles;
    for (const auto &[a, b] : apart) {
        apartFiles.insert({a, b});
        apartFiles.insert({b, a});
    }
    std::vector<Pence> sums(closings.size(), 0);
    if (!closings.empty()) {
        QHash<QString, std::size_t> fileOf;
        for (std::size_t f = 0; f < files.size(); ++f)
            fileOf.insert(files[f]->file_hash, f);
        const qint64 account = files.front()->account;
        for (const Transaction &transaction : household.transactions) {
            if (transaction.account != account)
                continue;
            std::optional<std::size_t> file;
            if (transaction.file_hash) {
                const auto found = fileOf.constFind(*transaction.file_hash);
                if (found == fileOf.constEnd())
                    continue; // another account's file
                file = *found;
            }
            for (std::size_t c = 0; c < closings.size(); ++c) {
                const SavedStatement &statement = *files[closings[c].file];
                if (transaction.date < *statement.start || closings[c].anchor->date < transaction.date
                    || (file && apartFiles.count({closings[c].file, *file})))
                    continue;
                sums[c] += transaction.amount;
            }
        }
    }
    for (std::size_t c = 0; c < closings.size(); ++c) {
        const Pence opening = closings[c].anchor->amount - sums[c];
        for (const Closing &previous : byDay.at(dayBefore(*files[closings[c].file]->start))) {
            if (previous.anchor->amount == opening)
                groups.join(closings[c].file, previous.file);
        }
    }

    std::map<std::size_t, qint64> weight; // by group
    for (std::size_t f = 0; f < files.size(); ++f)
        weight[groups.of(f)] += files[f]->transaction_count;
    std::set<std::pair<std::size_t, std::size_t>> groupsApart;
    for (const auto &[a, b] : apart) {
        const std::size_t ga = groups.of(a);
        const std::size_t gb = groups.of(b);
        if (ga != gb) // one account's closings that differ: the balances tell nothing
            groupsApart.insert({std::min(ga, gb), std::max(ga, gb)});
    }
    std::optional<std::size_t> own;
    bool tied = false;
    for (const auto &[a, b] : groupsApart) {
        for (const std::size_t g : {a, b}) {
            if (!own || weight[g] > weight[*own]) {
                own = g;
                tied = false;
            } else if (g != *own && weight[g] == weight[*own]) {
                tied = true;
            }
        }
    }
    QSet<QString> others;
    if (!own || tied)
        return others;
    std::set<std::size_t> otherGroups;
    for (const auto &[a, b] : groupsApart) {
        if (a == *own)
            otherGroups.insert(b);
        else if (b == *own)
            otherGroups.insert(a);
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (otherGroups.count(groups.of(f)))
            others.insert(files[f]->file_hash);
    }
    return others;
}

} // namespace

QSet<QString> filesOfOtherAccounts(const std::vector<SavedStatement> &statements, const Household &household)
{
    const std::vector<Transaction> &transactions = household.transactions;
    struct Account {
        QSet<QString> otherKindEndings;
        OwnSide own;
    };
    const QHash<QString, QSet<QString>> namedByFile = endingsNamedByFiles(statements, transactions);
    QHash<qint64, Account> accounts;
    QSet<QString> others;
    for (const SavedStatement &statement : statements) {
        auto account = accounts.find(statement.account);
        if (account == accounts.end()) {
            QSet<QString> otherKindEndings = endingsOfOtherKinds(statements, statement.account);
            OwnSide own = ownSide(statements, statement.account, otherKindEndings, namedByFile);
            account = accounts.insert(statement.account, {std::move(otherKindEndings), std::move(own)});
        }
        const OwnSide &own = account->own;
        bool other = ofAnotherKind(statement, account->otherKindEndings);
        if (statement.account_ending) {
            other = other || (own.ending && *own.ending != *statement.account_ending)
                || (own.namedEndings.contains(*statement.account_ending) && !own.unnumberedApart);
        } else {
            other = other || own.unnumberedApart;
        }
        if (other)
            others.insert(statement.file_hash);
    }
    for (auto account = accounts.cbegin(); account != accounts.cend(); ++account) {
        std::vector<const SavedStatement *> open;
        for (const SavedStatement &statement : statements) {
            if (statement.account == account.key() && !others.contains(statement.file_hash))
                open.push_back(&statement);
        }
        others.unite(filesApartByBalances(open, household));
    }
    return others;
}
