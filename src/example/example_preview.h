#pragma once

// The example plan preview: a fictional three-month household laid out like
// the planner, with a three-step tour. It holds no Store and saves nothing;
// every way out only closes the sheet. It opens on November.

#include "example_plan.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;
class PlannerBillHeader;

class ExamplePreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 1100;
    static constexpr int sheetHeight = 790;

    explicit ExamplePreview(QWidget *parent = nullptr);


    int month() const { return m_month; }
    const std::optional<QString> &detail() const { return m_detail; }
    const std::optional<QString> &expanded() const { return m_expanded; }
    bool exploredBill() const { return m_exploredBill; }

    void changeMonth(int month);
    void toggleDetail(const QString &key);
    void closeDetail();
    void toggleRow(const QString &billId);
    void exploreMonthStep();
    void openBillStep();

Q_SIGNALS:
    // Each way out of the preview; the host closes the sheet.
    void finished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void finish();
    void scrollTo(QWidget *anchor);
    void placePinnedHeader();

    QWidget *buildBanner();
    QWidget *buildTour();
    QWidget *buildHeadlineCards(const ExampleMonth &month);
    QWidget *buildDetailCard(const ExampleMonth &month);
    QWidget *buildMonthNavigation(const ExampleMonth &month);
    QWidget *buildForecastStory(const ExampleMonth &month);
    QWidget *buildLedgerHeading();
    void addLedger(QVBoxLayout *column, const ExampleMonth &month);
    QWidget *buildBillStory(const ExampleMonth &month, const ExampleBill &bill);
    QWidget *buildIncomeBand(const ExampleMonth &month);
    QWidget *buildWeekly(const ExampleMonth &month);
    QWidget *buildClosing();

    int m_month = 1;
    std::optional<QString> m_detail;
    bool m_exploredMonth = false;
    bool m_exploredBill = false;
    std::optional<QString> m_expanded;

    QScrollArea *m_scroll;
    QPointer<QWidget> m_column;
    QPointer<QWidget> m_monthAnchor;
    QPointer<QWidget> m_billsAnchor;
    QPointer<QWidget> m_ledgerHeader;
    QPointer<QWidget> m_ledgerEnd;
    PlannerBillHeader *m_pinnedHeader;
};

class PlannerContext;
struct PanelRoute;

// The home screen's factory for "example-preview"; nullptr for other ids.
QWidget *examplePanel(PlannerContext &context, const QString &id, const PanelRoute &route);
