/*
 * Turns a list of panel lines into a tree of Qt widgets. setLines hands the list to addChildren,
 * which calls lineWidget for each entry; lineWidget calls addChildren again for the kinds that
 * hold children, so boxes, week cards and scrolling areas can nest. Lines carry a tone, and
 * toneColour turns it into a colour. Nothing is updated in place: a new list means a new content
 * widget under the view's own column.
 */
#include "panel_lines_view.h"

#include "palette.h"
#include "look_kit.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A scrolling list that asks for its whole content, up to `most` pixels
// high, so the sheet grows to show it where the window has room.
class LinesScroll : public QScrollArea
{
public:
    LinesScroll(int most, QWidget *parent) : QScrollArea(parent), m_most(most) {}

    // QScrollArea limits its own hint however long the content is, so the height comes from the
    // inner widget instead: with a limit of 400, content of 250 asks for 250 and content of 900
    // asks for 400. Before setWidget there is no inner widget and the base hint stands.
    QSize sizeHint() const override
    {
        const QSize hint = QScrollArea::sizeHint();
        return widget() ? QSize(hint.width(), std::min(m_most, widget()->sizeHint().height())) : hint;
    }

private:
    int m_most;
};

QLabel *label(const QString &text, int size, bool bold, Tone tone, QWidget *parent)
{
    return makeLabel(text, uiFont(size, bold ? QFont::DemiBold : QFont::Normal), toneColour(tone), {}, parent);
}

QWidget *lineWidget(const PanelLine &line, QWidget *parent);

// A scrolling column of week cards, with the timeline their markers stand on
// drawn behind them: a thin line through the markers' centres, stopping short
// of the first and last marker's middle.
class WeekColumn : public QWidget
{
public:
    static constexpr int lineInset = 11;
    static constexpr int lineWidth = 2;
    static constexpr int lineEnds = 24;

    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // At 48 pixels or less the two ends would meet or cross, leaving nothing to fill.
        if (height() <= 2 * lineEnds)
            return;
        QPainter painter(this);
        painter.fillRect(QRect(lineInset, lineEnds, lineWidth, height() - 2 * lineEnds), qColor(palette::green, 0.22));
    }
};

void addChildren(QBoxLayout *layout, const std::vector<PanelLine> &lines, QWidget *parent)
{
    for (const PanelLine &line : lines)
        layout->addWidget(lineWidget(line, parent));
}

// A week's number on a filled circle, on the timeline beside its card.
QLabel *marker(const PanelLine &line, QWidget *parent)
{
    auto *m = new QLabel(line.marker, parent);
    m->setFixedSize(24, 24);
    m->setAlignment(Qt::AlignCenter);
    m->setFont(uiFont(12, QFont::Bold));
    const QColor fill = toneColour(line.markerTone);
    setPillLook(m, TextRole::OnBand, fill, 12);
    return m;
}

// Each case leaves its outermost widget in `widget`, which must be set by the end because the
// caller puts it straight into a layout. A new kind therefore needs its own case.
QWidget *lineWidget(const PanelLine &line, QWidget *parent)
{
    QWidget *widget = nullptr;
    switch (line.kind) {
    case PanelLine::Kind::Text: {
        QLabel *text = label(line.text, line.size, line.bold, line.tone, parent);
        text->setWordWrap(true);
        if (line.symbol.isEmpty()) {
            widget = text;
            break;
        }
        widget = new QWidget(parent);
        auto *row = new QHBoxLayout(widget);
        row->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(widget);
        icon->setPixmap(symbolPixmap(line.symbol, line.size, toneColour(line.tone), parent->devicePixelRatioF()));
        // Top alignment keeps the symbol beside the first line when the text wraps.
        row->addWidget(icon, 0, Qt::AlignTop);
        text->setParent(widget);
        row->addWidget(text, 1);
        break;
    }
    case PanelLine::Kind::Row: {
        widget = new QWidget(parent);
        auto *row = new QHBoxLayout(widget);
        row->setContentsMargins(0, 0, 0, 0);
        if (!line.symbol.isEmpty()) {
            auto *icon = new QLabel(widget);
            icon->setPixmap(symbolPixmap(line.symbol, line.size, toneColour(line.tone), parent->devicePixelRatioF()));
            row->addWidget(icon);
        }
        QLabel *text = label(line.text, line.size, line.bold, line.tone, widget);
        text->setObjectName(QStringLiteral("label"));
        row->addWidget(text, 1);
        QLabel *value = label(line.value, line.valueSize ? line.valueSize : line.size, line.valueBold, line.valueTone, widget);
        value->setObjectName(QStringLiteral("value"));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value);
        break;
    }
    case PanelLine::Kind::Divider: {
        widget = filledRule(Qt::Horizontal, qColor(palette::hairline), parent);
        break;
    }
    case PanelLine::Kind::Box:
    case PanelLine::Kind::WeekCard: {
        auto *box = new RoundedPanel(qColor(palette::mint, 0.45), 8, parent);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(line.kind == PanelLine::Kind::Box ? 10 : 7);
        addChildren(column, line.children, box);
        if (line.kind == PanelLine::Kind::Box) {
            widget = box;
            break;
        }
        // A week card is the same box moved into a row with its marker; the stretch of 1 gives the
        // box the width the marker leaves.
        widget = new QWidget(parent);
        auto *row = new QHBoxLayout(widget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        box->setParent(widget);
        row->addWidget(marker(line, widget), 0, Qt::AlignTop);
        row->addWidget(box, 1);
        break;
    }
    case PanelLine::Kind::Scroll: {
        auto *area = new LinesScroll(line.size, parent);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        clearScrollBackground(area);
        const bool weeks = std::any_of(line.children.begin(), line.children.end(),
                                       [](const PanelLine &child) { return child.kind == PanelLine::Kind::WeekCard; });
        auto *inner = weeks ? new WeekColumn : new QWidget;
        if (weeks)
            inner->setObjectName(QStringLiteral("weekTimeline"));
        auto *column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 4, 0);
        column->setSpacing(8);
        addChildren(column, line.children, inner);
        // The column is filled before this call, since a scroll area needs the widget's layout in
        // place to show it. The area owns `inner` from here.
        area->setWidget(inner);
        area->setMaximumHeight(line.size);
        // In a short window it gives way (scrolling) rather than pushing the
        // lines below it onto its last cards.
        constexpr int shortestScroll = 180;
        // The smallest of the three wins: a limit of 400 with content of 900 gives 180, and
        // content of 90 gives 90. The minimum so stays within both the maximum and what the list
        // needs.
        area->setMinimumHeight(std::min({line.size, inner->sizeHint().height(), shortestScroll}));
        widget = area;
        break;
    }
    }
    // The name goes on the outermost widget: for a text with a symbol that is the row holding
    // both, not the label.
    if (!line.name.isEmpty())
        widget->setObjectName(line.name);
    return widget;
}

} // namespace

QColor toneColour(Tone tone)
{
    switch (tone) {
    case Tone::Secondary:
        return textColour(TextRole::Secondary);
    case Tone::Green:
        return qColor(palette::green);
    case Tone::Coral:
        return qColor(palette::coral);
    case Tone::Normal:
        break;
    }
    return qColor(palette::ink);
}

PanelLinesView::PanelLinesView(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
}

void PanelLinesView::setLines(const std::vector<PanelLine> &lines)
{
    // Rebuilt whole: the panels are a dozen lines, redrawn on each publish.
    if (m_content) {
        // deleteLater waits for the event loop, so the old content still exists while the new is
        // built; hidden, it takes no room in the layout.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    addChildren(column, lines, m_content);
    m_column->addWidget(m_content);
}
