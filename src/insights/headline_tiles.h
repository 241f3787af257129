#pragma once

// The header's tiles with contents of their own: the Bills-account balance of
// the current month, the balance beside the carry-over into a later month,
// and the planned bills of each week of the displayed month.

#include "band_tile.h"
#include "weekly_outgoings.h"

#include <map>


QWidget *primaryHeadline(PlannerContext &context);
QWidget *selectedPrimaryHeadline(PlannerContext &context);
QWidget *weeklyHeadline(PlannerContext &context);

// The help text of the weeks tile.
QString weeklyHeadlineHelp(QDate displayedMonth);

class CarryHeadline : public BandTile
{
    Q_OBJECT

public:
    explicit CarryHeadline(PlannerContext &context, QWidget *parent = nullptr);

    void refresh();
    QString balanceText() const { return m_balance; }
    QString carryText() const { return m_carry; }
    bool carryShort() const { return m_carryShort; }

protected:
    void paintContent(QPainter &painter, const QRectF &area) override;

private:
    FigureRoll *m_balanceRoll;
    FigureRoll *m_carryRoll;
    QString m_month;
    QString m_balance;
    QString m_carry;
    bool m_carryShort = false;
    QString m_detail;
};

class WeeklyHeadline : public BandTile
{
    Q_OBJECT

public:
    explicit WeeklyHeadline(PlannerContext &context, QWidget *parent = nullptr);

    void refresh();
    const std::vector<WeeklyOutgoing> &weeks() const { return m_weeks; }
    const std::map<int, Pence> &shortfalls() const { return m_shortfalls; }

protected:
    void paintContent(QPainter &painter, const QRectF &area) override;
    qreal contentPadding() const override { return 8; }

private:
    std::vector<WeeklyOutgoing> m_weeks;
    std::map<int, Pence> m_shortfalls;
};
