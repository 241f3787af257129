#pragma once

// Lays out panel lines: labels in the palette's colours, rows with a figure at
// the trailing edge, mint boxes, week cards and a bounded scrolling area.
// setLines() replaces everything shown.

#include "panel_lines.h"

#include <QColor>
#include <QWidget>

class QVBoxLayout;

QColor toneColour(Tone tone);

class PanelLinesView : public QWidget
{
    Q_OBJECT

public:
    explicit PanelLinesView(QWidget *parent = nullptr);

    void setLines(const std::vector<PanelLine> &lines);

private:
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
};
