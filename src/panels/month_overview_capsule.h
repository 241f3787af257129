#pragma once

// The overview's "Back to bills": white text and icon on a green capsule,
// with a gold ring while it holds the keyboard focus. Painted by hand rather
// than through a style sheet, which would slow the building of every widget
// on the page.

#include <QAbstractButton>

class MonthOverviewCapsule : public QAbstractButton
{
    Q_OBJECT

public:
    MonthOverviewCapsule(const QString &symbol, const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};
