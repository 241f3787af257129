#pragma once

// The one progress mark of the planner: an arc turning over a faint ring. It
// appears as a widget of its own (the header, the backup button, the
// planner's loading line) and inside painted controls (the month button, the
// statement drop zone), which keep a SpinnerClock and call paintSpinner.

#include <QColor>
#include <QObject>
#include <QTimer>
#include <QWidget>

class QPainter;

// Draws the mark in `box` at the clock's angle.
void paintSpinner(QPainter &painter, const QRectF &box, const QColor &colour, int angle);

// Turns the mark of one widget: while running it advances the angle and asks
// the widget to repaint.
class SpinnerClock : public QObject
{
    Q_OBJECT

public:
    explicit SpinnerClock(QWidget *owner);

    void setRunning(bool running);
    bool running() const { return m_timer.isActive(); }
    int angle() const { return m_angle; }

private:
    QWidget *m_owner;
    QTimer m_timer;
    int m_angle = 0;
};

class BusySpinner : public QWidget
{
    Q_OBJECT

public:
    BusySpinner(int side, const QColor &colour, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_side;
    QColor m_colour;
    SpinnerClock m_clock;
};
