#pragma once

// "In your accounts": every current account record with its recorded balance
// (savings pots included), leading to the accounts collection and the
// history of all money in and out. A row opens its record in the editor.

#include "look_kit.h"

class PlannerContext;
class QVBoxLayout;

class AccountsCard : public RoundedPanel
{
    Q_OBJECT

public:
    explicit AccountsCard(PlannerContext &context, QWidget *parent = nullptr);

    void refresh();

private:
    PlannerContext &m_context;
    QVBoxLayout *m_rows;
    QWidget *m_rowsBox;
};

QWidget *accountsCard(PlannerContext &context);
