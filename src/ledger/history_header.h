#pragma once

// The column headings of the history and comparison view: supplier, last
// month's payments, the displayed month's three figures, the year so far,
// next month's plan, everything recorded and the overall amount left.

#include <QDate>
#include <QFont>
#include <QStringList>
#include <QWidget>

// The seven heading titles and second lines for a displayed month, left to
// right, in the current locale ("December" over "Paid" for January 2026).
struct HistoryHeading {
    QString title;
    QString caption;
};
std::vector<HistoryHeading> historyHeadings(QDate displayedMonth);

// A heading's lines in a cell `width` wide: as written when each line fits,
// else a line too wide is broken at the space that leaves its longer half
// shortest. A single word that does not fit stays whole.
QStringList headingLines(const QString &text, const QFont &font, double width);

// "Drag to arrange" only under the user's own order.
QString orderCaption(const QString &sortMode);

class HistoryHeader : public QWidget
{
    Q_OBJECT

public:
    HistoryHeader(QDate displayedMonth, const QString &sortMode, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<HistoryHeading> m_headings;
    QString m_orderCaption;
};
