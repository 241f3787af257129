/*
 * Turns the text and choices of the editor's form back into a record. buildItem checks the name,
 * copies the existing record and overwrites the fields that belong to its kind; bills and incomes
 * go through buildFinancial, which also updates the entries kept per month. Failed checks throw,
 * and since the writing is done on a local copy, the caller's record is untouched when that
 * happens.
 */
#include "item_from_form.h"

#include "app_error.h"
#include "dates.h"
#include "item_words.h"
#include "money.h"
#include "regular_amount.h"

namespace {

// A day of the month as typed: digits only, 1 to 31. A sign, spaces or
// anything else is refused rather than read the way a number parser might.
std::optional<qint64> dayFromText(const QString &text)
{
    // At most two characters, so toInt cannot overflow: "07" gives 7, "007" is refused here, and
    // "0" or "32" by the range check below.
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int value = text.toInt();
    if (value < 1 || value > 31)
        return std::nullopt;
    return value;
}

// No value removes the month's key, so a month without an entry stays distinct from one with a
// stored zero.
void setMonthEntry(QMap<QString, Pence> &map, const QString &month, std::optional<Pence> value)
{
    if (value)
        map.insert(month, *value);
    else
        map.remove(month);
}

// `item` is the record as it was before the edit and serves for comparisons and as the source of
// the month maps; `record` is the copy being written. Keep the two apart: comparing against
// `record` would see values already changed.
void buildFinancial(Item &record, const EditorForm &form, const Item &item, const QString &month, bool onboarding)
{
    const bool bill = item.kind == itemKind::bill;
    const std::optional<Pence> amount = parseMoney(form.amount);
    std::optional<Pence> paid;
    // During onboarding the paid entry is not read: a ticked payment counts as the whole amount,
    // an unticked one as no entry.
    if (onboarding)
        paid = form.paymentAlreadyRecorded ? amount : std::nullopt;
    else
        paid = parseMoney(form.paid);
    if (onboarding && !amount) {
        throw AppError(bill ? QStringLiteral("Enter how much this bill costs.")
                            : QStringLiteral("Enter how much this payer sends you."));
    }
    // Zero passes both sign checks, and so does an absent value; only negative figures are
    // refused.
    if (amount && *amount < 0)
        throw AppError(QStringLiteral("Use a positive amount for this bill or income."));
    if (paid && *paid < 0)
        throw AppError(QStringLiteral("Use a positive paid or received amount."));

    const bool monthly = form.frequency == frequencyWord::monthly;
    QMap<QString, Pence> amounts = item.monthly_amounts.value_or(QMap<QString, Pence>());
    // A separate figure for this month is kept only when a monthly record is changed for this
    // month alone. In the other cases the amount is written to the record further down, so the
    // month's own entry is dropped.
    if (!monthly || form.repeatAmount) {
        amounts.remove(month);
    } else {
        // A figure equal to the planned one adds no entry. With 50.00 planned, typing 50.00 leaves
        // the map alone, 60.00 stores an entry for this month, and an emptied box removes it.
        if (amount != plannedAmountIn(item, month))
            setMonthEntry(amounts, month, amount);
    }
    // Assigned before setRegularAmountFrom is called below: that call receives the record, and
    // assigning afterwards would overwrite any change it makes to this map.
    record.monthly_amounts = amounts;

    QMap<QString, Pence> paidMap = item.monthly_paid.value_or(QMap<QString, Pence>());
    // Nothing is entered by hand where the statements already tell the same.
    if (!monthEntry(item.monthly_paid, month) && paid == monthEntry(item.statement_paid, month))
        paidMap.remove(month);
    else
        setMonthEntry(paidMap, month, paid);
    record.monthly_paid = paidMap;

    // A monthly amount used "for future months too" starts at this month:
    // months already planned (and perhaps paid) keep their figure.
    if (monthly && form.repeatAmount && item.id && amount)
        setRegularAmountFrom(record, item, month, *amount);
    else if (form.repeatAmount || !monthly)
        record.amount = amount;

    // An empty day is allowed and clears the stored one; only text that is present has to be a
    // valid day.
    if (form.day.isEmpty()) {
        record.day = std::nullopt;
    } else {
        const std::optional<qint64> day = dayFromText(form.day);
        if (!day)
            throw AppError(QStringLiteral("Enter a day from 1 to 31."));
        record.day = day;
    }
    record.frequency = form.frequency;
    record.start = isoFromUKDate(form.start);
    record.end = isoFromUKDate(form.end);

    // Incomes end here, so the fields below keep whatever the copied record held.
    if (!bill)
        return;
    QMap<QString, QString> notes = item.monthly_payment_notes.value_or(QMap<QString, QString>());
    if (form.paymentNote.isEmpty())
        notes.remove(month);
    else
        notes.insert(month, form.paymentNote);
    record.monthly_payment_notes = notes;
    record.payment_account = form.paymentAccount;
    record.payment_method = form.paymentMethod;
    record.bill_type = form.billType;
    // Paying from the bills account forces the switch off, whatever the form's toggle says.
    record.switch_to_primary = form.paymentAccount == accountWord::billsAccount ? false : form.switchToPrimary;
    record.category = form.category;
    record.supplier_reference = form.supplierReference;
    record.supplier_contact = form.supplierContact;
    record.supplier_notes = form.supplierNotes;
    record.essential = form.essential;
    record.subscription = form.subscription;
    record.total = parseMoney(form.total);
    record.paid = parseMoney(form.before);
    record.paid_through = isoFromUKDate(form.paidThrough);
}

} // namespace

