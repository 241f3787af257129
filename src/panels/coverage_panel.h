#pragma once

// "Keep your bills covered": the bank accounts and savings pots with their
// balances, where hand-entered balances, pot names and what each pot is kept
// for can be changed and pots added or removed, and the money the Bills
// account needs over the next 30 days beyond what the pots cover.
//
// Saves of balances never overlap: one that starts while another runs does
// nothing, and "Done", "Cancel", "Add pot" and the pots' remove buttons wait
// for it, so a removal cannot be undone by a copy saved a moment later. A
// new pot is added once however often its button is pressed.

#include "coverage_balances.h"
#include "coverage_figures.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class PanelFrame;
class StoreApi;

class CoveragePanel : public QWidget
{
    Q_OBJECT

public:
    using Figures = std::function<CoverageFigures()>;

    CoveragePanel(StoreApi &store, Figures figures, std::function<QDate()> today, QWidget *parent = nullptr);
    ~CoveragePanel() override;

    // True when every account passed and every changed record was saved;
    // false at once, changing nothing, while another save runs.
    QCoro::Task<bool> saveBalances(std::optional<qint64> confirm);
    QCoro::Task<> addPot();
    bool saving() const { return m_saving; }

    // The panel in its frame: "Done" saves and closes on success.
    static PanelFrame *framed(StoreApi &store, Figures figures, std::function<QDate()> today);

private:
    QWidget *buildAccountsList();
    void buildSavingsHeading(QWidget *list, QVBoxLayout *listColumn);
    QWidget *buildAddForm(QWidget *list);
    void buildNotes(QVBoxLayout *column);
    void connectControls();
    void connectStore();
    void cancelAdding();
    void refresh();
    void rebuildRows();
    QWidget *accountRow(const Item &account);
    void buildPotFields(QWidget *row, QVBoxLayout *left, const Item &account);
    QWidget *balanceFigure(QWidget *row, const Item &account);
    QWidget *balanceBox(QWidget *row, const Item &account);
    QWidget *removePotButton(QWidget *row, const Item &account);
    void updateStatus();
    void updateEnabled();
    void focusChanged(QWidget *old, QWidget *now);
    QCoro::Task<> finish();
    QCoro::Task<> removePot(Item pot);
    void startSave(std::optional<qint64> confirm);
    void setSaving(bool saving);

    StoreApi &m_store;
    Figures m_figures;
    std::function<QDate()> m_today;
    QPointer<PanelFrame> m_frame;

    BalanceDrafts m_drafts;
    bool m_adding = false;
    bool m_saving = false;
    bool m_addingPot = false;
    bool m_rebuilding = false;
    QString m_issue;
    QString m_saved;

    QVBoxLayout *m_bankRows;
    QVBoxLayout *m_potRows;
    QPushButton *m_showAdd;
    QWidget *m_addForm;
    QLineEdit *m_newName;
    QLineEdit *m_newAmount;
    QComboBox *m_newPurpose;
    QPushButton *m_cancelAdd;
    QPushButton *m_addPot;
    QLabel *m_status;
    QLabel *m_extra;
    QLabel *m_due;
    std::vector<QPushButton *> m_removeButtons;
};
