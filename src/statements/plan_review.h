#pragma once

// The sheet that turns the regular bills and income found in imported
// statements into the household's plan: every found payment with a tick box,
// the bills account's balance (found, or typed here), and "Create my plan",
// which asks the Store to build the plan from the ticked ones.
//
// Once the Store has built the plan, the plan exists: the review is
// finished then even if the reload after it fails (that message goes to the
// Store's error line), so a second press can never build the plan twice.

#include "records.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class BusySpinner;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class StoreApi;

class PlanReview : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize sheetSize{730, 620};

    // `markSetupComplete` stores that first-run setup is over; `todayIso` is
    // the device's date, sent with a typed balance.
    PlanReview(StoreApi &store, std::function<void()> markSetupComplete, std::function<QString()> todayIso,
               QWidget *parent = nullptr);

    bool saving() const { return m_saving; }
    QStringList selectedIds() const;
    QString errorText() const { return m_errorText; }

    QCoro::Task<> createPlan();

private:
    void buildBalanceFound(QVBoxLayout *column);
    void buildBalanceEntry(QVBoxLayout *column);
    void buildBar(QVBoxLayout *column);
    void rebuildRows();
    void rebuildBalance();
    void setSaving(bool saving);
    void showError(const QString &message);
    void later();

    StoreApi &m_store;
    std::function<void()> m_markSetupComplete;
    std::function<QString()> m_todayIso;
    QSet<QString> m_selected;
    bool m_saving = false;
    QString m_errorText;

    QVBoxLayout *m_rows;
    QWidget *m_balanceFound;
    QWidget *m_balanceEntry;
    QLabel *m_balanceFoundLine;
    QLineEdit *m_balance;
    QLabel *m_error;
    QPushButton *m_later;
    QPushButton *m_create;
    BusySpinner *m_spinner;
};

// The home screen's factory for the review sheet.
class PlannerContext;
QWidget *planReviewSheet(PlannerContext &context);
