#pragma once

// "In your accounts": every current account record with its recorded balance
// (savings pots included), leading to the accounts collection and the
// history of all money in and out. A row opens its record in the editor.

#include "look_kit.h"

class Home;
class QVBoxLayout;

class AccountsCard : public RoundedPanel
{
    Q_OBJECT

public:
    explicit AccountsCard(Home &home, QWidget *parent = nullptr);

    void refresh();

private:
    Home &m_home;
    QVBoxLayout *m_rows;
    QWidget *m_rowsBox;
};

QWidget *accountsCard(Home &home);
