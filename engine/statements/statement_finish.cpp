#include "statements/statement_finish.h"

#include "statements/payee_key.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>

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

// How many of the printed balances follow row by row from the one before
// in the lines' order, by the row's amount, and of how many neighbours
// both print one.
struct RowSteps {
    int agree = 0;
    int printed = 0;
};

RowSteps rowSteps(const std::vector<ReadLine> &lines)
{
    RowSteps steps;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i - 1].balance || !lines[i].balance)
            continue;
        ++steps.printed;
        steps.agree += lines[i].row.amount && *lines[i - 1].balance + *lines[i].row.amount == *lines[i].balance;
    }
    return steps;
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

// ---- Which way the amounts go -------------------------------------------------

// How the figures whose printing leaves their direction open are read.
enum class AmountReading {
    AsPrinted,   // plain figures are money in, as a bank prints them
    UnmarkedOut, // credits carry a mark, so the plain figures are spending
    Card,        // the issuer's signs: plain is spending, a minus a payment
};
enum class BalanceReading {
    AsPrinted, // a bank's: plain is money held
    Debt,      // a card's: plain is money owed
};

struct Reading {
    AmountReading amounts = AmountReading::AsPrinted;
    BalanceReading balances = BalanceReading::AsPrinted;
};

Pence amountAs(AmountReading reading, PrintedSign sign, Pence printed)
{
    switch (sign) {
    case PrintedSign::Plain:
        return reading == AmountReading::AsPrinted ? printed : -printed;
    case PrintedSign::Minus:
        return reading == AmountReading::Card ? -printed : printed;
    case PrintedSign::Settled:
    case PrintedSign::Credit:
    case PrintedSign::Debit:
        break;
    }
    return printed;
}

Pence balanceAs(BalanceReading reading, PrintedSign sign, Pence printed)
{
    if (sign == PrintedSign::Credit || sign == PrintedSign::Debit || sign == PrintedSign::Settled)
        return printed;
    return reading == BalanceReading::Debt ? -printed : printed;
}

