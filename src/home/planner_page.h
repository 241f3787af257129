#pragma once

// The home screen's main page: the header, fixed at the top, over a scrolling
// column with the connection line, then either the loading line or the
// month's planner (import banner, household answer, support bar, bill ledger,
// everyday spending, accounts and savings, year history, footer).

#include <QPointer>
#include <QWidget>

class BusySpinner;
class Home;
class HomeHeader;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RoundedPanel;
class YearHistoryCard;

class PlannerPage : public QWidget
{
    Q_OBJECT

public:
    explicit PlannerPage(Home &home, QWidget *parent = nullptr);

    void refresh();

    HomeHeader *header() const { return m_header; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildErrorLine(QVBoxLayout *outer);
    QWidget *buildScroll(QVBoxLayout *outer);
    void buildReconnectingLine(QWidget *content);
    void buildLoadingLine(QWidget *content);
    void buildPlanner(QWidget *content);
    void buildImportBanner();
    void buildEverydayRow();
    void buildAccountCards();
    void buildFooter();
    void connectStore();
    void placeCard(QPointer<QWidget> &slot, QWidget *card, QWidget *before);

    Home &m_home;
    bool m_dirty = true;
    HomeHeader *m_header;
    QVBoxLayout *m_column;
    QWidget *m_reconnecting;
    QWidget *m_errorLine;
    QLabel *m_errorText;
    QWidget *m_loading;
    QWidget *m_planner;
    QVBoxLayout *m_plannerColumn;
    RoundedPanel *m_importBanner;
    QPointer<QWidget> m_householdAnswer;
    QWidget *m_supportBar;
    QPointer<QWidget> m_billCard;
    QString m_billCardMonth;
    QPushButton *m_everyday;
    QLabel *m_everydayCount;
    QLabel *m_everydayTotal;
    YearHistoryCard *m_yearHistory;
};
