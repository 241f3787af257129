#include "storage/file_facts.h"

#include "statements/account_evidence.h"
#include "statements/pairing_order.h"
#include "storage/kept_rows.h"

#include <algorithm>
#include <cstdint>

namespace commit_detail {

FileFacts::FileFacts(RowSaveState &state, const std::vector<CommitAnchor> &anchors,
                     std::optional<QString> accountEnding, AccountKind kind,
                     const std::map<QString, StatementPeriod> &periods)
    : m_state(state), m_anchors(anchors), m_accountEnding(std::move(accountEnding)), m_kind(kind), m_periods(periods),
      m_ending(state.db, "SELECT account_ending, account_kind FROM statements WHERE file_hash = ?"),
      m_balances(state.db, "SELECT date, amount FROM balance_anchors WHERE account = ? AND file_hash = ?"),
      m_statementDays(state.db, "SELECT first_date, last_date, dates FROM statements WHERE file_hash = ?"),
      m_rowsUpTo(state.db, "SELECT coalesce((SELECT rows_kept FROM statements WHERE file_hash = ?1), 1), "
                           "(SELECT coalesce(sum(amount), 0) FROM statement_rows "
                           "WHERE file = ?4 AND account = ?2 AND date <= ?3)")
{
    for (const CommitRow &row : state.rows)
        m_committedFiles.insert(row.fileHash);
}

// The ending and kind of a file's account: this commit's for its files,
// else what its statement keeps.
const FileAccount &FileFacts::accountOf(const QString &hash)
{
    const auto known = m_accounts.find(hash);
    if (known != m_accounts.end())
        return known->second;
    FileAccount account;
    m_ending.bind(1, utf8(hash));
    if (m_ending.executeStep()) {
        if (!m_ending.getColumn(0).isNull())
            account.ending = textOf(m_ending.getColumn(0));
        if (!m_ending.getColumn(1).isNull())
            account.kind = accountKindOf(textOf(m_ending.getColumn(1)));
    }
    m_ending.reset();
    if (m_committedFiles.contains(hash)) {
        if (m_accountEnding)
            account.ending = m_accountEnding;
        if (m_kind != AccountKind::Unknown)
            account.kind = m_kind;
    }
    return m_accounts.emplace(hash, std::move(account)).first->second;
}

bool FileFacts::savedBefore(const QString &hash)
{
    auto [known, fresh] = m_filesSavedBefore.try_emplace(hash, false);
    if (fresh) {
        m_statementDays.bind(1, m_state.textFor(hash));
        known->second = m_statementDays.executeStep();
        m_statementDays.reset();
    }
    return known->second;
}

// Duplicates widen the span too, so a repeated import still shows its
// whole period.
void FileFacts::widenSpan(const CommitRow &row)
{
    auto [span, fresh] = m_spans.try_emplace(row.fileHash);
    if (fresh) {
        span->second = {row.account, row.fileName, row.originalPath, row.date, row.date, row.dating};
    } else {
        span->second.first = std::min(span->second.first, row.date);
        span->second.last = std::max(span->second.last, row.date);
    }
}

// The period the file prints, where it holds every row the commit sends
// of the file: its statement's span then widens to it. A period the rows
// run past is not this file's (a file of several periods, or a date range
// printed for something else), and the rows' days stand.
std::optional<StatementPeriod> FileFacts::printedPeriod(const QString &hash)
{
    const auto period = m_periods.find(hash);
    const auto span = m_spans.find(hash);
    if (period == m_periods.end() || span == m_spans.end())
        return std::nullopt;
    StatementSpan &days = span->second;
    if (period->second.last < period->second.first || days.first < period->second.first
        || period->second.last < days.last)
        return std::nullopt;
    days.first = period->second.first;
    days.last = period->second.last;
    return period->second;
}

// What a file says of its account: the ending this commit sends for its
// files, else the one kept with its statement; the closing balances it
// gave, kept or sent now.
PairingFile FileFacts::factsOf(qint64 account, const QString &hash)
{
    PairingFile facts;
    const std::string file = utf8(hash);
    const FileAccount &fileAccount = accountOf(hash);
    facts.accountEnding = fileAccount.ending;
    facts.kind = fileAccount.kind;
    m_balances.bind(1, static_cast<int64_t>(account));
    m_balances.bind(2, file);
    while (m_balances.executeStep())
        facts.balances.push_back({textOf(m_balances.getColumn(0)), m_balances.getColumn(1).getInt64()});
    m_balances.reset();
    for (const CommitAnchor &anchor : m_anchors) {
        if (anchor.account == account && anchor.fileHash == hash)
            facts.balances.push_back({anchor.date, anchor.amount});
    }
    fileDays(facts, hash, file);
    return facts;
}

// A saved file's balance at the end of the day before its first, where
// it gave a closing and its rows are kept: the closing less every row it
// printed up to it. Beside a file that dates its payments otherwise, a
// balance of the saved file's on any day it covers follows from it and
// its payments near the file's own rows.
void FileFacts::addOpening(PairingFile &facts, qint64 account, const QString &hash)
{
    if (facts.first.isEmpty() || facts.balances.empty())
        return;
    const DayBalance closing = *std::max_element(
        facts.balances.begin(), facts.balances.end(),
        [](const DayBalance &a, const DayBalance &b) { return a.date < b.date; });
    if (m_state.kept) {
        if (const std::optional<Pence> printed = m_state.kept->pendingUpTo(hash, account, closing.date)) {
            facts.balances.push_back({dayApart(facts.first, -1), closing.balance - *printed});
            return;
        }
    }
    m_rowsUpTo.bind(1, utf8(hash));
    m_rowsUpTo.bind(2, static_cast<int64_t>(account));
    m_rowsUpTo.bind(3, utf8(closing.date));
    if (const std::optional<qint64> file = m_state.numbers.numberIfAny(utf8(hash)))
        m_rowsUpTo.bind(4, static_cast<int64_t>(*file));
    else
        m_rowsUpTo.bind(4);
    const bool kept = m_rowsUpTo.executeStep() && m_rowsUpTo.getColumn(0).getInt64() != 0;
    const Pence printed = kept ? m_rowsUpTo.getColumn(1).getInt64() : 0;
    m_rowsUpTo.reset();
    if (kept)
        facts.balances.push_back({dayApart(facts.first, -1), closing.balance - printed});
}

// Whether the file keeps its rows: a new one does.
bool FileFacts::rowsKept(const std::string &hash)
{
    SQLite::Statement kept(m_state.db, "SELECT rows_kept FROM statements WHERE file_hash = ?");
    kept.bindNoCopy(1, hash);
    return !kept.executeStep() || kept.getColumn(0).getInt64() != 0;
}

// The days the file covers: kept with its statement (its rows' days,
// widened by the period it printed), and for a file of this commit, those
// of its rows and period sent now.
void FileFacts::fileDays(PairingFile &facts, const QString &hash, const std::string &file)
{
    m_statementDays.bind(1, file);
    if (m_statementDays.executeStep()) {
        if (!m_statementDays.getColumn(0).isNull() && !m_statementDays.getColumn(1).isNull()) {
            facts.first = textOf(m_statementDays.getColumn(0));
            facts.last = textOf(m_statementDays.getColumn(1));
        }
        facts.postingDays = byPostingDay(datingOf(textOf(m_statementDays.getColumn(2))));
    }
    m_statementDays.reset();
    const auto sent = m_spans.find(hash);
    if (sent == m_spans.end())
        return;
    facts.postingDays = byPostingDay(sent->second.dating);
    if (facts.first.isEmpty() || sent->second.first < facts.first)
        facts.first = sent->second.first;
    if (facts.last.isEmpty() || sent->second.last > facts.last)
        facts.last = sent->second.last;
}

} // namespace commit_detail
