#pragma once

// The overview's coverage ring: a faint full track, the covered share drawn
// clockwise from the top, and the percentage with "covered" in the middle.

#include <QString>
#include <QWidget>

class MonthOverviewRing : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 105;
    static constexpr int lineWidth = 12;

    explicit MonthOverviewRing(QWidget *parent = nullptr);

    // `coverage` as computed; a share below nothing draws no arc.
    void setFigures(double coverage, const QString &percent);
    double drawnFraction() const;
    QString percent() const { return m_percent; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_coverage = 0;
    QString m_percent;
};
