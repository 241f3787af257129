#pragma once

// The transaction history: the saved transactions, newest first, narrowed by
// category, account, and (fixed when it opens) a statement file or a month,
// with the count and money in and out of what it lists. Each row's "Match"
// picker puts the transaction against a bill or income, or takes it off.

#include "history_filter.h"
#include "records.h"

#include <QWidget>

#include <optional>

class HistoryModel;
class HistoryRowDelegate;
class QButtonGroup;
class QComboBox;
class QLabel;
class QListView;
class QVBoxLayout;
class StoreApi;

struct HistoryPanelOptions {
    std::optional<SavedStatement> statement;
    QString initialCategory = historyCategory::all;
    std::optional<QString> monthFilter;
};

class HistoryPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listMaxHeight = 550;

    HistoryPanel(StoreApi &store, HistoryPanelOptions options, QWidget *parent = nullptr);

    QString title() const { return historyTitle(m_category); }
    QString category() const { return m_category; }
    void setCategory(const QString &category);
    qint64 accountFilter() const { return m_account; }
    void setAccountFilter(qint64 account);
    QString issue() const { return m_issue; }

    HistoryModel &model() const { return *m_model; }
    HistoryRowDelegate &delegate() const { return *m_delegate; }
    QListView &list() const { return *m_list; }

Q_SIGNALS:
    void titleChanged(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildSegments(QVBoxLayout *column);
    void buildAccountRow(QVBoxLayout *column);
    void buildList(QVBoxLayout *column);
    void updateListHeight();
    void applyFilter();
    void fillAccounts();
    void updateSummary();
    void showIssue(QObject *origin, const QString &message);

    void rememberCurrentRow();
    void restoreCurrentRow();

    StoreApi &m_store;
    HistoryPanelOptions m_options;
    QString m_category;
    qint64 m_account = 0;
    QString m_issue;

    QButtonGroup *m_segments;
    QLabel *m_everydayNote;
    QComboBox *m_accounts;
    QLabel *m_summary;
    HistoryModel *m_model;
    HistoryRowDelegate *m_delegate;
    QListView *m_list;
    QLabel *m_empty;
    QLabel *m_issueLine;
    // The list's cursor while the rows reload.
    int m_currentRow = -1;
    qint64 m_currentTransaction = 0;
};

// The history in the common panel frame; its title follows the category.
QWidget *historyPanelSheet(StoreApi &store, HistoryPanelOptions options);
