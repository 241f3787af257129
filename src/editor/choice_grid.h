#pragma once

// A caption over a grid of buttons that picks one stored word. A tap always
// sets the value, also the one already chosen, and reports it; the value
// shown for each word follows choiceLabel().

#include <QStringList>
#include <QWidget>

#include <vector>

class QPushButton;

class ChoiceGrid : public QWidget
{
    Q_OBJECT

public:
    ChoiceGrid(const QString &title, const QStringList &values, int columns, QWidget *parent = nullptr);

    // Marks the cell whose value equals `value` exactly; none when no cell has it.
    void setSelection(const QString &value);
    const QString &selection() const { return m_selection; }
    QPushButton *cell(int index) const { return m_cells.at(size_t(index)); }

Q_SIGNALS:
    void chosen(const QString &value);

private:
    void restyle();

    QString m_title;
    QStringList m_values;
    QString m_selection;
    std::vector<QPushButton *> m_cells;
};
