#pragma once

// The history's listed transactions as a list model: only the positions of
// the listed transactions are kept, and a row's texts are read from the
// Store's snapshot when the view asks for them, so a history of tens of
// thousands of transactions opens and filters without making a row object
// for each.

#include "history_filter.h"

#include <QAbstractListModel>
#include <QHash>

#include <vector>

class StoreApi;

// The match picker's entries: "Unmatched — recorded in history" (0), then
// every bill and income of the snapshot, deleted ones included, in order.
struct MatchChoice {
    qint64 id = 0;
    QString title;
};
std::vector<MatchChoice> matchChoices(const std::optional<Snapshot> &snapshot);

inline const QString unmatchedTitle = QStringLiteral("Unmatched \u2014 recorded in history");

class HistoryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        TransactionIdRole = Qt::UserRole + 1,
        DateRole,        // "dd/MM/yyyy"
        DescriptionRole,
        AmountRole,      // signed pence
        AmountTextRole,
        MatchRole,       // item id, 0 for none
        MatchTitleRole,
    };

    HistoryModel(StoreApi &store, HistoryFilter filter, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const HistoryFilter &filter() const { return m_filter; }
    void setFilter(HistoryFilter filter);
    const HistoryTotals &totals() const { return m_totals; }
    const std::vector<MatchChoice> &choices() const { return m_choices; }

    // Re-reads the Store's snapshot (connected to its change signal).
    void reload();

Q_SIGNALS:
    void totalsChanged();

private:
    const Transaction *transactionAt(int row) const;

    StoreApi &m_store;
    HistoryFilter m_filter;
    std::vector<int> m_listed;
    HistoryTotals m_totals;
    std::vector<MatchChoice> m_choices;
    QHash<qint64, QString> m_titles;
};
