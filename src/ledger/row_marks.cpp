/*
 * Derives the words, symbols and highlights of a ledger row from the plan row, its record and
 * today's date. Nothing computed for a row is kept between calls. A bill's name leads to a symbol
 * and a symbol to a colour, while the accessible name reuses dueLabel() and rowSubtitle() instead
 * of wording them again. Finding the next date of a category is the one step here that looks
 * beyond the row to the rest of the plan.
 */
#include "row_marks.h"

#include "bill_rules.h"
#include "dates.h"
#include "item_words.h"
#include "money.h"

#include <QLocale>

#include <algorithm>

namespace {

struct SymbolWords {
    const char *symbol;
    std::initializer_list<const char *> words;
};

} // namespace

QString billSymbol(const QString &name)
{
    static const SymbolWords table[] = {
        {"bolt.fill", {"gas", "energy"}},
        {"drop.fill", {"water"}},
        {"car.fill", {"car", "dvla"}},
        {"house.fill", {"rent"}},
        {"play.fill", {"spotify", "netflix"}},
        {"wifi", {"zzoom"}},
    };
    const QString lower = name.toLower();
    // The first entry with a word found anywhere in the lowercased name wins, so the order of the
    // table matters: "Gas and Water" gets the bolt before water is tried.
    for (const SymbolWords &entry : table) {
        for (const char *word : entry.words) {
            if (lower.contains(QLatin1String(word)))
                return QString::fromLatin1(entry.symbol);
        }
    }
    return QStringLiteral("creditcard.fill");
}

PaletteColour symbolAccent(const QString &symbol)
{
    if (symbol == QLatin1String("drop.fill"))
        return {0.2, 0.43, 0.65, 1.0};
    if (symbol == QLatin1String("car.fill"))
        return {0.63, 0.36, 0.16, 1.0};
    if (symbol == QLatin1String("play.fill") || symbol == QLatin1String("wifi"))
        return {0.48, 0.34, 0.58, 1.0};
    if (symbol == QLatin1String("bolt.fill"))
        return {0.57, 0.43, 0.12, 1.0};
    // The house, the credit card and any unknown symbol share the green.
    return palette::green;
}

std::optional<int> firstDay(const PlanRow &row)
{
    if (row.dates.isEmpty())
        return std::nullopt;
    const QString tail = row.dates.first().right(2);
    bool ok = false;
    const int day = tail.toInt(&ok);
    // An undated row has already returned nothing, so 0 means a date whose last two characters are
    // not a day number. "2025-03-07" gives 7. The digit tests are needed because toInt() accepts a
    // sign too: the "-7" at the end of "2025-03-7" would become -7.
    return ok && tail.size() == 2 && tail.at(0).isDigit() && tail.at(1).isDigit() ? day : 0;
}

QString dueLabel(const PlanRow &row)
{
    if (row.dates.isEmpty())
        return QStringLiteral("Date not set");
    const QString &first = row.dates.first();
    const std::optional<QDate> date = dateFromIso(first);
    // A date that cannot be parsed is shown as stored, not hidden.
    if (!date)
        return first;
    QString label = QLocale().toString(*date, QStringLiteral("d MMMM"));
    // Further dates are counted, not listed: three dates starting on 14 March give "14 March +2"
    // in an English locale.
    if (row.dates.size() >= 2)
        label += QStringLiteral(" +") + QString::number(row.dates.size() - 1);
    return label;
}

namespace {

bool unpaid(const PlanRow &row)
{
    // An unknown left amount counts as unpaid; 0 or less counts as paid.
    return !row.left || *row.left > 0;
}

} // namespace

// Finds the category's earliest unpaid date from today on, then returns it if this row is unpaid
// and holds that date. Several rows of a category can therefore get the same date. Each call scans
// the whole plan, and a period relation other than 0 gives nothing.
std::optional<QString> nextCategoryDate(const PlanRow &row, const MonthPlan *plan, const Snapshot *snapshot,
                                        QDate today, int periodRelation)
{
    if (periodRelation != 0 || row.kind != itemKind::bill || !plan)
        return std::nullopt;
    const Item *record = itemForRow(row, snapshot);
    if (!record)
        return std::nullopt;
    const QString category = categoryFor(*record);
    const QString todayText = iso(today);
    std::optional<QString> earliest;
    for (const PlanRow &candidate : plan->rows) {
        if (candidate.kind != itemKind::bill || !unpaid(candidate))
            continue;
        const Item *candidateRecord = itemForRow(candidate, snapshot);
        if (!candidateRecord || categoryFor(*candidateRecord) != category)
            continue;
        for (const QString &date : candidate.dates) {
            // Dates are compared as text, and today itself counts. With today at 2025-03-10 and
            // dates on the 8th, 14th and 21st, the 14th is chosen.
            if (date >= todayText && (!earliest || date < *earliest))
                earliest = date;
        }
    }
    if (earliest && unpaid(row) && row.dates.contains(*earliest))
        return earliest;
    return std::nullopt;
}

StatusChip statusChip(const PlanRow &row, const Snapshot *snapshot, const Shortfalls &shortfalls, QDate today)
{
    // A projected shortfall outranks the payment status, so it is tested before the status is
    // worked out.
    if (shortfalls.contains(row.id))
        return {QStringLiteral("Insufficient funds"), StatusGroup::Shortfall, false};
    const QString status = rowPaymentStatus(row, snapshot, today);
    StatusGroup group = StatusGroup::Other;
    if (status == QLatin1String("Paid") || status == QLatin1String("Received")
        || status == QLatin1String("No payment due"))
        group = StatusGroup::Settled;
    else if (status == QLatin1String("Upcoming") || status == QLatin1String("Expected"))
        group = StatusGroup::Waiting;
    // "Received" and "No payment due" are settled as well but get no tick.
    const bool tick = row.kind == itemKind::bill && status == QLatin1String("Paid");
    return {status, group, tick};
}

QString rowSubtitle(const Item *record, const QString &monthKey)
{
    // The presence of a note for the month decides, so even an empty note replaces the payment
    // source.
    if (record && record->monthly_payment_notes && record->monthly_payment_notes->contains(monthKey))
        return record->monthly_payment_notes->value(monthKey);
    return paymentSource(record);
}

bool quietSubtitle(const Item *record)
{
    return record && record->payment_account == accountWord::billsAccount;
}

QString rowAccessibleName(const PlanRow &row, const Item *record, const QString &monthKey, const QString &status,
                          std::optional<Pence> shortfall)
{
    // Without a record or its progress this stays absent, so the overall balance is not announced
    // as 0.
    const std::optional<Pence> remaining =
        record && record->payment_progress ? record->payment_progress->remaining : std::nullopt;
    QString label = QStringLiteral("Show details for ") + row.name + QStringLiteral(", due ") + dueLabel(row)
        + QStringLiteral(", planned ") + currency(row.planned) + QStringLiteral(", paid ") + currency(row.paid)
        + QStringLiteral(", left this month ") + currency(row.left) + QStringLiteral(", left to pay overall ")
        + currency(remaining) + QStringLiteral(", ") + status + QStringLiteral(", ") + rowSubtitle(record, monthKey);
    // Presence is tested, not size, so a shortfall of 0 would be announced too.
    if (shortfall)
        label += QStringLiteral(". Insufficient funds, projected shortfall ") + currency(*shortfall);
    return label;
}

QString shortfallHelp(Pence shortfall)
{
    return QStringLiteral("Projected shortfall ") + currency(shortfall)
        + QStringLiteral(" by this payment, including expected income and carry-over.");
}
