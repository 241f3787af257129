#pragma once

// A container drawn as a rounded rectangle: a fill and an optional one-pixel
// border inside its edge. The home screen's cards, banners and strips stand on
// it.

#include <QColor>
#include <QWidget>

#include <optional>

class RoundedPanel : public QWidget
{
    Q_OBJECT

public:
    RoundedPanel(const QColor &fill, double radius, QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setBorder(const QColor &colour, double width = 1);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    std::optional<QColor> m_border;
    double m_borderWidth = 1;
    double m_radius;
};
