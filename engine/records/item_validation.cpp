/*
 * Checks an Item's fields one group after another and returns the message for the first problem,
 * or nothing. Single dates, amounts and texts are found by walking the shared item field table,
 * limited to fields the user owns, so a new table entry of those kinds is covered without a change
 * here. Month maps, the checklist, document paths and word lists are not reached by that walk and
 * have checks of their own. Unset optional fields pass. The order of the groups decides which
 * message is shown when several fields are wrong.
 */
#include "records/item_validation.h"

#include "dates.h"
#include "item_fields.h"
#include "item_words.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

constexpr Pence moneyLimit = 1'000'000'000'000;
constexpr int textLimit = 2'000;
constexpr int notesLimit = 20'000;
constexpr int firstYear = 1900;
constexpr int lastYear = 2199;

bool isRealDate(const QString &text)
{
    const std::optional<QDate> date = dateFromIso(text);
    // Both end years are allowed: 2199-12-31 passes and 2200-01-01 does not, though it is a date.
    return date && date->year() >= firstYear && date->year() <= lastYear;
}

bool isMonthKey(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(0[1-9]|1[0-2])$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    // The pattern has already settled the month, so only the year is left: "1899-12" has the right
    // shape but fails here.
    const int year = match.captured(1).toInt();
    return year >= firstYear && year <= lastYear;
}

template <class V>
bool monthKeysValid(const std::optional<QMap<QString, V>> &map)
{
    if (!map)
        return true;
    for (auto it = map->begin(); it != map->end(); ++it) {
        if (!isMonthKey(it.key()))
            return false;
    }
    return true;
}

template <std::size_t N>
bool inList(const std::optional<QString> &value, const std::array<ItemWord, N> &words)
{
    // An unset choice passes; only a value that is present must be in the list.
    return !value || isListed(*value, words);
}

bool tooLarge(const std::optional<Pence> &value)
{
    // The limit itself is allowed, in both directions. Negative values are measured too, because
    // not every amount goes through the sign checks.
    return value && (*value > moneyLimit || *value < -moneyLimit);
}

bool negative(const std::optional<Pence> &value)
{
    return value && *value < 0;
}

bool anyValue(const std::optional<QMap<QString, Pence>> &map, bool (*test)(const std::optional<Pence> &))
{
    if (!map)
        return false;
    for (const Pence value : *map) {
        if (test(value))
            return true;
    }
    return false;
}

qsizetype characters(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Counts a surrogate pair once, by its high half. A letter followed by an emoji stored as
        // a pair has size 3 but counts as 2 characters.
        if (!text.at(i).isLowSurrogate())
            ++count;
    }
    return count;
}

// The date fields the user fills, as a message names them.
constexpr std::pair<std::string_view, const char *> dateLabels[] = {
    {"start", "start date"},
    {"end", "end date"},
    {"balance_date", "balance date"},
    {"paid_through", "paid-through date"},
    {"future_from", "date of the new amount"},
    {"review_date", "review date"},
    {"bill_date", "bill date"},
    {"deadline", "deadline"},
};

constexpr const char *dateLabel(std::string_view key)
{
    for (const auto &[name, label] : dateLabels) {
        if (name == key)
            return label;
    }
    // The null result is what lets the compile-time check below notice a date field without a
    // label.
    return nullptr;
}

constexpr bool everyUserDateHasALabel()
{
    // Runs over the field table while compiling. Adding a user date field without an entry in
    // dateLabels therefore stops the build, and itemFieldProblem can use the label without a null
    // test.
    bool all = true;
    forEachItemField([&all](const auto &field) {
        if (field.kind == FieldKind::Date && field.owner == FieldOwner::User)
            all = all && dateLabel(field.key) != nullptr;
    });
    return all;
}
static_assert(everyUserDateHasALabel(), "a date field the user fills has no label for its message");

// The first problem `check` finds among the user's own fields held as M
// whose kind is one of `kinds`, in the table's order.
template <class M, class Check>
std::optional<QString> firstUserFieldProblem(const Item &item, std::initializer_list<FieldKind> kinds, Check check)
{
    std::optional<QString> problem;
    forEachItemField([&](const auto &field) {
        using Member = std::remove_cvref_t<decltype(item.*field.member)>;
        // Members of other types are dropped at compile time, since `check` accepts only M. The
        // type alone is not enough: texts and dates are both optional strings, so `kind` tells
        // them apart.
        if constexpr (std::is_same_v<Member, M>) {
            // The walk has no early exit; testing `problem` keeps the first finding and skips the
            // check for the remaining fields.
            if (!problem && field.owner == FieldOwner::User && std::ranges::find(kinds, field.kind) != kinds.end())
                problem = check(field.key, item.*field.member);
        }
    });
    return problem;
}

QString notValid(const char *field)
{
    return QStringLiteral("This record could not be saved: %1 is not valid.").arg(QLatin1String(field));
}

} // namespace

bool isKnownKind(const QString &kind)
{
    // Kept apart from itemFieldProblem, which does not test whether the kind is a listed one.
    return isListed(kind, itemKind::words);
}

