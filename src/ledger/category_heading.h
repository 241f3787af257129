#pragma once

// The heading of one category of bills: symbol, name and the number of
// bills. A dragged bill dropped on it moves into the category; the heading
// under a drag is drawn stronger.

#include <QWidget>

class CategoryHeading : public QWidget
{
    Q_OBJECT

public:
    CategoryHeading(const QString &category, const QString &symbol, int count, bool targeted,
                    QWidget *parent = nullptr);

    QString category() const { return m_category; }
    bool targeted() const { return m_targeted; }
    void setTargeted(bool targeted);

    QSize sizeHint() const override;

Q_SIGNALS:
    // A drag entered (true) or left (false).
    void targetChanged(const QString &category, bool targeted);
    void dropped(const QString &text, const QString &category);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString m_category;
    QString m_symbol;
    int m_count;
    bool m_targeted;
};
