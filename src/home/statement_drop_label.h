#pragma once

// The look of every place where statements can be dropped or chosen: the
// header's compact zone and the large zones of the welcome page and the
// manual setup. Display only: the host wraps it, takes the drop and the
// click, and tells it whether an import runs and whether files hover over it.

#include "busy_spinner.h"

#include <QColor>
#include <QString>
#include <QWidget>

// The running import's text wins over the drag-over text.
QString statementDropTitle(bool importing, const QString &activity, bool targeted);

class StatementDropLabel : public QWidget
{
    Q_OBJECT

public:
    static QColor restingFill(); // a soft yellow

    explicit StatementDropLabel(bool compact, QWidget *parent = nullptr);

    void setImporting(bool importing, const QString &activity);
    void setTargeted(bool targeted);
    // The host holds the keyboard focus: the label draws the focus ring.
    void setFocusRing(bool shown);

    QString title() const { return statementDropTitle(m_importing, m_activity, m_targeted); }
    QColor fill() const;
    bool compact() const { return m_compact; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !m_compact; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Room kept free round the capsule for its focus ring.
    int ringRoom() const;
    void paintCompact(QPainter &painter, const QRectF &box);
    void paintFull(QPainter &painter, const QRectF &box);
    void paintIcon(QPainter &painter, const QRectF &area, int side);

    bool m_compact;
    bool m_importing = false;
    QString m_activity;
    bool m_targeted = false;
    bool m_focusRing = false;
    SpinnerClock m_spin;
};
