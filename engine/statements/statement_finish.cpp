#include "statements/statement_finish.h"

#include <algorithm>

namespace {

enum class Order { Ascending, Descending, Mixed };

Order dateOrder(const std::vector<ReadLine> &lines)
{
    bool rises = false;
    bool falls = false;
    const QString *previous = nullptr;
    for (const ReadLine &line : lines) {
        if (!line.row.date)
            continue;
        if (previous) {
            if (*line.row.date > *previous)
                rises = true;
            else if (*line.row.date < *previous)
                falls = true;
        }
        previous = &*line.row.date;
    }
    if (rises && falls)
        return Order::Mixed;
    return falls ? Order::Descending : Order::Ascending;
}

// Whether the running total at the end of each day is a balance printed that
// day. Rows within one day may be listed in another order than the bank
// applied them, so the day's closing balance may be printed beside any of its
// rows; rows without a printed balance are covered by the next day that has
// one.
bool balancesAgree(const std::vector<ReadLine> &lines, Pence opening)
{
    Pence running = opening;
    size_t dayStart = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        running += *lines[i].row.amount;
        const bool dayEnds = i + 1 == lines.size() || lines[i + 1].row.date != lines[i].row.date;
        if (!dayEnds)
            continue;
        bool printed = false;
        bool agrees = false;
        for (size_t j = dayStart; j <= i; ++j) {
            if (lines[j].balance) {
                printed = true;
                agrees = agrees || *lines[j].balance == running;
            }
        }
        if (printed && !agrees)
            return false;
        dayStart = i + 1;
    }
    return true;
}

} // namespace

ParsedStatement finishStatement(std::vector<ReadLine> lines, StatementFacts facts)
{
    ParsedStatement statement;
    QStringList notes = facts.notes;
    switch (dateOrder(lines)) {
    case Order::Ascending:
        break;
    case Order::Descending:
        std::reverse(lines.begin(), lines.end());
        notes.append(QString::fromUtf8(StatementNotes::newestFirst));
        break;
    case Order::Mixed:
        notes.append(QString::fromUtf8(StatementNotes::notInOrder));
        break;
    }

    bool allAmounts = true;
    bool allDates = true;
    for (const ReadLine &line : lines) {
        if (line.row.amount)
            statement.net += *line.row.amount;
        else
            allAmounts = false;
        if (!line.row.date)
            allDates = false;
    }

    // From the balance column: the first printed balance less the amounts
    // up to it, and the last printed balance on its date.
    std::optional<Pence> columnOpening;
    std::optional<Pence> columnClosing;
    std::optional<QString> columnClosingDate;
    Pence before = 0;
    for (const ReadLine &line : lines) {
        if (!line.row.amount)
            break; // nothing before an unreadable amount can be worked back
        before += *line.row.amount;
        if (line.balance) {
            columnOpening = *line.balance - before;
            break;
        }
    }
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->balance) {
            columnClosing = it->balance;
            columnClosingDate = it->row.date;
            break;
        }
    }

    statement.opening = facts.statedOpening ? facts.statedOpening : columnOpening;
    if (facts.statedClosing) {
        statement.closing = facts.statedClosing;
        if (!lines.empty())
            statement.closing_date = lines.back().row.date;
    } else if (columnClosing) {
        statement.closing = columnClosing;
        statement.closing_date = columnClosingDate;
    }
    if (facts.periodEnd && statement.closing) {
        // The period's last day, unless rows run past it.
        const std::optional<QString> last = lines.empty() ? std::nullopt : lines.back().row.date;
        if (!last || *last <= *facts.periodEnd)
            statement.closing_date = facts.periodEnd;
    }
    if (!statement.closing && !facts.hasBalanceColumn)
        notes.append(QString::fromUtf8(StatementNotes::noBalance));

    statement.reconciled = statement.opening && statement.closing && allAmounts && allDates
        && *statement.opening + statement.net == *statement.closing
        && balancesAgree(lines, *statement.opening);

    statement.rows.reserve(lines.size());
    for (ReadLine &line : lines)
        statement.rows.push_back(std::move(line.row));
    statement.notes = notes;
    return statement;
}
