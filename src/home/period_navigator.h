#pragma once

// The header's month control: previous month, the shown month (which opens a
// month-and-year chooser) and next month. It keeps no month of its own: the
// host mirrors the displayed month, the plan's month and whether a month
// change is loading into it, and carries out the moves it asks for.

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>

class NavigatorButton;
class QComboBox;

class PeriodNavigator : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{306, 40};

    // It shows the present month until the host sets the displayed one.
    // `onGreen`: the navigator stands on the dark green header band.
    explicit PeriodNavigator(QDate presentMonth, bool onGreen = false, QWidget *parent = nullptr);

    void setDisplayedMonth(QDate month);                    // the first of the displayed month
    void setPlanMonth(const std::optional<QString> &month); // the month key of the plan on screen
    void setChangingMonth(bool changing);
    // The present month, for "This month".
    void setPresentMonth(QDate month);

    QDate shown() const;
    QWidget *chooser() const { return m_chooser; }

Q_SIGNALS:
    // The host moves the displayed month by this many months (0 reloads it).
    void moveRequested(int months);

private:
    void refresh();
    void openChooser();
    void fillMonthGrid(int year);
    void choose(QDate month);

    bool m_onGreen;
    QDate m_displayed;
    std::optional<QString> m_planMonth;
    bool m_changing = false;
    QDate m_present;
    NavigatorButton *m_previous;
    NavigatorButton *m_month;
    NavigatorButton *m_next;
    QPointer<QWidget> m_chooser;
};
