#pragma once

// A small spinning arc: the progress indicator of the header, the backup tile
// and the planner's loading line. It turns only while shown.

#include <QColor>
#include <QTimer>
#include <QWidget>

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
    int m_angle = 0;
    QTimer m_timer;
};
