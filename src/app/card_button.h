#pragma once

// A button drawn as a rounded card that holds a layout of its own: the
// planner's clickable cards and rows. The children only show; a click
// anywhere on the card presses it, and keyboard focus draws a ring inside its
// edge.

#include "look_kit.h"

#include <QAbstractButton>
#include <QColor>

class CardButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CardButton(const QColor &fill, double radius, QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setBorder(const QColor &colour, double width = 1);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Children added after construction must not take the clicks: call this
    // once the card's layout is filled.
    void passClicksThroughChildren();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CardLook m_card;
};
