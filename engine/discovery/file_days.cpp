#include "discovery/file_days.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

QDate dayOf(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
}

QDate dayOf(const std::optional<QString> &text)
{
    return text ? dayOf(*text) : QDate();
}

void widen(DaySpan &span, const QDate &day)
{
    if (!day.isValid())
        return;
    if (!span.first.isValid() || day < span.first)
        span.first = day;
    if (!span.last.isValid() || day > span.last)
        span.last = day;
}

} // namespace

OwnPayments::OwnPayments(const Household &household) : m_otherFiles(household.otherAccountFiles)
{
    if (m_otherFiles.isEmpty())
        return;
    for (const PairedRow &row : household.pairedRows) {
        if (!m_otherFiles.contains(row.file_hash))
            m_printedByOwnFile.insert(row.payment);
    }
}

bool OwnPayments::own(const Transaction &transaction) const
{
    return !transaction.file_hash || !m_otherFiles.contains(*transaction.file_hash)
        || m_printedByOwnFile.contains(transaction.id);
}

std::vector<DaySpan> ownFileDays(const std::vector<SavedStatement> &statements, const Household &household,
                                 qint64 account)
{
    QSet<QString> saved; // every saved statement's file, of whichever account
    QHash<QString, DaySpan> ownFiles;
    for (const SavedStatement &statement : statements) {
        saved.insert(statement.file_hash);
        if (statement.account != account || household.otherAccountFiles.contains(statement.file_hash))
            continue;
        DaySpan &span = ownFiles[statement.file_hash];
        widen(span, dayOf(statement.start));
        widen(span, dayOf(statement.end));
    }
    const OwnPayments owned(household);
    DaySpan unknown;
    std::vector<DaySpan> spans;
    for (const Transaction &transaction : household.transactions) {
        if (transaction.account != account || !owned.own(transaction))
            continue;
        const QDate day = dayOf(transaction.date);
        if (!transaction.file_hash || !saved.contains(*transaction.file_hash)) {
            widen(unknown, day);
            continue;
        }
        const auto file = ownFiles.find(*transaction.file_hash);
        if (file != ownFiles.end())
            widen(*file, day);
        else // another account's file that the account's own printed too
            spans.push_back({day, day});
    }
    for (const DaySpan &span : std::as_const(ownFiles)) {
        if (span.first.isValid())
            spans.push_back(span);
    }
    if (unknown.first.isValid())
        spans.push_back(unknown);
    return spans;
}

CoveredDays::CoveredDays(std::vector<DaySpan> spans)
{
    std::vector<std::pair<qint64, qint64>> days;
    days.reserve(spans.size());
    for (const DaySpan &span : spans) {
        if (span.first.isValid() && span.last.isValid() && span.first <= span.last)
            days.emplace_back(span.first.toJulianDay(), span.last.toJulianDay());
    }
    std::sort(days.begin(), days.end());
    for (const auto &[first, last] : days) {
        if (!m_spans.empty() && first <= m_spans.back().second + 1)
            m_spans.back().second = std::max(m_spans.back().second, last);
        else
            m_spans.emplace_back(first, last);
    }
}

bool CoveredDays::coversAll(const QDate &first, const QDate &last) const
{
    if (m_spans.empty())
        return true;
    const qint64 from = first.toJulianDay();
    // The last span starting on or before `first`.
    auto span = std::upper_bound(m_spans.begin(), m_spans.end(), from,
                                 [](qint64 day, const std::pair<qint64, qint64> &s) { return day < s.first; });
    if (span == m_spans.begin())
        return false;
    --span;
    return span->second >= last.toJulianDay();
}

bool CoveredDays::gapBetween(const QDate &a, const QDate &b) const
{
    if (a.daysTo(b) < 2)
        return false;
    return !coversAll(a.addDays(1), b.addDays(-1));
}

qint64 CoveredDays::daysCovered(const QDate &first, const QDate &last) const
{
    const qint64 from = first.toJulianDay();
    const qint64 to = last.toJulianDay();
    if (to < from)
        return 0;
    if (m_spans.empty())
        return to - from + 1;
    qint64 days = 0;
    for (const auto &[spanFirst, spanLast] : m_spans)
        days += std::max<qint64>(0, std::min(spanLast, to) - std::max(spanFirst, from) + 1);
    return days;
}
