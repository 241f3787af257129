/*
 * Turns the ready-made texts of a BillDetailsLines into labels and buttons stacked in one vertical
 * layout, over a rounded gradient box that paintEvent draws. Everything is built once in the
 * constructor and the lines are not kept, so a changed record needs a new panel. The helpers at
 * the top make the labels, the headed columns and the lines with a symbol. Clicks leave the panel
 * as signals: a document button sends its stored path, the edit button only asks for the editor.
 */
#include "bill_details_panel.h"

#include "look_kit.h"
#include "home_look.h"
#include "ledger_type.h"
#include "pill_button.h"
#include "saved_documents.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QLabel *detailsLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    // Record texts (names, notes, references) are shown as typed, never as
    // markup.
    LabelLook look;
    // Wrapping is the default for the panel's texts; the recorded figures switch it off again
    // after the label is made.
    look.wrap = true;
    return makeLabel(text, font, colour, look, parent);
}

// An empty list still gives a column with its heading, so the columns beside it keep their places.
QWidget *column(const QString &title, const QString &symbol, const QStringList &lines, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    auto *icon = new QLabel(box);
    icon->setPixmap(symbolPixmap(symbol, 16, qColor(palette::ink), box->devicePixelRatioF()));
    heading->addWidget(icon);
    heading->addWidget(detailsLabel(title, LedgerType::title(), qColor(palette::ink), box), 1);
    layout->addLayout(heading);
    for (const QString &line : lines)
        layout->addWidget(detailsLabel(line, uiFont(12), qColor(palette::ink), box));
    // The stretch takes the spare height, so a column with fewer lines than its neighbours keeps
    // them under its heading.
    layout->addStretch(1);
    return box;
}

// Colour and weight are worked out separately from the tone: Warning is coral at normal weight,
// StrongWarning coral and demi-bold, StrongGood green and demi-bold, Strong demi-bold in ink.
QWidget *symbolLine(const DetailsLine &line, QWidget *parent)
{
    const bool warning = line.tone == DetailsLine::Tone::Warning || line.tone == DetailsLine::Tone::StrongWarning;
    // Strong is found by exclusion, so a tone added to the enum comes out demi-bold in ink until
    // it is handled here.
    const bool strong = line.tone != DetailsLine::Tone::Plain && line.tone != DetailsLine::Tone::Warning;
    QColor colour = qColor(palette::ink);
    if (warning)
        colour = qColor(palette::coral);
    else if (line.tone == DetailsLine::Tone::StrongGood)
        colour = qColor(palette::green);
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Without a symbol no icon label is added, and the text starts at the left edge.
    if (!line.symbol.isEmpty()) {
        auto *icon = new QLabel(row);
        icon->setPixmap(symbolPixmap(line.symbol, 14, colour, row->devicePixelRatioF()));
        layout->addWidget(icon);
    }
    layout->addWidget(detailsLabel(line.text, uiFont(12, strong ? QFont::DemiBold : QFont::Normal), colour, row), 1);
    return row;
}

} // namespace

BillDetailsPanel::BillDetailsPanel(const BillDetailsLines &lines, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("billDetails"));
    const QColor ink = qColor(palette::ink);
    auto *outer = new QVBoxLayout(this);
    // The painted box starts about 5 pixels inside the top and bottom edges; the added 5 keeps 12
    // clear within the box on all four sides.
    outer->setContentsMargins(12, 12 + 5, 12, 12 + 5);
    outer->setSpacing(9);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(24);
    // The equal stretch factors share the width evenly, whatever the length of the texts.
    columns->addWidget(column(QStringLiteral("Supplier"), QStringLiteral("building.2"), lines.supplier, this), 1);
    columns->addWidget(column(QStringLiteral("Payment plan"), QStringLiteral("calendar"), lines.plan, this), 1);
    columns->addWidget(column(QStringLiteral("Progress"), QStringLiteral("chart.bar.fill"), lines.progress, this), 1);
    outer->addLayout(columns);

    auto *recorded = new QHBoxLayout;
    recorded->setSpacing(20);
    for (const QString &text : lines.recorded) {
        // Short figures side by side: a wrapping label would be squeezed
        // onto two lines by the stretch beside it.
        QLabel *figure = detailsLabel(text, LedgerType::caption(), ink, this);
        figure->setWordWrap(false);
        figure->setObjectName(QStringLiteral("recordedFigure"));
        recorded->addWidget(figure);
    }
    recorded->addStretch(1);
    outer->addLayout(recorded);

    QLabel *source = detailsLabel(lines.paymentSource, LedgerType::heading(), ink, this);
    source->setObjectName(QStringLiteral("paymentSourceLine"));
    outer->addWidget(source);
    if (lines.activity) {
        QLabel *activity = detailsLabel(*lines.activity, uiFont(12), ink, this);
        activity->setObjectName(QStringLiteral("statementActivity"));
        outer->addWidget(activity);
    }
    if (lines.refundWarning) {
        QLabel *refund = detailsLabel(*lines.refundWarning, uiFont(12, QFont::DemiBold), qColor(palette::coral), this);
        refund->setObjectName(QStringLiteral("refundWarning"));
        outer->addWidget(refund);
    }
    if (lines.change)
        outer->addWidget(symbolLine(*lines.change, this));
    // The evidence line is built for every panel, unlike the optional lines before it.
    QWidget *evidence = symbolLine(lines.evidence, this);
    evidence->setObjectName(QStringLiteral("evidenceLine"));
    outer->addWidget(evidence);
    for (const QString &date : lines.dates)
        outer->addWidget(detailsLabel(date, uiFont(12), ink, this));

    if (!lines.documents.isEmpty()) {
        auto *documents = new QHBoxLayout;
        documents->setSpacing(8);
        for (const QString &path : lines.documents) {
            auto *button = new PillButton(savedDocumentName(path), QStringLiteral("paperclip"), this);
            button->setObjectName(QStringLiteral("documentButton"));
            // A long name is cut to the planner's width, never widening it.
            button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            // The path is captured by value, because the list belongs to the caller and need not
            // exist any more when the button is clicked.
            connect(button, &PillButton::clicked, this, [this, path] { Q_EMIT documentRequested(path); });
            documents->addWidget(button);
        }
        documents->addStretch(1);
        outer->addLayout(documents);
    }
    if (lines.notes)
        outer->addWidget(detailsLabel(*lines.notes, uiFont(12), ink, this));

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    for (const QString &alert : lines.alerts)
        bottom->addWidget(detailsLabel(alert, uiFont(12), textColour(TextRole::Error), this), 1);
    // Alerts carry the stretch of this row themselves. Without one, this stretch takes the spare
    // width and keeps the edit button at the right.
    if (lines.alerts.isEmpty())
        bottom->addStretch(1);
    auto *edit = new PillButton(QStringLiteral("Edit bill & supplier details"), QString(), this);
    edit->setObjectName(QStringLiteral("editBillButton"));
    connect(edit, &PillButton::clicked, this, &BillDetailsPanel::editRequested);
    bottom->addWidget(edit);
    outer->addLayout(bottom);
}

void BillDetailsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixels put the 1 wide outline on pixel centres, so it is drawn sharp; the 5 above
    // and below stay unpainted and separate the box from its neighbours.
    const QRectF box = QRectF(rect()).adjusted(0.5, 5.5, -0.5, -5.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, qColor(palette::ink, 0.055));
    fill.setColorAt(1, qColor(palette::mint, 0.45));
    painter.setBrush(fill);
    painter.setPen(QPen(dividerColour(), 1));
    painter.drawRoundedRect(box, 9, 9);
}
