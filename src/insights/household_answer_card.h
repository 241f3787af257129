#pragma once

// "Your household bill plan": the engine's summary of the displayed month,
// following each new plan.

#include "look_kit.h"

class PlannerContext;
class QLabel;

class HouseholdAnswerCard : public RoundedPanel
{
    Q_OBJECT

public:
    explicit HouseholdAnswerCard(PlannerContext &context, QWidget *parent = nullptr);

    void refresh();

private:
    PlannerContext &m_context;
    QLabel *m_title;
    QLabel *m_left;
    QLabel *m_breakdown;
    QLabel *m_right;
    QLabel *m_date;
    QLabel *m_request;
    QLabel *m_account;
    QWidget *m_estimate;
    QWidget *m_setup;
};

QWidget *householdAnswerCard(PlannerContext &context);