std::optional<QString> itemFieldProblem(const Item &item)
{
    const std::optional<QString> badDate = firstUserFieldProblem<std::optional<QString>>(
        item, {FieldKind::Date}, [](const char *key, const std::optional<QString> &value) -> std::optional<QString> {
            if (value && !isRealDate(*value))
                return QStringLiteral("Check the dates: the %1 is not a real date.").arg(QLatin1String(dateLabel(key)));
            return std::nullopt;
        });
    if (badDate)
        return badDate;
    // Only the keys are checked here. The amounts and notes stored under them are checked further
    // down.
    if (!monthKeysValid(item.monthly_paid) || !monthKeysValid(item.monthly_payment_notes)
        || !monthKeysValid(item.monthly_amounts))
        return QStringLiteral("Check the month entries of this record.");
    if (item.day && (*item.day < 1 || *item.day > 31))
        return QStringLiteral("Enter a day from 1 to 31.");
    if (!inList(item.frequency, frequencyWord::words))
        return QStringLiteral("Choose how often this payment repeats.");
    if (!inList(item.payment_account, accountWord::words))
        return QStringLiteral("Choose which account pays this bill.");
    if (!inList(item.payment_method, methodWord::words))
        return QStringLiteral("Choose how this bill is paid.");
    if (!inList(item.bill_type, billTypeWord::words))
        return QStringLiteral("Choose the type of bill.");
    if (item.home_checklist) {
        // The loop visits the map's values, the state of each mark. The mark names are its keys
        // and get their text check near the end.
        for (const QString &mark : *item.home_checklist) {
            if (mark != QLatin1String("check") && mark != QLatin1String("not_needed"))
                return notValid("home_checklist");
        }
    }

    // Size comes before sign, so a hugely negative amount is reported as too large.
    const std::optional<QString> largeAmount = firstUserFieldProblem<std::optional<Pence>>(
        item, {FieldKind::Money}, [](const char *, const std::optional<Pence> &value) -> std::optional<QString> {
            if (tooLarge(value))
                return QStringLiteral("That amount is too large.");
            return std::nullopt;
        });
    if (largeAmount)
        return largeAmount;
    // The month maps are not single Money fields, so the walk above passes them by.
    if (anyValue(item.monthly_paid, tooLarge) || anyValue(item.monthly_amounts, tooLarge))
        return QStringLiteral("That amount is too large.");
    // Zero is accepted here despite the wording, as only values below 0 count as negative.
    if (negative(item.amount) || negative(item.future_amount) || anyValue(item.monthly_amounts, negative))
        return QStringLiteral("Use a positive amount for this bill or income.");
    if (anyValue(item.monthly_paid, negative))
        return QStringLiteral("Use a positive paid or received amount.");
    // The sign rule applies to the fields named here and above. A balance is in neither list, so
    // it may be below zero.
    for (const auto *value : {&item.total, &item.paid, &item.target, &item.buffer, &item.funding_bill,
                              &item.contribution_for}) {
        if (negative(*value))
            return QStringLiteral("Amounts cannot be negative.");
    }

    if (item.document_paths) {
        // Anchored whole: "$" alone would let a final newline through.
        static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
            QStringLiteral("bill-documents/[A-Za-z0-9_-][A-Za-z0-9_.-]{0,199}")));
        // "bill-documents/a.pdf" passes. "bill-documents/../a.pdf" fails because a name cannot
        // start with a dot or contain a slash. A name has 1 to 200 characters.
        for (const QString &path : *item.document_paths) {
            if (!pattern.match(path).hasMatch())
                return QStringLiteral("A document link of this bill is not valid.");
        }
    }

    // Length is only noted while the texts are scanned and reported at the end, so a null
    // character in a later text takes precedence over an earlier text that is too long.
    bool tooLong = false;
    auto checkText = [&tooLong](const QString &text, int limit) -> bool {
        if (text.contains(QChar(u'\0')))
            return false;
        if (characters(text) > limit)
            tooLong = true;
        return true;
    };
    // The kind is not optional, so the walk over optional strings below does not reach it.
    if (item.kind.contains(QChar(u'\0')))
        return notValid("kind");
    const std::optional<QString> badText = firstUserFieldProblem<std::optional<QString>>(
        item, {FieldKind::Text, FieldKind::Date},
        [&checkText](const char *key, const std::optional<QString> &value) -> std::optional<QString> {
            if (!value)
                return std::nullopt;
            // Supplier notes may have 20,000 characters, other texts 2,000.
            const int limit = QLatin1String(key) == QLatin1String("supplier_notes") ? notesLimit : textLimit;
            if (!checkText(*value, limit))
                return notValid(key);
            return std::nullopt;
        });
    if (badText)
        return badText;
    if (item.monthly_payment_notes) {
        for (auto it = item.monthly_payment_notes->begin(); it != item.monthly_payment_notes->end(); ++it) {
            if (!checkText(it.value(), textLimit))
                return notValid("monthly_payment_notes");
        }
    }
    if (item.home_checklist) {
        // The keys are checked this time, as they are free text from the sender, unlike the two
        // fixed states tested above.
        for (auto it = item.home_checklist->begin(); it != item.home_checklist->end(); ++it) {
            if (!checkText(it.key(), textLimit))
                return notValid("home_checklist");
        }
    }
    if (tooLong)
        return QStringLiteral("A text in this record is too long.");
    return std::nullopt;
}
