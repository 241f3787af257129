#pragma once

// The decorative picture behind the welcome page: a mock planner for an
// invented household, drawn large, tilted and faded. Fixed texts only; it
// takes no input and is hidden from assistive technology.

#include <QImage>
#include <QWidget>

// The mock planner's width for a space `width` wide: never below 1250.
double backdropPlannerWidth(double width);

class WelcomeBackdrop : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomeBackdrop(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_planner; // the mock, drawn once per planner width
    int m_plannerWidth = 0;
};
