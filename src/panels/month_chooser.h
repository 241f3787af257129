#pragma once

// The month chooser: a year with its twelve months. Choosing a month makes it
// the displayed month at once, reloads the records and closes the sheet; a
// failed reload goes to the Store's error line and the sheet stays open.
// Stepping between years changes nothing else.

#include <QDate>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <vector>

class QLabel;
class QPushButton;
class StoreApi;

// The application shows no month before January of this year.
inline constexpr int earliestYear = 2000;

// The twelve full month names, January first, from the default locale.
std::vector<QString> monthNames();
bool canStepBack(int year);
// The first day of a month of a year.
QDate chosenMonth(int year, int month);

class MonthChooser : public QWidget
{
    Q_OBJECT

public:
    // Opens on the year of the Store's month; on today's year while the
    // Store has no month yet.
    MonthChooser(StoreApi &store, QDate today, QWidget *parent = nullptr);

    int year() const { return m_year; }
    void setYear(int year);
    void choose(int month);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> reload();

    StoreApi &m_store;
    int m_year;
    bool m_opened = false;
    QPushButton *m_previous;
    QPushButton *m_next;
    QLabel *m_yearLabel;
};
