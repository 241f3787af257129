/*
 * Lays out one button for each stored word and keeps one selection, from which restyle works out
 * the look of every cell. A click goes through setSelection and then emits chosen; setSelection
 * called from outside emits nothing. m_cells and m_values must keep the same order and length,
 * because restyle pairs them by index.
 */
#include "choice_grid.h"

#include "editor_look.h"
#include "editor_texts.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChoiceGrid::ChoiceGrid(const QString &title, const QStringList &values, int columns, QWidget *parent)
    : QWidget(parent), m_title(title), m_values(values)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(formText(title, 13, QFont::Medium, TextRole::Primary, this));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(7);
    grid->setVerticalSpacing(7);
    for (int i = 0; i < values.size(); ++i) {
        auto *cell = new QPushButton(QString(choiceLabel(values[i])).replace(u'&', QStringLiteral("&&")), this);
        cell->setObjectName(QStringLiteral("choice%1").arg(i));
        cell->setMinimumHeight(33);
        cell->setCursor(Qt::PointingHandCursor);
        // Reached by Tab; a click leaves the keyboard where it was.
        cell->setFocusPolicy(Qt::TabFocus);
        cell->setAutoDefault(true);
        cell->setAccessibleName(title + QStringLiteral(", ") + values[i]);
        // Captures the stored word, not the label on the button. The selection is set before the
        // signal, so a listener reading selection() finds the new value.
        connect(cell, &QPushButton::clicked, this, [this, value = values[i]] {
            setSelection(value);
            Q_EMIT chosen(value);
        });
        // Fills row by row: with three columns, index 4 lands in row 1, column 1. A columns value
        // of 0 would divide by zero.
        grid->addWidget(cell, i / columns, i % columns);
        m_cells.push_back(cell);
    }
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    restyle();
}

void ChoiceGrid::setSelection(const QString &value)
{
    m_selection = value;
    restyle();
}

void ChoiceGrid::restyle()
{
    for (size_t i = 0; i < m_cells.size(); ++i) {
        QPushButton *cell = m_cells[i];
        const bool selected = m_values[qsizetype(i)] == m_selection;
        cell->setFont(uiFont(13, selected ? QFont::DemiBold : QFont::Normal));
        cell->setIcon(selected ? symbolIcon(QStringLiteral("checkmark"), Qt::white) : QIcon());
        cell->setIconSize(QSize(10, 10));
        // Tells a screen reader what the tick and the bolder font show.
        cell->setAccessibleDescription(selected ? QStringLiteral("Selected") : QStringLiteral("Not selected"));
        cell->setProperty("selected", selected);
        styleChoiceChip(cell, selected);
    }
}
