#pragma once

// Draws one history row (date, description, signed amount, and the "Match"
// picker showing the stored match) and, only when the user opens it, puts a
// real picker over that row. Nothing is made for rows that are not on screen.
//
// Choosing an entry does not change the row: it shows the stored match until
// the reloaded records say otherwise.

#include <QStyledItemDelegate>

class HistoryModel;

class HistoryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 86;

    explicit HistoryRowDelegate(HistoryModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // Where the picker sits inside a row.
    static QRect pickerRect(const QRect &row);

    // Rows drawn since the last reset: a measure that only rows on screen are made.
    int paintedRows() const { return m_painted; }
    void resetPaintedRows() { m_painted = 0; }

Q_SIGNALS:
    void matchChosen(qint64 transactionId, qint64 choice);

private:
    HistoryModel &m_model;
    mutable int m_painted = 0;
};