Item buildItem(const EditorForm &form, const Item &item, const QString &month, bool onboarding)
{
    if (nameIsBlank(form.name))
        throw AppError(QStringLiteral("Enter a name."));
    Item record = item;
    record.name = form.name;
    record.active = form.active;
    // The kind is taken from the record and not from the form, so an edit cannot turn one kind
    // into another.
    const QString &kind = item.kind;

    if (kind == itemKind::bill) {
        record.future_amount = parseMoney(form.futureAmount);
        record.future_from = isoFromUKDate(form.futureFrom);
        record.review_date = isoFromUKDate(form.reviewDate);
        record.bill_date = isoFromUKDate(form.billDate);
        record.deadline = isoFromUKDate(form.deadline);
    }
    // A negative choice stands for none and is stored as no value; 0 and above are kept as given.
    if (kind == itemKind::income)
        record.contribution_for = form.contributionFor >= 0 ? std::optional<qint64>(form.contributionFor) : std::nullopt;

    if (kind == itemKind::bill || kind == itemKind::income) {
        buildFinancial(record, form, item, month, onboarding);
    } else if (kind == itemKind::account) {
        record.balance = parseMoney(form.balance);
        const bool fromStatements = item.balance_source == QStringLiteral("statements");
        // Only onboarding insists on a balance, and not for an account whose balance comes from
        // statements. Later edits may leave it empty.
        if (onboarding && !record.balance && !fromStatements)
            throw AppError(QStringLiteral("Confirm your current bank balance, or import a statement that provides it."));
        record.balance_date = isoFromUKDate(form.date, true);
        record.is_primary = form.isPrimary;
        // An account fed by statements keeps its present mode unless the form asks for a manual
        // balance; other accounts are set to manual on each save.
        if (!fromStatements || form.manualBalance)
            record.balance_mode = QStringLiteral("manual");
    } else if (kind == itemKind::goal) {
        record.target = parseMoney(form.target);
        record.paid = parseMoney(form.before);
        record.paid_through = isoFromUKDate(form.paidThrough);
    } else if (kind == itemKind::allocation) {
        record.amount = parseMoney(form.amount);
    }
    return record;
}