// A payment to the card: typed "Payment", or described as one ("PAYMENT
// RECEIVED - THANK YOU", "PAYMENT, THANK YOU", "DIRECT DEBIT PAYMENT").
bool isCardRepayment(const QString &typeText, const QString &description)
{
    static const QRegularExpression repayment(
        QStringLiteral(R"(\bpayment\b(\s*received\b|[\s,-]*thank you\b)|\bthank you for your payment\b|)"
                       R"(^direct debit payment\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return typeText.trimmed().compare(QLatin1String("payment"), Qt::CaseInsensitive) == 0
        || repayment.match(description).hasMatch();
}

// A refund goes the payments' way on a card, so it says nothing about
// which way the purchases are printed.
bool isRefund(const QString &typeText, const QString &description)
{
    return hasDescriptionToken(typeText, u"REFUND") || hasDescriptionToken(description, u"REFUND");
}

bool isOpen(const ReadLine &line)
{
    return line.amountSign != PrintedSign::Settled && line.row.amount && *line.row.amount != 0;
}

// What the rows themselves say about their signs.
struct RowEvidence {
    bool open = false;      // some amount's direction is left to the statement
    bool credits = false;   // some carry a credit mark
    bool debits = false;    // some carry a debit mark or a minus
    bool plain = false;
    bool minus = false;
    bool repayments = false;         // payments to a card among them
    bool repaymentsNegative = true;  // all printed negative
    bool purchasesPositive = false;  // most other rows printed positive
};

RowEvidence rowEvidence(const std::vector<ReadLine> &lines)
{
    RowEvidence evidence;
    size_t purchases = 0;
    size_t positive = 0;
    for (const ReadLine &line : lines) {
        if (!isOpen(line))
            continue;
        evidence.open = true;
        const Pence amount = *line.row.amount;
        evidence.credits = evidence.credits || line.amountSign == PrintedSign::Credit;
        evidence.debits = evidence.debits || line.amountSign == PrintedSign::Debit || line.amountSign == PrintedSign::Minus;
        evidence.plain = evidence.plain || line.amountSign == PrintedSign::Plain;
        evidence.minus = evidence.minus || line.amountSign == PrintedSign::Minus;
        if (isCardRepayment(line.type, line.row.description)) {
            evidence.repayments = true;
            evidence.repaymentsNegative = evidence.repaymentsNegative && amount < 0;
        } else if (!isRefund(line.type, line.row.description)) {
            ++purchases;
            positive += amount > 0;
        }
    }
    evidence.purchasesPositive = 2 * positive > purchases;
    return evidence;
}

// The reading the marks and the card's words point to, before any balance
// is looked at. Marks decide first: credits marked beside plain figures
// make the plain ones spending. A card prints its purchases positive; a
// card export already the household's way round (its payments positive,
// its purchases negative) stays as it is.
Reading likelyReading(const RowEvidence &rows, const CardEvidence &card)
{
    Reading reading;
    const bool named = card.purchasesPositive || card.named;
    if (rows.open) {
        if (rows.credits && !rows.debits)
            reading.amounts = AmountReading::UnmarkedOut;
        else if (card.purchasesPositive
                 || ((named || rows.repayments) && (!rows.repayments || rows.repaymentsNegative)
                     && rows.purchasesPositive))
            reading.amounts = AmountReading::Card;
    }
    if (named || reading.amounts == AmountReading::Card)
        reading.balances = BalanceReading::Debt;
    return reading;
}

bool printsBalances(const std::vector<ReadLine> &lines, const StatementFacts &facts)
{
    return facts.statedOpening || facts.statedClosing
        || std::any_of(lines.begin(), lines.end(), [](const ReadLine &line) { return line.balance.has_value(); });
}

// How many times, under a reading, the rows lead from one printed balance
// (or the stated opening) to a balance printed on a later day (or the
// stated closing). Days, not rows: within a day the rows may be listed in
// another order than the bank applied them.
int balanceSteps(const std::vector<ReadLine> &lines, const StatementFacts &facts, Reading reading)
{
    int steps = 0;
    bool known = facts.statedOpening.has_value(); // whether `running` is a balance
    Pence running = known ? balanceAs(reading.balances, facts.openingSign, *facts.statedOpening) : 0;
    size_t dayStart = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ReadLine &line = lines[i];
        if (line.row.amount)
            running += amountAs(reading.amounts, line.amountSign, *line.row.amount);
        else
            known = false;
        const bool dayEnds = i + 1 == lines.size() || lines[i + 1].row.date != line.row.date;
        if (!dayEnds)
            continue;
        bool printed = false;
        bool agrees = false;
        Pence last = 0;
        for (size_t j = dayStart; j <= i; ++j) {
            if (!lines[j].balance)
                continue;
            last = balanceAs(reading.balances, lines[j].balanceSign, *lines[j].balance);
            printed = true;
            agrees = agrees || (known && running == last);
        }
        dayStart = i + 1;
        if (!printed)
            continue;
        steps += agrees;
        if (!agrees) {
            running = last;
            known = true;
        }
    }
    if (known && facts.statedClosing)
        steps += running == balanceAs(reading.balances, facts.closingSign, *facts.statedClosing);
    return steps;
}

// The readings worth trying, the likely one first: others only where they
// would read some figure differently.
std::vector<Reading> readingsToTry(const RowEvidence &rows, Reading likely)
{
    std::vector<AmountReading> amounts = {likely.amounts};
    if (rows.open) {
        for (const AmountReading other : {AmountReading::AsPrinted, AmountReading::UnmarkedOut, AmountReading::Card}) {
            const bool differs = std::none_of(amounts.begin(), amounts.end(), [&rows, other](AmountReading tried) {
                // Readings part only on plain figures (as printed or not)
                // and on minus figures (a card's or not).
                const bool plainSame = (tried == AmountReading::AsPrinted) == (other == AmountReading::AsPrinted);
                const bool minusSame = (tried == AmountReading::Card) == (other == AmountReading::Card);
                return (!rows.plain || plainSame) && (!rows.minus || minusSame);
            });
            if (differs)
                amounts.push_back(other);
        }
    }
    const BalanceReading otherBalances =
        likely.balances == BalanceReading::Debt ? BalanceReading::AsPrinted : BalanceReading::Debt;
    std::vector<Reading> readings;
    for (const BalanceReading balances : {likely.balances, otherBalances}) {
        for (const AmountReading reading : amounts)
            readings.push_back({reading, balances});
    }
    return readings;
}

// Turns the amounts and balances the household's way round: by the
// statement's marks and words, and where it prints balances, by the reading
// under which the rows lead from each balance to the next (the likely
// reading wins a tie). True when the statement is a card's: its own words
// or layout say so, or its balances read as a debt.
bool applyDirections(std::vector<ReadLine> &lines, StatementFacts &facts)
{
    const RowEvidence rows = rowEvidence(lines);
    const Reading likely = likelyReading(rows, facts.card);
    Reading chosen = likely;
    if (printsBalances(lines, facts)) {
        int best = -1;
        for (const Reading reading : readingsToTry(rows, likely)) {
            const int steps = balanceSteps(lines, facts, reading);
            if (steps > best) {
                best = steps;
                chosen = reading;
            }
        }
    }
    bool turned = false;
    for (ReadLine &line : lines) {
        if (line.row.amount) {
            const Pence amount = amountAs(chosen.amounts, line.amountSign, *line.row.amount);
            turned = turned || amount != *line.row.amount;
            line.row.amount = amount;
        }
        if (line.balance)
            line.balance = balanceAs(chosen.balances, line.balanceSign, *line.balance);
    }
    if (facts.statedOpening)
        facts.statedOpening = balanceAs(chosen.balances, facts.openingSign, *facts.statedOpening);
    if (facts.statedClosing)
        facts.statedClosing = balanceAs(chosen.balances, facts.closingSign, *facts.statedClosing);

    const bool cardStatement =
        facts.card.purchasesPositive || facts.card.named || chosen.balances == BalanceReading::Debt;
    const bool card = cardStatement || rows.repayments || chosen.amounts == AmountReading::Card;
    if (turned && card) {
        facts.notes.append(QString::fromUtf8(StatementNotes::cardSigns));
        return cardStatement;
    }
    // Nearly every amount positive and nothing to say which way they go:
    // kept as printed, and said so.
    constexpr size_t sample = 5;
    constexpr double share = 0.80;
    if (!rows.open || turned || facts.hasBalanceColumn)
        return cardStatement;
    size_t amounts = 0;
    size_t positive = 0;
    for (const ReadLine &line : lines) {
        if (!isOpen(line))
            continue;
        ++amounts;
        positive += *line.row.amount > 0;
    }
    if (amounts >= sample && double(positive) >= share * double(amounts))
        facts.notes.append(QString::fromUtf8(StatementNotes::positiveSigns));
    return cardStatement;
}

// "3 Nov 2026" from "2026-11-03", in English whatever the machine's
// language.
QString noteDate(const QString &iso)
{
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("d MMM yyyy")) : iso;
}

