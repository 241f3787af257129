#include "bill_checklist.h"

#include "guide_cards.h"

namespace {

QStringList words(const QString &text)
{
    QStringList result;
    QString current;
    const QString lower = text.toLower();
    // Code points, not UTF-16 units, so letters outside the basic plane stay
    // letters.
    for (const char32_t c : lower.toUcs4()) {
        const bool wordCharacter = QChar::isLetterOrNumber(c) || QChar::isMark(c);
        if (wordCharacter) {
            current += QString::fromUcs4(&c, 1);
        } else if (!current.isEmpty()) {
            result.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

} // namespace

const std::vector<HomeBillTemplate> &firstHomeBills()
{
    static const std::vector<HomeBillTemplate> templates = {
        {QStringLiteral("housing"), QStringLiteral("Rent or mortgage"),
         QStringLiteral("Who collects it, how much, and on which day?"), {QStringLiteral("rent"), QStringLiteral("mortgage")},
         false},
        {QStringLiteral("council"), QStringLiteral("Council tax"),
         QStringLiteral("Check the annual total and the instalment dates on your bill."), {QStringLiteral("council")}, false},
        {QStringLiteral("energy"), QStringLiteral("Gas & electricity"),
         QStringLiteral("One supplier or two? Keep old balances separate."),
         {QStringLiteral("energy"), QStringLiteral("gas"), QStringLiteral("electric")}, false},
        {QStringLiteral("water"), QStringLiteral("Water"),
         QStringLiteral("Check your supplier, amount and payment arrangement."), {QStringLiteral("water")}, false},
        {QStringLiteral("broadband"), QStringLiteral("Broadband & phone"),
         QStringLiteral("Include installation costs and the end of any introductory offer."),
         {QStringLiteral("broadband"), QStringLiteral("internet"), QStringLiteral("phone")}, false},
        {QStringLiteral("insurance"), QStringLiteral("Home & contents insurance"),
         QStringLiteral("Check which cover you pay for and its renewal date."),
         {QStringLiteral("insurance"), QStringLiteral("contents")}, false},
        {QStringLiteral("licence"), QStringLiteral("TV licence"), QStringLiteral("Check whether your household needs one."),
         {QStringLiteral("licence"), QStringLiteral("license")}, false},
        {QStringLiteral("subscriptions"), QStringLiteral("Subscriptions"),
         QStringLiteral("Review memberships, streaming and mobile plans."),
         {QStringLiteral("netflix"), QStringLiteral("spotify"), QStringLiteral("subscription"),
          QStringLiteral("membership")},
         false},
        {QStringLiteral("moving"), QStringLiteral("Moving & setup costs"),
         QStringLiteral("Add one-off costs such as removals or an installation fee."),
         {QStringLiteral("moving"), QStringLiteral("removal"), QStringLiteral("installation")}, true},
        {QStringLiteral("old"), QStringLiteral("Old-address bills"),
         QStringLiteral("Check overlap, final bills and contract end dates."),
         {QStringLiteral("old address"), QStringLiteral("previous home"), QStringLiteral("final bill")}, true},
        {QStringLiteral("renewals"), QStringLiteral("Annual & occasional costs"),
         QStringLiteral("Renewals, service charges and any less frequent payments."),
         {QStringLiteral("service charge"), QStringLiteral("ground rent"), QStringLiteral("renewal")}, false},
    };
    return templates;
}

bool checklistNameMatches(const QString &name, const QString &phrase)
{
    const QStringList n = words(name);
    const QStringList p = words(phrase);
    if (p.isEmpty() || p.size() > n.size())
        return false;
    for (qsizetype start = 0; start + p.size() <= n.size(); ++start) {
        if (std::equal(p.cbegin(), p.cend(), n.cbegin() + start))
            return true;
    }
    return false;
}

std::vector<Item> matchingBills(const HomeBillTemplate &entry, const std::vector<Item> &bills)
{
    std::vector<Item> matches;
    for (const Item &bill : bills) {
        bool matched = false;
        if (bill.checklist_key) {
            matched = *bill.checklist_key == entry.id;
        } else {
            const QString title = bill.title();
            matched = std::any_of(entry.words.cbegin(), entry.words.cend(),
                                  [&title](const QString &phrase) { return checklistNameMatches(title, phrase); });
        }
        if (matched)
            matches.push_back(bill);
    }
    return matches;
}

QMap<QString, QString> checklistMarks(const std::vector<Item> &settings)
{
    if (settings.empty() || !settings.front().home_checklist)
        return {};
    return *settings.front().home_checklist;
}

ChecklistCard checklistCard(const HomeBillTemplate &entry, const std::vector<Item> &bills,
                            const QMap<QString, QString> &marks)
{
    ChecklistCard card;
    card.bills = matchingBills(entry, bills);
    const bool marked = marks.value(entry.id) == notNeededMark;
    if (marked) {
        card.state = ChecklistState::NotNeeded;
        card.symbol = QStringLiteral("minus.circle");
        card.toggleTitle = QStringLiteral("Include again");
        card.toggleMark = includedMark;
        card.text = QStringLiteral("Marked not needed for this household");
        return card;
    }
    card.state = card.bills.empty() ? ChecklistState::Open : ChecklistState::Covered;
    card.symbol = card.bills.empty() ? QStringLiteral("circle") : QStringLiteral("checkmark");
    card.showsAddBill = card.bills.empty();
    card.toggleTitle = QStringLiteral("Not needed");
    card.toggleMark = notNeededMark;
    card.text = entry.detail;
    return card;
}

Item newChecklistBill(const HomeBillTemplate &entry)
{
    Item bill = newUnsavedRecord(QStringLiteral("bill"), entry.once ? QStringLiteral("once") : QStringLiteral("monthly"));
    bill.checklist_key = entry.id;
    bill.category = QStringLiteral("Household");
    return bill;
}

Item settingsWithMark(const std::optional<Item> &settings, const QString &key, const QString &mark)
{
    Item record;
    if (settings)
        record = *settings;
    else
        record.kind = QStringLiteral("settings");
    QMap<QString, QString> marks = record.home_checklist.value_or(QMap<QString, QString>());
    marks.insert(key, mark);
    record.home_checklist = marks;
    return record;
}
