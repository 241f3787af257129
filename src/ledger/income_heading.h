#pragma once

// The heading of the income section: a tray symbol, the section's title
// and the number of sources, on mint.

#include <QWidget>

class IncomeHeading : public QWidget
{
    Q_OBJECT

public:
    IncomeHeading(const QString &title, int count, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    int m_count;
};
