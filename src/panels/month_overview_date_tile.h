#pragma once

// A payment date on a small mint plate with rounded corners, painted by hand
// rather than through a style sheet, which would slow the whole page.

#include <QLabel>

class MonthOverviewDateTile : public QLabel
{
    Q_OBJECT

public:
    explicit MonthOverviewDateTile(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
