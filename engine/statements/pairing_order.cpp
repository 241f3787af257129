#include "statements/pairing_order.h"

#include "statements/account_evidence.h"
#include "statements/statement_pairing.h"

#include <QDate>

#include <algorithm>
#include <tuple>

namespace {

// Two files' pairings touch nothing in common where their days lie further
// apart than this: each looks at and changes only what is dated within a
// posting's reach of its own days.
constexpr int apartDays = 2 * maxPairingDaysApart;

bool within(const FileOrder &file, const QString &from, const QString &to)
{
    return file.first <= to && from <= file.last;
}

} // namespace

QString dayApart(const QString &day, int days)
{
    return QDate::fromString(day, Qt::ISODate).addDays(days).toString(Qt::ISODate);
}

bool FileOrder::operator<(const FileOrder &other) const
{
    return std::tie(byDayOfUse, first, last, hash) < std::tie(other.byDayOfUse, other.first, other.last, other.hash);
}

FileOrder fileOrder(const QString &hash, FileDating dating, const QString &first, const QString &last)
{
    return {!byPostingDay(dating), first, last, hash};
}

FilesOfCommit filesOfCommit(const std::vector<CommitRow> &rows, const std::map<QString, StatementPeriod> &periods)
{
    FilesOfCommit files;
    for (const CommitRow &row : rows) {
        auto [file, fresh] = files.byHash.try_emplace(row.fileHash);
        FileOrder &order = file->second.order;
        if (fresh) {
            files.inOrder.push_back(row.fileHash);
            order = fileOrder(row.fileHash, row.dating, row.date, row.date);
        }
        file->second.accounts.insert(row.account);
        order.first = std::min(order.first, row.date);
        order.last = std::max(order.last, row.date);
    }
    for (auto &[hash, file] : files.byHash) {
        const auto period = periods.find(hash);
        if (period != periods.end() && period->second.first <= period->second.last
            && period->second.first <= file.order.first && file.order.last <= period->second.last) {
            file.order.first = period->second.first;
            file.order.last = period->second.last;
        }
    }
    return files;
}

std::map<qint64, AccountFiles> commitFilesByAccount(const FilesOfCommit &files)
{
    std::map<qint64, AccountFiles> accounts;
    for (const QString &hash : files.inOrder) {
        const CommitFile &file = files.byHash.at(hash);
        for (const qint64 account : file.accounts) {
            if (file.saved)
                accounts[account].sentAgain = true;
            else
                accounts[account].sent.push_back(file.order);
        }
    }
    return accounts;
}

bool pairsAgain(const std::vector<FileOrder> &saved, const std::vector<FileOrder> &sent)
{
    std::vector<FileOrder> order = saved;
    order.insert(order.end(), sent.begin(), sent.end());
    if (std::is_sorted(order.begin(), order.end()))
        return false;
    // Exports by day of use date a payment alike and pair on the day: their
    // order tells only where a statement of posting days lies within a
    // posting's reach of the new file.
    const auto postingDays = [](const FileOrder &file) { return !file.byDayOfUse; };
    return std::any_of(sent.begin(), sent.end(), postingDays)
        || std::any_of(saved.begin(), saved.end(), [&](const FileOrder &file) {
               return postingDays(file) && std::any_of(sent.begin(), sent.end(), [&](const FileOrder &n) {
                          return file.first <= dayApart(n.last, maxPairingDaysApart)
                              && dayApart(n.first, -maxPairingDaysApart) <= file.last;
                      });
           });
}

namespace {

// The saved files that come after the new one in the order and lie near it.
std::vector<FileOrder> savedNearAfter(const FileOrder &file, const std::vector<FileOrder> &saved)
{
    const QString from = dayApart(file.first, -apartDays);
    const QString to = dayApart(file.last, apartDays);
    std::vector<FileOrder> near;
    for (const FileOrder &other : saved) {
        if (file < other && within(other, from, to))
            near.push_back(other);
    }
    return near;
}

} // namespace

std::optional<NearTwin> nearTwin(const AccountFiles &files)
{
    if (files.sentAgain || files.sent.size() != 1)
        return std::nullopt;
    const FileOrder &file = files.sent.front();
    const std::vector<FileOrder> near = savedNearAfter(file, files.saved);
    if (near.size() != 1)
        return std::nullopt;
    NearTwin twin{file, near.front(), dayApart(std::min(file.first, near.front().first), -apartDays),
                  dayApart(std::max(file.last, near.front().last), apartDays)};
    for (const FileOrder &other : files.saved) {
        if (other.hash != twin.twin.hash && within(other, twin.quietFrom, twin.quietTo))
            return std::nullopt;
    }
    return twin;
}

PairingChoice choosePairing(const AccountPairingFacts &facts, PairingShortcuts shortcuts)
{
    const AccountFiles &files = facts.files;
    if (files.sent.empty() || !facts.savedRowsKept || !pairsAgain(files.saved, files.sent))
        return {};
    if (shortcuts == PairingShortcuts::Refused || files.sentAgain || files.sent.size() != 1)
        return {PairingChoice::Again, {}};
    if (savedNearAfter(files.sent.front(), files.saved).empty())
        return {};
    const std::optional<NearTwin> twin = nearTwin(files);
    if (!twin || facts.storedBesideTwin)
        return {PairingChoice::Again, {}};
    return {PairingChoice::Beside, *twin};
}
