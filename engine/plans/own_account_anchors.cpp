#include "plans/own_account_anchors.h"

#include "item_words.h"
#include "statements/account_evidence.h"
#include "statements/account_identity.h"
#include "statements/file_dating.h"
#include "statements/payee_key.h"

#include <QHash>
#include <QDate>
#include <QMap>

#include <algorithm>
#include <map>
#include <set>

namespace {

bool mayBeCurrentAccount(const SavedStatement &statement)
{
    return !statement.account_kind || *statement.account_kind == accountKindWord::current;
}

// The endings the account's card or savings statements print, or its
// files' rows name as a saver's, an ISA's, a bond's or a card's (`named`),
// and no current account's statement prints: a file of no stated kind
// printing one is that card's or savings account's (its export beside its
// statement), not the account's own.
QSet<QString> endingsOfOtherKinds(const std::vector<SavedStatement> &statements, qint64 account,
                                  const QSet<QString> &named = {})
{
    QSet<QString> others = named;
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

// How many payments a set of files printed. Each file counts the rows it
// printed, whether it saved them or another file of the account had saved
// their payments before it; a payment several of the set's files print (a
// month's statement and the export of its days) counts once, so an account
// whose statements and exports overlap weighs its payments, not its rows.
class PaymentsPrinted {
public:
    PaymentsPrinted(const std::vector<SavedStatement> &statements, const FilesOfPayment &printedBy)
    {
        for (const SavedStatement &statement : statements)
            m_rows[statement.file_hash] += statement.transaction_count;
        for (auto files = printedBy.cbegin(); files != printedBy.cend(); ++files) {
            if (files->size() > 1)
                m_shared.push_back(&*files);
        }
    }

    void addRow(const QString &file) { ++m_rows[file]; }

    qint64 of(const QSet<QString> &files) const
    {
        qint64 payments = 0;
        for (const QString &file : files)
            payments += m_rows.value(file);
        for (const std::vector<QString> *printers : m_shared) {
            const auto within = std::count_if(printers->begin(), printers->end(),
                                              [&files](const QString &file) { return files.contains(file); });
            payments -= std::max<qint64>(0, within - 1);
        }
        return payments;
    }

private:
    QHash<QString, qint64> m_rows;
    std::vector<const std::vector<QString> *> m_shared;
};

std::optional<QString> ownEnding(const std::vector<SavedStatement> &statements, qint64 account,
                                 const QSet<QString> &otherKindEndings, const PaymentsPrinted &printed)
{
    // By ending: its statements' files, then their number.
    QMap<QString, std::pair<QSet<QString>, qint64>> files;
    for (const SavedStatement &statement : statements) {
        if (statement.account == account && statement.account_ending && !ofAnotherKind(statement, otherKindEndings)) {
            auto &ending = files[*statement.account_ending];
            ending.first.insert(statement.file_hash);
            ending.second += 1;
        }
    }
    // By ending: the payments its statements printed, then their number.
    QMap<QString, std::pair<qint64, qint64>> weights;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        weights.insert(it.key(), {printed.of(it.value().first), it.value().second});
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

std::optional<QString> ownAccountEnding(const std::vector<SavedStatement> &statements, qint64 account,
                                        const FilesOfPayment &printedBy)
{
    return ownEnding(statements, account, endingsOfOtherKinds(statements, account),
                     PaymentsPrinted(statements, printedBy));
}

namespace {

// The account's own side once the numbers its rows name are weighed: the
// own ending (none when its files are outweighed), and whether the files
// that print no ending are another account's. Where both sides printed as
// many payments, nothing tells which is the account's own: `tied`, and
// neither side's files tell its balance.
struct OwnSide {
    std::optional<QString> ending;
    bool unnumberedApart = false;
    bool tied = false;
    QSet<QString> namedEndings; // named as a transfer's other side by the unnumbered files
};

bool unnumberedOwn(const SavedStatement &statement)
{
    return !statement.account_ending && mayBeCurrentAccount(statement);
}

OwnSide ownSide(const std::vector<SavedStatement> &statements, qint64 account, const QSet<QString> &otherKindEndings,
                const QHash<QString, QSet<QString>> &namedByFile, const PaymentsPrinted &printed)
{
    OwnSide side{ownEnding(statements, account, otherKindEndings, printed), false, {}};
    QSet<QString> unnumberedFiles;
    for (const SavedStatement &statement : statements) {
        if (statement.account != account || !unnumberedOwn(statement))
            continue;
        unnumberedFiles.insert(statement.file_hash);
        side.namedEndings.unite(namedByFile.value(statement.file_hash));
    }
    if (!side.ending || !side.namedEndings.contains(*side.ending))
        return side;
    // Two accounts: the files that print no ending pay into or out of the
    // own ending's. The Bills account is the side whose files printed more
    // payments; a tie tells neither.
    QSet<QString> numberedFiles;
    for (const SavedStatement &statement : statements) {
        if (statement.account == account && statement.account_ending == side.ending
            && !ofAnotherKind(statement, otherKindEndings))
            numberedFiles.insert(statement.file_hash);
    }
    const qint64 numberedPayments = printed.of(numberedFiles);
    const qint64 unnumberedPayments = printed.of(unnumberedFiles);
    if (numberedPayments >= unnumberedPayments) {
        side.unnumberedApart = true;
        side.tied = numberedPayments == unnumberedPayments;
        return side;
    }
    QSet<QString> excluded = otherKindEndings;
    excluded.unite(side.namedEndings);
    side.ending = ownEnding(statements, account, excluded, printed);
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

// By account: the endings its files' rows name as a saver's, an ISA's, a
// bond's or a card's. Each row as its file printed it, those standing for a
// payment another file saved too, so which file saved it changes nothing.
QHash<qint64, QSet<QString>> endingsNamedAsOtherKinds(const std::vector<SavedStatement> &statements,
                                                      const Household &household)
{
    QHash<qint64, QSet<QString>> named;
    for (const Transaction &transaction : household.transactions) {
        for (const QString &ending : endingsNamedAsOtherKind(transaction.description))
            named[transaction.account].insert(ending);
    }
    QHash<QString, qint64> accountOf;
    for (const PairedRow &row : household.pairedRows) {
        if (row.description.isEmpty())
            continue;
        if (accountOf.isEmpty()) {
            for (const SavedStatement &statement : statements)
                accountOf.insert(statement.file_hash, statement.account);
        }
        const auto account = accountOf.constFind(row.file_hash);
        if (account == accountOf.constEnd())
            continue;
        for (const QString &ending : endingsNamedAsOtherKind(row.description))
            named[*account].insert(ending);
    }
    return named;
}

} // namespace

namespace {

// What one file printed: each row as the day it printed it on and the
// payment it stands for (the transaction it saved, or the one another file
// had saved and the commit paired it with). Which file saved a payment
// depends on the order the files came in; what each printed does not.
struct PrintedRow {
    QString date;
    qint64 payment = 0;
};

using Printed = std::vector<PrintedRow>; // by day

// Of accounts whose files printed as many payments, the one that pays the
// household's bills (filesApartByContent); none where they stand level on
// every count.
std::optional<std::size_t> billPayingGroup(const std::vector<std::size_t> &groups,
                                           const std::map<std::size_t, std::vector<const Printed *>> &printedOf,
                                           const std::map<std::size_t, QString> &firstSaved,
                                           const Household &household)
{
    QHash<qint64, const Transaction *> byId;
    for (const Transaction &transaction : household.transactions)
        byId.insert(transaction.id, &transaction);
    struct Standing {
        qint64 matched = 0;
        qint64 billPayees = 0;
        QString firstSaved;
    };
    std::map<std::size_t, Standing> standing;
    for (const std::size_t g : groups) {
        Standing &s = standing[g];
        QSet<qint64> seen;
        QSet<QString> payees;
        const auto found = printedOf.find(g);
        for (const Printed *rows : found == printedOf.end() ? std::vector<const Printed *>() : found->second) {
            for (const PrintedRow &row : *rows) {
                const Transaction *payment = byId.value(row.payment);
                if (!payment || seen.contains(row.payment))
                    continue;
                seen.insert(row.payment);
                if (payment->match)
                    ++s.matched;
                const QString type = paymentType(payment->description);
                if (payment->amount < 0
                    && (type == QLatin1String("Direct Debit") || type == QLatin1String("Standing order")))
                    payees.insert(payeeKey(payment->description));
            }
        }
        s.billPayees = payees.size();
        const auto saved = firstSaved.find(g);
        s.firstSaved = saved == firstSaved.end() ? QString() : saved->second;
    }
    const auto ahead = [&standing](std::size_t a, std::size_t b) {
        const Standing &x = standing.at(a);
        const Standing &y = standing.at(b);
        if (x.matched != y.matched)
            return x.matched > y.matched;
        if (x.billPayees != y.billPayees)
            return x.billPayees > y.billPayees;
        return !x.firstSaved.isEmpty() && (y.firstSaved.isEmpty() || x.firstSaved < y.firstSaved);
    };
    std::optional<std::size_t> best;
    for (const std::size_t g : groups) {
        if (!best || ahead(g, *best))
            best = g;
    }
    for (const std::size_t g : groups) {
        if (g != *best && !ahead(*best, g))
            return std::nullopt;
    }
    return best;
}

QHash<QString, Printed> printedByFiles(const Household &household)
{
    QHash<QString, Printed> printed;
    for (const Transaction &transaction : household.transactions) {
        if (transaction.file_hash)
            printed[*transaction.file_hash].push_back({transaction.date, transaction.id});
    }
    if (household.pairedRows.empty())
        return printed; // the saved rows come by day
    for (const PairedRow &row : household.pairedRows)
        printed[row.file_hash].push_back({row.date, row.payment});
    for (Printed &rows : printed) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const PrintedRow &a, const PrintedRow &b) { return a.date < b.date; });
    }
    return printed;
}

// By payment: the files that print it, by file index.
using FilesOfPayments = QHash<qint64, std::vector<std::size_t>>;

bool printedBy(const FilesOfPayments &filesOf, qint64 payment, std::size_t file)
{
    const auto found = filesOf.constFind(payment);
    return found != filesOf.constEnd() && std::find(found->begin(), found->end(), file) != found->end();
}

// Files of one account as what they print groups them: one set per account
// shown, by union of file indexes.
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

using FilePairs = std::set<std::pair<std::size_t, std::size_t>>;

// The days a file covers: the period it prints, else its first to last row.
std::pair<QString, QString> daysCovered(const SavedStatement &statement, const Printed &printed)
{
    QString first = statement.start.value_or(QString());
    QString last = statement.end.value_or(QString());
    if (!printed.empty()) {
        if (first.isEmpty() || printed.front().date < first)
            first = printed.front().date;
        if (last.isEmpty() || last < printed.back().date)
            last = printed.back().date;
    }
    return {first, last};
}

// Whether most of the rows `file` printed on the days from `first` to
// `last` stand for payments `other` printed none of, at least two of them.
// Two files of one account covering the same days print the same payments
// (by posting day or by day of use: the commit pairs the two), but for a
// payment or two at an edge where one dates by posting and the other by use.
bool mostlyUnshared(const Printed &file, std::size_t other, const FilesOfPayments &filesOf, const QString &first,
                    const QString &last)
{
    const auto from = std::lower_bound(file.begin(), file.end(), first,
                                       [](const PrintedRow &row, const QString &day) { return row.date < day; });
    qint64 rows = 0;
    qint64 shared = 0;
    for (auto row = from; row != file.end() && row->date <= last; ++row) {
        ++rows;
        shared += printedBy(filesOf, row->payment, other) ? 1 : 0;
    }
    return rows >= 2 && 2 * shared < rows;
}

// For each two files printing a payment between them, by file index: how
// many they share.
std::map<std::pair<std::size_t, std::size_t>, qint64> sharedPayments(const FilesOfPayments &filesOf)
{
    std::map<std::pair<std::size_t, std::size_t>, qint64> shared;
    for (const std::vector<std::size_t> &files : filesOf) {
        for (std::size_t a = 0; a < files.size(); ++a) {
            for (std::size_t b = a + 1; b < files.size(); ++b)
                ++shared[{std::min(files[a], files[b]), std::max(files[a], files[b])}];
        }
    }
    return shared;
}

// Among the account's files not yet shown another's, those shown two
// accounts by what they print: two PDF statements (dating by posting day)
// closing one day on two balances, or two files covering the same days
// where most of what one prints there the other does not. Files are one
// account where they print one ending, where each statement's opening (its
// closing less the rows saved under it) is another's closing the day before
// its first day, or where most of the payments the smaller prints the other
// prints too (an export and a statement of its months, whichever of them
// saved the payments). Of the accounts so told apart, the one whose files
// printed the most payments is the account's own, and every account shown apart
// from it is another's. Nothing changes where nothing shows two accounts,
// or two accounts weigh the same.
QSet<QString> filesApartByContent(const std::vector<const SavedStatement *> &files, const Household &household,
                                  const QHash<QString, Printed> &printedByFile, const PaymentsPrinted &paymentsPrinted)
{
    struct Closing {
        std::size_t file;
        const BalanceAnchor *anchor;
    };
    const Printed none;
    std::vector<const Printed *> printed;
    std::vector<std::pair<QString, QString>> covered;
    for (const SavedStatement *file : files) {
        const auto found = printedByFile.constFind(file->file_hash);
        printed.push_back(found == printedByFile.constEnd() ? &none : &*found);
        covered.push_back(daysCovered(*file, *printed.back()));
    }
    QHash<QString, std::size_t> indexOf;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (byPostingDay(savedDating(*files[f])))
            indexOf.insert(files[f]->file_hash, f);
    }
    std::map<QString, std::vector<Closing>> byDay;
    for (const BalanceAnchor &anchor : household.anchors) {
        const auto found = indexOf.constFind(anchor.file_hash);
        if (found != indexOf.constEnd() && anchor.account == files[*found]->account)
            byDay[anchor.date].push_back({*found, &anchor});
    }
    FilePairs apart; // each pair once, the lower index first
    for (const auto &[day, closings] : byDay) {
        for (std::size_t a = 0; a < closings.size(); ++a) {
            for (std::size_t b = a + 1; b < closings.size(); ++b) {
                if (closings[a].file != closings[b].file && closings[a].anchor->amount != closings[b].anchor->amount)
                    apart.insert({std::min(closings[a].file, closings[b].file),
                                  std::max(closings[a].file, closings[b].file)});
            }
        }
    }
    // One account's statements run on from each other: a statement that
    // saved every payment of its days itself opens on its closing less its
    // rows, and where another statement closes the day before its first
    // day on another balance, the two are two accounts (the partner's
    // October beside the joint account's September).
    for (const auto &[day, closings] : byDay) {
        for (const Closing &closing : closings) {
            const SavedStatement &statement = *files[closing.file];
            if (!statement.start || closing.anchor->date < *statement.start)
                continue;
            const auto before = byDay.find(dayBefore(*statement.start));
            if (before == byDay.end())
                continue;
            std::optional<Pence> opening = closing.anchor->amount;
            for (const Transaction &transaction : household.transactions) {
                if (transaction.account != statement.account || transaction.date < *statement.start
                    || closing.anchor->date < transaction.date)
                    continue;
                if (transaction.file_hash != statement.file_hash) {
                    opening.reset(); // another file's, or typed in: the rows do not tell the opening
                    break;
                }
                *opening -= transaction.amount;
            }
            if (!opening)
                continue;
            for (const Closing &previous : before->second) {
                if (previous.file != closing.file && previous.anchor->amount != *opening)
                    apart.insert({std::min(previous.file, closing.file), std::max(previous.file, closing.file)});
            }
        }
    }
    // Two numbers are two accounts, where neither was shown the own (as
    // many payments printed under each).
    for (std::size_t a = 0; a < files.size(); ++a) {
        for (std::size_t b = a + 1; b < files.size(); ++b) {
            if (files[a]->account_ending && files[b]->account_ending
                && *files[a]->account_ending != *files[b]->account_ending)
                apart.insert({a, b});
        }
    }
    FilesOfPayments filesOf;
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (const PrintedRow &row : *printed[f]) {
            std::vector<std::size_t> &printing = filesOf[row.payment];
            if (printing.empty() || printing.back() != f)
                printing.push_back(f);
        }
    }
    for (std::size_t a = 0; a < files.size(); ++a) {
        for (std::size_t b = a + 1; b < files.size(); ++b) {
            const QString first = std::max(covered[a].first, covered[b].first);
            const QString last = std::min(covered[a].second, covered[b].second);
            if (first.isEmpty() || last < first)
                continue;
            if (mostlyUnshared(*printed[a], b, filesOf, first, last)
                || mostlyUnshared(*printed[b], a, filesOf, first, last))
                apart.insert({a, b});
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
    for (const auto &[pair, count] : sharedPayments(filesOf)) {
        const auto smaller = qint64(std::min(printed[pair.first]->size(), printed[pair.second]->size()));
        if (2 * count > smaller)
            groups.join(pair.first, pair.second);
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
                    || (file
                        && apart.count({std::min(closings[c].file, *file), std::max(closings[c].file, *file)})))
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

    std::map<std::size_t, QSet<QString>> filesOfGroup;
    for (std::size_t f = 0; f < files.size(); ++f)
        filesOfGroup[groups.of(f)].insert(files[f]->file_hash);
    std::map<std::size_t, qint64> weight; // by group: the payments its files printed
    for (const auto &[group, hashes] : filesOfGroup)
        weight[group] = paymentsPrinted.of(hashes);
    FilePairs groupsApart;
    for (const auto &[a, b] : apart) {
        const std::size_t ga = groups.of(a);
        const std::size_t gb = groups.of(b);
        if (ga != gb) // one account's files that differ: what they print tells nothing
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
    if (!own)
        return others;
    // Where the heaviest accounts weigh the same (a month's statement of
    // each, as many rows apiece), the account that pays the household's
    // bills is the own: the one whose payments are matched to bills, else
    // the one paying more payees by direct debit or standing order, else
    // the one whose file came first.
    std::set<std::size_t> ownSide;
    if (tied) {
        std::vector<std::size_t> heaviest;
        for (const auto &[a, b] : groupsApart) {
            for (const std::size_t g : {a, b}) {
                if (weight[g] == weight[*own] && std::find(heaviest.begin(), heaviest.end(), g) == heaviest.end())
                    heaviest.push_back(g);
            }
        }
        // Heaviest accounts none of which is shown apart from another are
        // one account's months that nothing joined (exports of no balance
        // and no number, a month each), each apart from the lighter file of
        // its own days.
        const bool oneAnother = std::any_of(groupsApart.begin(), groupsApart.end(), [&heaviest](const auto &pair) {
            return std::count(heaviest.begin(), heaviest.end(), pair.first)
                && std::count(heaviest.begin(), heaviest.end(), pair.second);
        });
        if (!oneAnother) {
            ownSide.insert(heaviest.begin(), heaviest.end());
            tied = false;
        }
        std::map<std::size_t, std::vector<const Printed *>> printedOfGroup;
        std::map<std::size_t, QString> firstSaved;
        for (std::size_t f = 0; f < files.size(); ++f) {
            const std::size_t g = groups.of(f);
            printedOfGroup[g].push_back(printed[f]);
            const QString saved = files[f]->saved_at.value_or(QString());
            auto [first, fresh] = firstSaved.try_emplace(g, saved);
            if (!fresh && saved < first->second)
                first->second = saved;
        }
        if (ownSide.empty()) {
            if (const std::optional<std::size_t> billPaying =
                    billPayingGroup(heaviest, printedOfGroup, firstSaved, household)) {
                own = billPaying;
                tied = false;
            }
        }
    }
    // Where nothing tells which is the account's own, none of the accounts
    // shown apart tells its balance.
    std::set<std::size_t> otherGroups;
    if (tied) {
        for (const auto &[a, b] : groupsApart) {
            otherGroups.insert(a);
            otherGroups.insert(b);
        }
    } else {
        // Every account shown apart from the own is another's; of two
        // shown apart from each other whose days the own account's files
        // do not share (another month's statements of each), the heavier
        // is the own again, as the heaviest was.
        if (ownSide.empty())
            ownSide.insert(*own);
        for (bool changed = true; changed;) {
            changed = false;
            for (const auto &[a, b] : groupsApart) {
                if (ownSide.count(a) && otherGroups.insert(b).second)
                    changed = true;
                if (ownSide.count(b) && otherGroups.insert(a).second)
                    changed = true;
            }
            for (const auto &[a, b] : groupsApart) {
                if (changed || ownSide.count(a) || ownSide.count(b) || otherGroups.count(a) || otherGroups.count(b)
                    || weight[a] == weight[b])
                    continue;
                ownSide.insert(weight[a] > weight[b] ? a : b);
                otherGroups.insert(weight[a] > weight[b] ? b : a);
                changed = true;
            }
        }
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
    struct Account {
        QSet<QString> otherKindEndings;
        OwnSide own;
    };
    const QHash<QString, Printed> printed = printedByFiles(household);
    FilesOfPayment printedBy;
    for (auto file = printed.cbegin(); file != printed.cend(); ++file) {
        for (const PrintedRow &row : file.value()) {
            std::vector<QString> &printing = printedBy[row.payment];
            if (std::find(printing.begin(), printing.end(), file.key()) == printing.end())
                printing.push_back(file.key());
        }
    }
    // The rows each file saved, and those it printed of payments another
    // file had saved.
    PaymentsPrinted rowsPrinted(statements, printedBy);
    for (const PairedRow &row : household.pairedRows)
        rowsPrinted.addRow(row.file_hash);
    const QHash<QString, QSet<QString>> namedByFile = endingsNamedByFiles(statements, household.transactions);
    const QHash<qint64, QSet<QString>> namedOtherKinds = endingsNamedAsOtherKinds(statements, household);
    QHash<qint64, Account> accounts;
    QSet<QString> others;
    for (const SavedStatement &statement : statements) {
        auto account = accounts.find(statement.account);
        if (account == accounts.end()) {
            QSet<QString> otherKindEndings =
                endingsOfOtherKinds(statements, statement.account, namedOtherKinds.value(statement.account));
            OwnSide own = ownSide(statements, statement.account, otherKindEndings, namedByFile, rowsPrinted);
            account = accounts.insert(statement.account, {std::move(otherKindEndings), std::move(own)});
        }
        const OwnSide &own = account->own;
        bool other = ofAnotherKind(statement, account->otherKindEndings);
        if (statement.account_ending) {
            other = other || (own.ending && *own.ending != *statement.account_ending)
                || (own.namedEndings.contains(*statement.account_ending) && (!own.unnumberedApart || own.tied));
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
        others.unite(filesApartByContent(open, household, printed, rowsPrinted));
    }
    return others;
}
