#include "statements/auto_match.h"

#include "item_words.h"
#include "statements/payee_key.h"

#include <QHash>
#include <QStringList>

#include <cstdlib>
#include <limits>

namespace {

// A name shorter than this ("BT", "EE") would match far too many payees.
constexpr int minNameLetters = 4;
// How far a payment may be from a record's amount and still be its payment,
// as a fraction: one fifth.
constexpr Pence toleranceDivisor = 5;

struct Candidate {
    qint64 id = 0;
    bool bill = false;
    std::optional<Pence> amount;
    QStringList keys;
    QStringList nameTokens; // empty when the name is too short to use
};

std::vector<Candidate> candidatesOf(std::span<const Item> items)
{
    std::vector<Candidate> candidates;
    for (const Item &item : items) {
        if (!item.id || !item.current() || (item.kind != itemKind::bill && item.kind != itemKind::income))
            continue;
        Candidate candidate;
        candidate.id = *item.id;
        candidate.bill = item.kind == itemKind::bill;
        candidate.amount = item.amount;
        candidate.keys = item.statement_keys.value_or(QStringList());
        const QString name = payeeKey(item.title());
        const auto letters = std::count_if(name.cbegin(), name.cend(), [](QChar c) { return c.isLetter(); });
        if (letters >= minNameLetters)
            candidate.nameTokens = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

bool isWholeWordRun(const QStringList &run, const QStringList &tokens)
{
    if (run.isEmpty() || run.size() > tokens.size())
        return false;
    for (qsizetype start = 0; start + run.size() <= tokens.size(); ++start) {
        if (std::equal(run.begin(), run.end(), tokens.begin() + start))
            return true;
    }
    return false;
}

Pence distance(const Candidate &candidate, Pence size)
{
    return candidate.amount ? std::abs(*candidate.amount - size) : std::numeric_limits<Pence>::max();
}

std::optional<qint64> matchAmong(const std::vector<Candidate> &candidates, const QString &key, Pence amount)
{
    if (key.isEmpty() || amount == 0)
        return std::nullopt;
    const bool bill = amount < 0;
    const Pence size = std::abs(amount);

    const Candidate *best = nullptr;
    for (const Candidate &candidate : candidates) {
        if (candidate.bill != bill || !candidate.keys.contains(key))
            continue;
        if (!best || distance(candidate, size) < distance(*best, size)
            || (distance(candidate, size) == distance(*best, size) && candidate.id < best->id))
            best = &candidate;
    }
    if (best)
        return best->id;

    const QStringList keyTokens = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::optional<qint64> found;
    for (const Candidate &candidate : candidates) {
        if (candidate.bill != bill || !isWholeWordRun(candidate.nameTokens, keyTokens))
            continue;
        if (candidate.amount && std::abs(size - std::abs(*candidate.amount)) * toleranceDivisor > std::abs(*candidate.amount))
            continue;
        if (found)
            return std::nullopt; // two records fit: leave it to the user
        found = candidate.id;
    }
    return found;
}

} // namespace

std::optional<qint64> autoMatch(const QString &description, Pence amount, std::span<const Item> items)
{
    return matchAmong(candidatesOf(items), payeeKey(description), amount);
}

void autoMatchRows(std::vector<ParsedRow> &rows, std::span<const Item> items)
{
    const std::vector<Candidate> candidates = candidatesOf(items);
    if (candidates.empty())
        return;
    // Statements repeat payees; each description is keyed once.
    QHash<QString, QString> keys;
    for (ParsedRow &row : rows) {
        if (!row.amount)
            continue;
        auto found = keys.constFind(row.description);
        if (found == keys.constEnd())
            found = keys.insert(row.description, payeeKey(row.description));
        row.match = matchAmong(candidates, *found, *row.amount);
    }
}