// Rows whose dates go both ways may be listed in the order the bank
// applied them, dated by the day each was made (a card payment made on the
// 30th and posted on the 2nd stands beside the 2nd's wages), newest first
// or oldest: their balances then run row by row, but for a row the file
// leaves out (one made before its first day and posted within it). The
// order, with the reading of their directions, under which most of them
// do is taken, oldest first; none where fewer than two, or not most, do.
void putInAppliedOrder(std::vector<ReadLine> &lines, StatementFacts &facts)
{
    const auto stepsAsRead = [&facts](std::vector<ReadLine> trial) {
        StatementFacts trialFacts = facts;
        applyDirections(trial, trialFacts);
        return rowSteps(trial);
    };
    const auto holds = [](const RowSteps &steps) { return steps.agree >= 2 && 2 * steps.agree > steps.printed; };
    const RowSteps asListed = stepsAsRead(lines);
    std::vector<ReadLine> reversed(lines.rbegin(), lines.rend());
    const RowSteps newestFirst = stepsAsRead(reversed);
    if (holds(newestFirst) && newestFirst.agree > asListed.agree) {
        lines = std::move(reversed);
        facts.appliedOrder = true;
    } else if (holds(asListed) && asListed.agree > newestFirst.agree) {
        facts.appliedOrder = true;
    }
}

