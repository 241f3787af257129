/*
 * Filters the snapshot's records into the rows and texts the collections panel shows, and prepares
 * the records it saves or opens. Rows hold copies of their records, so they stay usable after the
 * list they came from is gone. bufferFieldText and bufferRecord both start from settingsRecord, so
 * the amount shown and the record changed are the same one.
 */
#include "collection_lists.h"

#include "dates.h"
#include "item_words.h"
#include "money.h"

#include <QStringList>

namespace {

// The kinds deletedRows offers; a deleted record of a kind missing here does not appear in that
// list.
const QStringList &restorableKinds()
{
    static const QStringList kinds{QStringLiteral("bill"), QStringLiteral("income"), QStringLiteral("account"),
                                   QStringLiteral("goal"), QStringLiteral("allocation")};
    return kinds;
}

// Keeps the order of items. withBalance picks the figure shown: the balance for accounts, the
// amount for allocations.
std::vector<CollectionRow> currentOfKind(const std::vector<Item> &items, const QString &kind, bool withBalance)
{
    std::vector<CollectionRow> rows;
    for (const Item &item : items) {
        if (item.kind != kind || !item.current())
            continue;
        rows.push_back({item, item.title(), currency(withBalance ? item.balance : item.amount)});
    }
    return rows;
}

} // namespace

QString collectionTitle(const QString &kind)
{
    if (kind == u"accounts")
        return QStringLiteral("Your accounts");
    if (kind == u"reserves")
        return QStringLiteral("Keep some money back");
    return QStringLiteral("Settings & backups");
}

CollectionFace collectionFace(const QString &kind)
{
    if (kind == u"tools")
        return CollectionFace::Settings;
    if (kind == u"accounts")
        return CollectionFace::Accounts;
    return CollectionFace::Reserves;
}

std::vector<CollectionRow> accountRows(const std::vector<Item> &items)
{
    return currentOfKind(items, QStringLiteral("account"), true);
}

std::vector<CollectionRow> allocationRows(const std::vector<Item> &items)
{
    return currentOfKind(items, QStringLiteral("allocation"), false);
}

std::vector<CollectionRow> deletedRows(const std::vector<Item> &items)
{
    std::vector<CollectionRow> rows;
    for (const Item &item : items) {
        if (!item.current() && restorableKinds().contains(item.kind))
            rows.push_back({item, item.title(), QString()});
    }
    return rows;
}

std::optional<Item> settingsRecord(const std::vector<Item> &items)
{
    for (const Item &item : items) {
        if (item.kind == itemKind::settings && item.current())
            return item;
    }
    return std::nullopt;
}

QString bufferFieldText(const std::vector<Item> &items)
{
    const std::optional<Item> settings = settingsRecord(items);
    // A missing settings record and one without a buffer are treated alike: both leave the field
    // empty.
    return editMoney(settings ? settings->buffer : std::nullopt);
}

std::variant<Item, AppError> bufferRecord(const std::vector<Item> &items, const QString &typed)
{
    Item record;
    if (std::optional<Item> settings = settingsRecord(items))
        record = std::move(*settings);
    else
        record.kind = QStringLiteral("settings");
    try {
        record.buffer = parseMoney(typed);
    } catch (const AppError &error) {
        // The exception becomes a value here, so saveBuffer can show the message and stop before
        // anything is sent.
        return error;
    }
    return record;
}

Item newAllocationRecord()
{
    Item record;
    record.kind = QStringLiteral("allocation");
    record.name = QString();
    record.active = true;
    return record;
}
