/*
 * Serves the listed transactions to a view by looking each row up in the Store's current snapshot.
 * A reload, set off by a new snapshot or a new filter, works out the positions, totals, picker
 * entries and match titles together. Between reloads a row leads to a position and the position to
 * a transaction, so both steps are checked on every read.
 */
#include "history_model.h"

#include "dates.h"
#include "item_words.h"
#include "money.h"
#include "store_api.h"

std::vector<MatchChoice> matchChoices(const std::optional<Snapshot> &snapshot)
{
    std::vector<MatchChoice> choices{{0, unmatchedTitle}};
    if (!snapshot)
        return choices;
    for (const Item &item : snapshot->items) {
        if (item.kind == itemKind::bill || item.kind == itemKind::income)
            choices.push_back({item.id.value_or(0), item.title()});
    }
    return choices;
}

HistoryModel::HistoryModel(StoreApi &store, HistoryFilter filter, QObject *parent)
    : QAbstractListModel(parent), m_store(store), m_filter(std::move(filter))
{
    // The signal tells of later snapshots only, so the first fill is done directly.
    connect(&m_store, &StoreApi::snapshotChanged, this, &HistoryModel::reload);
    reload();
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_listed.size());
}

const Transaction *HistoryModel::transactionAt(int row) const
{
    // The positions date from the last reload and the snapshot may already be a newer, shorter
    // one, so the second check is needed as well. An invalid index has row -1 and ends here too.
    // The pointer leads into the snapshot: use it at once and do not keep it.
    const std::optional<Snapshot> &snapshot = m_store.snapshot();
    if (!snapshot || row < 0 || std::size_t(row) >= m_listed.size())
        return nullptr;
    const std::size_t position = std::size_t(m_listed[std::size_t(row)]);
    return position < snapshot->transactions.size() ? &snapshot->transactions[position] : nullptr;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    const Transaction *transaction = transactionAt(index.row());
    if (!transaction)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case DescriptionRole:
        return transaction->description;
    case Qt::AccessibleTextRole:
        return QString(ukDate(transaction->date) + QStringLiteral(", ") + transaction->description + QStringLiteral(", ")
            + currency(transaction->amount) + QStringLiteral(", match: ")
            + data(index, MatchTitleRole).toString());
    case TransactionIdRole:
        return transaction->id;
    case DateRole:
        return ukDate(transaction->date);
    case AmountRole:
        return transaction->amount;
    case AmountTextRole:
        return currency(transaction->amount);
    case MatchRole:
        return transaction->match.value_or(0);
    case MatchTitleRole: {
        if (!transaction->match)
            return unmatchedTitle;
        // A match to a record that is no bill or income still shows a name.
        const auto title = m_titles.constFind(*transaction->match);
        // A match to id 42 that no item carries reads "Record 42".
        return title != m_titles.constEnd() ? *title : QStringLiteral("Record %1").arg(*transaction->match);
    }
    default:
        return {};
    }
}

Qt::ItemFlags HistoryModel::flags(const QModelIndex &index) const
{
    // Without this flag the view's edit() would refuse to open the delegate's picker.
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

void HistoryModel::setFilter(HistoryFilter filter)
{
    m_filter = std::move(filter);
    reload();
}

void HistoryModel::reload()
{
    // Everything derived from the snapshot changes inside the reset, so a view never reads new
    // positions with old titles. The totals signal comes after it, when rowCount() already gives
    // the new number.
    beginResetModel();
    const std::optional<Snapshot> &snapshot = m_store.snapshot();
    m_listed = snapshot ? listedTransactions(snapshot->transactions, m_filter) : std::vector<int>();
    m_totals = snapshot ? historyTotals(snapshot->transactions, m_listed) : HistoryTotals();
    m_choices = matchChoices(snapshot);
    m_titles.clear();
    // Bills and income first, so their names win over any other record's.
    for (const MatchChoice &choice : m_choices) {
        if (choice.id != 0 && !m_titles.contains(choice.id))
            m_titles.insert(choice.id, choice.title);
    }
    if (snapshot) {
        for (const Item &item : snapshot->items) {
            if (item.id && !m_titles.contains(*item.id))
                m_titles.insert(*item.id, item.title());
        }
    }
    endResetModel();
    Q_EMIT totalsChanged();
}