// Puts the lines oldest first and reads their directions (saying whether
// they read as a card's); the notes start with what the reader found and
// what the order says.
QStringList putInOrder(std::vector<ReadLine> &lines, StatementFacts &facts, bool &card)
{
    const Order order = dateOrder(lines);
    if (order == Order::Descending)
        std::reverse(lines.begin(), lines.end());
    if (order == Order::Mixed)
        putInAppliedOrder(lines, facts);
    card = applyDirections(lines, facts);
    QStringList notes = facts.notes;
    switch (order) {
    case Order::Ascending:
        break;
    case Order::Descending:
        notes.append(QString::fromUtf8(StatementNotes::newestFirst));
        break;
    case Order::Mixed:
        notes.append(QString::fromUtf8(facts.appliedOrder ? StatementNotes::inAppliedOrder
                                                          : StatementNotes::notInOrder));
        break;
    case Order::OneDay:
        // The dates cannot tell the order; the balances can.
        if (balancesRunBackwards(lines)) {
            std::reverse(lines.begin(), lines.end());
            notes.append(QString::fromUtf8(StatementNotes::newestFirst));
        }
        break;
    }
    return notes;
}

void setBalances(ParsedStatement &statement, const std::vector<ReadLine> &lines, const StatementFacts &facts,
                 QStringList &notes)
{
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
    // Rows in the order the bank applied them: the closing balance holds
    // every row, so it stands on the latest day any of them is dated.
    if (facts.appliedOrder && columnClosing) {
        for (const ReadLine &line : lines) {
            if (line.row.date && (!columnClosingDate || *columnClosingDate < *line.row.date))
                columnClosingDate = line.row.date;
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
        std::optional<QString> last = lines.empty() ? std::nullopt : lines.back().row.date;
        if (facts.appliedOrder) {
            for (const ReadLine &line : lines) {
                if (line.row.date && (!last || *last < *line.row.date))
                    last = line.row.date;
            }
        }
        if (!last || *last <= *facts.periodEnd)
            statement.closing_date = facts.periodEnd;
    }
    if (!statement.closing && !facts.hasBalanceColumn)
        notes.append(QString::fromUtf8(StatementNotes::noBalance));
}

void checkReconciled(ParsedStatement &statement, const std::vector<ReadLine> &lines, const StatementFacts &facts,
                    bool allAmounts, bool allDates, QStringList &notes)
{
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
}

} // namespace

ParsedStatement finishStatement(std::vector<ReadLine> lines, StatementFacts facts, bool *readAsCard)
{
    ParsedStatement statement;
    bool card = false;
    QStringList notes = putInOrder(lines, facts, card);
    if (readAsCard)
        *readAsCard = card;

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

    setBalances(statement, lines, facts, notes);
    checkReconciled(statement, lines, facts, allAmounts, allDates, notes);

    statement.rows.reserve(lines.size());
    for (ReadLine &line : lines)
        statement.rows.push_back(std::move(line.row));
    statement.notes = notes;
    return statement;
}

QString yearsBeforeTodayNote(QDate today)
{
    // The C locale's short months ("Sep", not "Sept") whatever the machine's
    // language.
    return QStringLiteral("The statement shows no year or period: years were chosen so that no transaction "
                          "falls after today, %1.")
        .arg(QLocale::c().toString(today, QStringLiteral("d MMM yyyy")));
}

QString pendingLeftOutNote(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 pending transaction was left out until the bank completes it.")
                      : QStringLiteral("%1 pending transactions were left out until the bank completes them.").arg(count);
}

QString notCompletedLeftOutNote(qsizetype count, const QStringList &states)
{
    const QString which = states.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(states.join(QStringLiteral(", ")));
    return count == 1 ? QStringLiteral("1 transaction the bank did not complete%1 was left out.").arg(which)
                      : QStringLiteral("%1 transactions the bank did not complete%2 were left out.").arg(count).arg(which);
}

QString otherCurrencyLeftOutNote(qsizetype count, const QStringList &currencies)
{
    QString in = currencies.join(QStringLiteral(", "));
    if (currencies.size() > 1)
        in = currencies.mid(0, currencies.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
            + currencies.back();
    return count == 1 ? QStringLiteral("1 transaction in %1 was left out: it is not in pounds.").arg(in)
                      : QStringLiteral("%1 transactions in %2 were left out: they are not in pounds.").arg(count).arg(in);
}
