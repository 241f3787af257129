#pragma once

// One money figure that draws the eye after a statement import changed it:
// when the import's feedback is released (the host mirrors the Store's
// "import feedback pending" flag into `setFeedbackPending`), a figure whose
// text differs from the one it last settled on flips over its horizontal axis
// and glows gold for a moment. Otherwise it is plain text in the widget's font
// and text colour; the text shown is always the current value.

#include <QEasingCurve>
#include <QString>
#include <QWidget>

class QVariantAnimation;

class ImportFigure : public QWidget
{
    Q_OBJECT

public:
    explicit ImportFigure(const QString &value = QString(), QWidget *parent = nullptr);

    void setValue(const QString &value);
    void setFeedbackPending(bool pending);

    QString value() const { return m_value; }
    QString settledText() const { return m_shown; }
    double angle() const { return m_angle; }
    double glow() const { return m_glow; }
    bool rolling() const { return m_rolling; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void rollFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void roll();
    void animate(double from, double to, int ms, QEasingCurve::Type curve, double *target);
    bool current(int generation) const { return generation == m_generation; }

    QString m_value;
    QString m_shown;
    bool m_pending = false;
    bool m_everShown = false;
    double m_angle = 0;
    double m_glow = 0;
    bool m_rolling = false;
    int m_generation = 0; // a new roll or leaving the screen cancels the running one
    QVariantAnimation *m_angleAnimation;
    QVariantAnimation *m_glowAnimation;
};
