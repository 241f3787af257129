#include "statements/statement_finish.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace {

enum class Order { Ascending, Descending, Mixed, OneDay };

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
    if (!rises && !falls)
        return Order::OneDay;
    return falls ? Order::Descending : Order::Ascending;
}

// Whether rows on one day are listed newest first, from the running
// balances: each printed balance must follow from its neighbour's by the
// row's amount, and the reading order with more such steps wins.
bool balancesRunBackwards(const std::vector<ReadLine> &lines)
{
    int forward = 0;
    int backward = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const ReadLine &earlier = lines[i - 1];
        const ReadLine &later = lines[i];
        if (!earlier.balance || !later.balance)
            continue;
        if (later.row.amount && *earlier.balance + *later.row.amount == *later.balance)
            ++forward;
        if (earlier.row.amount && *later.balance + *earlier.row.amount == *earlier.balance)
            ++backward;
    }
    return backward > forward;
}

// The first day whose running total is not a balance printed that day.
// Rows within one day may be listed in another order than the bank applied
// them, so the day's closing balance may be printed beside any of its rows;
// rows without a printed balance are covered by the next day that has one.
std::optional<QString> firstDisagreement(const std::vector<ReadLine> &lines, Pence opening)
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
            return lines[i].row.date.value_or(QString());
        dayStart = i + 1;
    }
    return std::nullopt;
}

// "3 Nov 2026" from "2026-11-03", in English whatever the machine's
// language.
QString noteDate(const QString &iso)
{
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("d MMM yyyy")) : iso;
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
    case Order::OneDay:
        // The dates cannot tell the order; the balances can.
        if (balancesRunBackwards(lines)) {
            std::reverse(lines.begin(), lines.end());
            notes.append(QString::fromUtf8(StatementNotes::newestFirst));
        }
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

    // Why the statement does not reconcile, in words: rows that could not
    // be read, printed balances that part from the rows, or a closing
    // figure the rows do not reach.
    qsizetype incomplete = 0;
    for (const ReadLine &line : lines) {
        if (!line.row.amount || !line.row.date)
            ++incomplete;
    }
    std::optional<QString> parted;
    if (statement.opening && allAmounts)
        parted = firstDisagreement(lines, *statement.opening);
    statement.reconciled = statement.opening && statement.closing && allAmounts && allDates && !parted
        && facts.unreadAmounts == 0 && *statement.opening + statement.net == *statement.closing;
    if (incomplete > 0 && (statement.opening || statement.closing)) {
        notes.append(incomplete == 1
                         ? QStringLiteral("1 transaction could not be read completely, so the balances cannot "
                                          "be checked.")
                         : QStringLiteral("%1 transactions could not be read completely, so the balances cannot "
                                          "be checked.")
                               .arg(incomplete));
    } else if (facts.unreadAmounts > 0 && (statement.opening || statement.closing)) {
        notes.append(facts.unreadAmounts == 1
                         ? QStringLiteral("1 amount could not be placed in a transaction, so the balances cannot "
                                          "be checked.")
                         : QStringLiteral("%1 amounts could not be placed in a transaction, so the balances "
                                          "cannot be checked.")
                               .arg(facts.unreadAmounts));
    } else if (parted) {
        notes.append(QStringLiteral("The printed balances do not match the transactions from %1.")
                         .arg(noteDate(*parted)));
    } else if (statement.opening && statement.closing && *statement.opening + statement.net != *statement.closing) {
        notes.append(QStringLiteral("The transactions do not add up to the closing balance."));
    }

    statement.rows.reserve(lines.size());
    for (ReadLine &line : lines)
        statement.rows.push_back(std::move(line.row));
    statement.notes = notes;
    return statement;
}
