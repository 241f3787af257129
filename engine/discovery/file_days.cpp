#include "discovery/file_days.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

QDate dayOf(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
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
    return m_otherFiles.isEmpty() || !transaction.file_hash || !m_otherFiles.contains(*transaction.file_hash)
        || m_printedByOwnFile.contains(transaction.id);
}

std::vector<DaySpan> ownFileDays(const std::vector<SavedStatement> &statements, const Household &household,
                                 qint64 account)
{
    // Tens of thousands of rows, by day: a file's first row seen is its
    // first day, its last its last, and each file is looked up once per row.
    struct Rows {
        bool own = false;
        const QString *first = nullptr;
        const QString *last = nullptr;
    };
    const auto seen = [](Rows &rows, const QString &day) {
        if (!rows.first)
            rows.first = &day;
        rows.last = &day;
    };
    QHash<QString, Rows> files; // every saved statement's file, of whichever account
    for (const SavedStatement &statement : statements)
        files[statement.file_hash].own = statement.account == account
            && !household.otherAccountFiles.contains(statement.file_hash);
    const OwnPayments owned(household);
    Rows unknown;
    std::vector<DaySpan> spans;
    for (const Transaction &transaction : household.transactions) {
        if (transaction.account != account)
            continue;
        const auto file = transaction.file_hash ? files.find(*transaction.file_hash) : files.end();
        if (file == files.end())
            seen(unknown, transaction.date);
        else if (file->own)
            seen(*file, transaction.date);
        else if (owned.own(transaction)) // another account's file that the account's own printed too
            spans.push_back({dayOf(transaction.date), dayOf(transaction.date)});
    }
    for (const SavedStatement &statement : statements) {
        const Rows &rows = files[statement.file_hash];
        if (!rows.own)
            continue;
        DaySpan span;
        for (const QDate &day : {dayOf(statement.start.value_or(QString())), dayOf(statement.end.value_or(QString())),
                                 rows.first ? dayOf(*rows.first) : QDate(), rows.last ? dayOf(*rows.last) : QDate()}) {
            if (!day.isValid())
                continue;
            if (!span.first.isValid() || day < span.first)
                span.first = day;
            if (!span.last.isValid() || span.last < day)
                span.last = day;
        }
        if (span.first.isValid())
            spans.push_back(span);
    }
    if (unknown.first)
        spans.push_back({dayOf(*unknown.first), dayOf(*unknown.last)});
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
