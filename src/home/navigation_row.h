#pragma once

// The header's last row: the note on estimates, "Cash forecast", the period
// navigator in the middle and "This Month" beside it. The three layers are
// placed by hand, as they may overlap on a narrow header.

#include "keyboard_focus.h"

#include <QWidget>

#include <memory>

class Home;
class PeriodNavigator;
class QLabel;
class QPushButton;

class NavigationRow : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationRow(Home &home, QWidget *parent = nullptr);

    void refresh();
    PeriodNavigator *navigator() const { return m_navigator; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    Home &m_home;
    QLabel *m_note;
    QPushButton *m_forecast;
    PeriodNavigator *m_navigator;
    QPushButton *m_return;
    // Keeps the keyboard on the month buttons while they wait for a move.
    std::unique_ptr<FocusThroughWork> m_keepFocus;
};
