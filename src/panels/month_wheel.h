#pragma once

// A month picker drawn as a turning carousel of five month names around the
// displayed month. Dragging sideways, clicking a neighbouring month or the
// arrow keys turn it by one month: the names roll in 0.44 s and then the host
// is asked to move the displayed month. Clicking the middle month asks the
// host to open its month chooser.
//
// The host mirrors the displayed month into `setMonth` and must do so as soon
// as it accepts a move, before `moveRequested` returns; the wheel follows it
// whenever no turn is under way.

#include <QDate>
#include <QPointF>
#include <QWidget>

class QVariantAnimation;

class MonthWheel : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{490, 76};

    // The wheel starts on today's month until the host sets the displayed
    // one. `light`: on a light background (green names on a mint plate);
    // `compact`: no plate and larger names.
    explicit MonthWheel(QDate today, bool light = false, bool compact = false, QWidget *parent = nullptr);

    void setMonth(QDate displayedMonth);
    // Draws the whole wheel, plate, names and hit areas alike, at `scale` of
    // its size; the widget takes the scaled size.
    void setDrawScale(double scale);
    void spin(int step);
    // What a click on slot k does: the middle one asks for the chooser, its
    // neighbours turn the wheel. Slots that take no clicks do nothing.
    void activateSlot(int k);

    QDate anchor() const { return m_anchor; }
    double phase() const { return m_phase; }
    bool turning() const { return m_turning; }
    // Where slot k is drawn, for hit tests and tests (empty when it is empty).
    QRectF slotRect(int k) const;

Q_SIGNALS:
    void moveRequested(int months);
    void chooseMonth();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finishTurn(int step);
    // Counts the slots from the displayed month again, at rest.
    void reanchor();
    void clickAt(QPointF point);
    // The wheel's own coordinates, before scaling.
    QRectF designRect() const;

    bool m_light;
    bool m_compact;
    double m_scale = 1.0;
    QDate m_month;  // the displayed month as the host last said
    QDate m_anchor; // the month the slots are counted from
    double m_phase = 0;
    bool m_turning = false;
    QVariantAnimation *m_turn;
    QPointF m_pressAt;
    bool m_pressed = false;
    bool m_dragging = false;
};
