#pragma once

// The month's ledger card of the planner page: the filter, new-record and
// order controls, the column headings, the bills by category and the income,
// each with totals, the cash recorded in the month and a footnote.
//
// The card follows the Store itself: a save or an import in the same month
// publishes a new plan and snapshot, and the card redraws from them. Its
// choices (filter, column set, order, the open row, a drag under way) live
// in the ledger's state, shared by every card, so a card for another month
// shows the same choices.

#include "bill_row.h"
#include "ledger_insights.h"
#include "records.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FigureRolls;
class LedgerState;
class PlannerContext;
class PillButton;
class QComboBox;
class QLabel;
class QVBoxLayout;

struct LedgerCardOptions {
    // Today's date; the context's when empty.
    std::function<QDate()> today;
    // The insights the rows and the filter read; ledgerInsights when empty.
    std::function<LedgerInsights(const PlannerContext &, QDate today)> insights;
    // Opens a kept document by its stored path; nothing when empty.
    std::function<void(const QString &storedPath)> openDocument;
};

class LedgerCard : public QWidget
{
    Q_OBJECT

public:
    LedgerCard(PlannerContext &context, std::shared_ptr<LedgerState> ledger, MonthPlan plan,
               LedgerCardOptions options = {}, QWidget *parent = nullptr);
    ~LedgerCard() override;

    const MonthPlan &plan() const { return m_plan; }
    // The rolls of the money figures on show, by BillRow's and
    // LedgerTotalRow's keys.
    const FigureRolls &figureRolls() const { return *m_rolls; }

    // Builds the card again from the Store and the ledger's state.
    void render();

    // Drag and drop. A drag of a bill row carries its payload and marks the
    // bill as dragged; an income row carries the empty text.
    QString beginDrag(qint64 rowId);
    // A drag that ended without a move leaves nothing behind: no bill marked
    // as dragged, no highlighted category and no empty categories.
    void endDrag();
    // A drop of `text` into `category`, before the bill `before` when given.
    // False when the text carries no bill; the move itself may still refuse.
    bool acceptBillMove(const QString &text, const QString &category, std::optional<qint64> before);
    // Moves the dragged bill; false when there is none, it is not a bill or
    // it was dropped on itself.
    bool moveDraggedBill(const QString &category, std::optional<qint64> before);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void scheduleRender();
    void storeChanged();
    void buildControls(QVBoxLayout *layout);
    QWidget *buildSections(const LedgerInsights &insights);
    void addSection(QVBoxLayout *layout, const QString &title, const QString &kind, const LedgerInsights &insights,
                    QWidget *parent);
    BillRowModel rowModel(const PlanRow &row, bool bill, const QString &category,
                          const std::vector<PlanRow> &nextRows, const LedgerInsights &insights) const;
    void toggleRow(qint64 id);
    void startDrag(qint64 id);
    void setDropCategory(const QString &category, bool targeted);
    void updateControls(const LedgerInsights &insights);
    void updateHeader();
    const Snapshot *snapshot() const;

    PlannerContext &m_context;
    std::shared_ptr<LedgerState> m_ledger;
    MonthPlan m_plan;
    LedgerCardOptions m_options;
    bool m_dirty = true;
    bool m_renderQueued = false;
    bool m_dragging = false;
    // Outlives the rows, which every render builds again, so a figure an
    // import changed still rolls once its feedback is released.
    FigureRolls *m_rolls;

    QVBoxLayout *m_layout = nullptr;
    std::vector<PillButton *> m_filterButtons;
    QComboBox *m_viewPicker = nullptr;
    QComboBox *m_orderPicker = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_sections = nullptr;
    QList<QPointer<QWidget>> m_retired;
    QLabel *m_cashIn = nullptr;
    QLabel *m_cashOut = nullptr;
    QLabel *m_cashNet = nullptr;
};

// The planner page's factory for the bill card. Every card it makes shares
// `ledger`, which the factory holds for as long as the home screen keeps it.
std::function<QWidget *(PlannerContext &, const MonthPlan &)> ledgerBillCards(std::shared_ptr<LedgerState> ledger);
