/*
 * Turns a stored Item into the texts and flags the editor shows, and answers questions about them
 * during editing. loadForm fills the form, supplies defaults for absent fields and settles the
 * payment date through paymentDateFor; pickPaymentDate later keeps the date and the day text
 * together. formSignature flattens a form into one string, so two states can be compared.
 * leftThisMonth reads the typed texts and therefore has to cope with text that is not a valid
 * amount.
 */
#include "editor_form.h"

#include "app_error.h"
#include "bill_rules.h"
#include "dates.h"
#include "item_words.h"
#include "month_bounds.h"
#include "month_key.h"
#include "money.h"
#include "regular_amount.h"
#include "text_trim.h"

#include <QStringList>

#include <algorithm>

namespace {

// Joins the signature's parts: a character nobody types, so no edit can make
// two different forms read the same.
constexpr QChar signatureSeparator(0x1F);

// The payment-date list reaches back over the whole previous month and on past
// the same month next year.
constexpr int optionsBefore = 31;
constexpr int optionsAfter = 400;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

bool nameIsBlank(const QString &name)
{
    return trimSpacesAndTabs(name).isEmpty();
}

// Without a day, today's day number is used. A day past the month's end falls on its last day, so
// 31 in April gives the 30th, and 0 or less gives the 1st.
QDate paymentDateFor(std::optional<qint64> day, const QString &month, QDate today)
{
    QDate start = firstDayOfMonthKey(month);
    if (!start.isValid())
        start = firstOfMonth(today);
    const qint64 wanted = day.value_or(today.day());
    // An invalid date reports 0 days. With 28 the clamp still has a usable range, the result is
    // invalid as well, and today is returned.
    const int length = start.daysInMonth() > 0 ? start.daysInMonth() : 28;
    // Limited as a qint64 and narrowed afterwards, so a huge stored day cannot wrap round into a
    // believable one.
    const QDate result(start.year(), start.month(), int(std::clamp<qint64>(std::min<qint64>(wanted, length), 1, 31)));
    return result.isValid() ? result : today;
}

// Returns true when the form changed. An invalid date, or the one already held, leaves every field
// as it was.
bool pickPaymentDate(EditorForm &form, QDate picked, bool newRecord)
{
    if (!picked.isValid() || picked == form.paymentDate)
        return false;
    form.paymentDate = picked;
    form.day = QString::number(picked.day());
    // A new record starts on its first payment date; a saved one keeps the start it has.
    if (newRecord)
        form.start = ukDate(iso(picked));
    return true;
}

QList<QDate> paymentDateOptions(const QString &month, QDate today)
{
    QDate start = firstDayOfMonthKey(month);
    if (!start.isValid())
        start = today;
    // An unreadable month centres the list on today itself. For a start of 1 May the 432 dates run
    // from 31 March, 31 days back, to 400 days ahead.
    QList<QDate> dates;
    dates.reserve(optionsBefore + optionsAfter + 1);
    for (int n = -optionsBefore; n <= optionsAfter; ++n)
        dates.append(start.addDays(n));
    return dates;
}

EditorForm loadForm(const Item &item, const LoadContext &context)
{
    const QString &month = context.month;
    EditorForm form;
    form.futureAmount = editMoney(item.future_amount);
    form.futureFrom = ukDate(item.future_from);
    form.reviewDate = ukDate(item.review_date);
    form.billDate = ukDate(item.bill_date);
    form.deadline = ukDate(item.deadline);
    form.contributionFor = item.contribution_for.value_or(-1);
    // The record's own flag wins, a stored false too; the context decides only when the flag is
    // absent.
    form.isPrimary = item.is_primary ? *item.is_primary : context.primaryAccountId == item.id;
    form.category = categoryFor(item);
    // A saved record without an account shows as unknown rather than being given one, while a new
    // record begins on the bills account.
    if (item.payment_account)
        form.paymentAccount = *item.payment_account;
    else
        form.paymentAccount = item.id ? QString(accountWord::unknown) : QString(accountWord::billsAccount);
    form.paymentMethod = item.payment_method.value_or(methodWord::unknown);
    // Without a stored type, a record with a total is taken for a debt and any other for a
    // recurring bill.
    if (item.bill_type)
        form.billType = *item.bill_type;
    else
        form.billType = item.total ? QString(billTypeWord::debt) : QString(billTypeWord::recurring);
    form.switchToPrimary = item.switch_to_primary.value_or(false);
    form.supplierReference = item.supplier_reference.value_or(QString());
    form.supplierContact = item.supplier_contact.value_or(QString());
    form.supplierNotes = item.supplier_notes.value_or(QString());
    form.paymentNote = monthEntry(item.monthly_payment_notes, month).value_or(QString());

    // The first-run setup starts from a placeholder bills account the engine
    // made; its name is offered for the user to replace.
    const bool placeholderAccount = context.onboarding && item.kind == itemKind::account
        && item.name == QStringLiteral("Bills account") && !item.balance;
    form.name = placeholderAccount ? QString() : item.name.value_or(QString());

    // A hand-entered figure for the month wins over the statements, a 0 too.
    std::optional<Pence> paidThisMonth = monthEntry(item.monthly_paid, month);
    if (!paidThisMonth)
        paidThisMonth = monthEntry(item.statement_paid, month);
    // A recorded 0 is still passed to the paid text below, but does not count as a payment made.
    form.paymentAlreadyRecorded = paidThisMonth.value_or(0) > 0;
    // The month's figure as the plan has it, an announced new price included.
    form.amount = editMoney(plannedAmountIn(item, month));
    form.paid = editMoney(paidThisMonth);
    form.day = item.day ? QString::number(*item.day) : QString();
    form.total = editMoney(item.total);
    // The names cross here: the item's paid goes into before, while the form's paid holds the
    // figure for this month alone.
    form.before = editMoney(item.paid);
    form.balance = editMoney(item.balance);
    form.target = editMoney(item.target);
    form.date = item.balance_date ? ukDate(item.balance_date) : ukDate(iso(context.localToday));
    form.start = ukDate(item.start);
    form.end = ukDate(item.end);
    form.paidThrough = ukDate(item.paid_through);
    form.active = item.current();
    form.essential = item.essential.value_or(true);
    form.subscription = item.subscription.value_or(false);
    form.frequency = item.frequency.value_or(frequencyWord::monthly);
    // On during the setup, and for a record that has no amount yet.
    form.repeatAmount = context.onboarding || !item.amount;

    // The service's date comes first; the device's date is used when the other cannot be read.
    const QDate today = dateFromIso(context.serviceToday).value_or(context.localToday);
    form.paymentDate = paymentDateFor(item.day, month, today);
    // A saved record keeps its stored day, 31 say, even where paymentDate fell back to the 30th. A
    // new one has no day to keep, so day and start follow the date just worked out.
    if (!item.id) {
        form.day = QString::number(form.paymentDate.day());
        form.start = ukDate(iso(form.paymentDate));
    }
    return form;
}

// A field missing from this list makes no difference to the signature, so a new form field whose
// edits should count has to be added here. The document links are read from the item, so the
// caller must pass one that holds the current links.
QString formSignature(const EditorForm &form, const Item &item)
{
    const QStringList parts{
        form.paymentNote,
        boolText(form.manualBalance),
        form.futureAmount,
        form.futureFrom,
        form.reviewDate,
        form.billDate,
        form.deadline,
        QString::number(form.contributionFor),
        item.document_paths.value_or(QStringList()).join(u'|'),
        form.name,
        form.amount,
        form.paid,
        form.day,
        form.total,
        form.before,
        form.balance,
        form.target,
        form.date,
        form.start,
        form.end,
        form.paidThrough,
        form.category,
        form.supplierReference,
        form.supplierContact,
        form.supplierNotes,
        form.paymentAccount,
        form.paymentMethod,
        form.billType,
        form.frequency,
        boolText(form.active),
        boolText(form.essential),
        boolText(form.subscription),
        boolText(form.repeatAmount),
        boolText(form.switchToPrimary),
        boolText(form.isPrimary),
    };
    return parts.join(signatureSeparator);
}

// Nothing when the amount is empty or unreadable, and never below zero: 50.00 with 20.00 paid
// leaves 30.00, and with 60.00 paid leaves 0.
std::optional<Pence> leftThisMonth(const EditorForm &form, bool onboarding)
{
    std::optional<Pence> amount;
    try {
        amount = parseMoney(form.amount);
    } catch (const AppError &) {
        return std::nullopt; // the save's check names the fault
    }
    if (!amount)
        return std::nullopt;
    Pence paid = 0;
    // During the setup the flag stands for the whole amount, so what is left is either 0 or all of
    // it, and the paid text is not read.
    if (onboarding) {
        paid = form.paymentAlreadyRecorded ? *amount : 0;
    } else {
        try {
            paid = parseMoney(form.paid).value_or(0);
        } catch (const AppError &) {
            paid = 0; // an unreadable paid text counts as nothing paid
        }
    }
    return qMax<Pence>(0, *amount - paid);
}

