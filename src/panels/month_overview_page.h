#pragma once

// The month overview shown in place of the planner page: a read-only board of
// the displayed month (coverage, position, recorded money, coming payments,
// the year so far, the records held and what is worth checking). It follows
// the Store itself: every published snapshot, plan or month redraws it.

#include "month_overview_figures.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>

class PlannerContext;
class QVBoxLayout;
class StoreApi;

class MonthOverviewPage : public QWidget
{
    Q_OBJECT

public:
    // `deviceToday` stands in for the engine's today before the first snapshot.
    MonthOverviewPage(StoreApi &store, std::function<QDate()> deviceToday, QWidget *parent = nullptr);

    // The figures on screen (after the last render).
    const OverviewFigures &figures() const { return m_figures; }
    QString monthKeyShown() const { return m_monthKey; }

public Q_SLOTS:
    void refresh();

Q_SIGNALS:
    void closeRequested();
    void chooseMonthRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildHeader(QWidget *content);
    void buildFooter(QWidget *content);
    void rebuild();
    QWidget *buildCards();
    QWidget *buildCoverageCard(QWidget *holder) const;
    QWidget *buildPositionCard(QWidget *holder) const;
    QWidget *buildRecordedCard(QWidget *holder) const;
    QWidget *buildUpcomingCard(QWidget *holder) const;
    QWidget *buildYearCard(QWidget *holder) const;
    QWidget *buildRecordsCard(QWidget *holder) const;
    QWidget *buildAttentionCard(QWidget *holder) const;

    StoreApi &m_store;
    std::function<QDate()> m_deviceToday;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_cards;
    OverviewFigures m_figures;
    QString m_monthKey;
    bool m_dirty = true;
};

// The home screen's overview factory: leaving goes back to the planner on the
// same month, and the month wheel's centre opens the month chooser.
QWidget *monthOverview(PlannerContext &context, QDate month);
