#pragma once

// "Put a little aside": the savings goals with their progress, a button for a
// new goal, and the way to the money kept back.

#include "look_kit.h"

class PlannerContext;
class QVBoxLayout;

class SavingsCard : public RoundedPanel
{
    Q_OBJECT

public:
    explicit SavingsCard(PlannerContext &context, QWidget *parent = nullptr);

    void refresh();

private:
    PlannerContext &m_context;
    QVBoxLayout *m_rows;
    QWidget *m_rowsBox;
};

// A thin bar filled to a fraction in [0, 1].
class ProgressLine : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressLine(double fraction, QWidget *parent = nullptr);
    double fraction() const { return m_fraction; }
    QSize sizeHint() const override { return {120, 6}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction;
};

QWidget *savingsCard(PlannerContext &context);
