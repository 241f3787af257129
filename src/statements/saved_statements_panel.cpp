/*
 * Lists the imported statements as rows rebuilt in full from the store's current snapshot. The
 * constructor lays out the fixed parts once, a heading, a scrolling column and an empty message,
 * then ties the store's change signal to the refresh that fills the column and picks which parts
 * are seen. Buttons act only through the two callbacks given at construction, so the panel itself
 * neither opens files nor places sheets. Rows keep no link to the snapshot: what a button needs
 * later is copied when its row is built.
 */
#include "saved_statements_panel.h"

#include "history_panel.h"
#include "look_kit.h"
#include "panel_frame.h"
#include "saved_statement_rows.h"
#include "shell_look.h"
#include "statement_look.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Shared by the heading and every row's date, so the dates line up under "Date uploaded".
constexpr int dateColumnWidth = 125;

} // namespace

SavedStatementsPanel::SavedStatementsPanel(StoreApi &store, SavedStatementsActions actions, QWidget *parent)
    : QWidget(parent), m_store(store), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("savedStatementsPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(statementText(QStringLiteral("Your imported statements. Duplicate transactions are automatically skipped."),
                           12, QFont::Normal, this, TextRole::Secondary));

    m_heading = new QWidget(this);
    m_heading->setObjectName(QStringLiteral("statementsHeading"));
    auto *heading = new QHBoxLayout(m_heading);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(statementText(QStringLiteral("Statement"), 13, QFont::DemiBold, m_heading, TextRole::Primary));
    heading->addStretch(1);
    QLabel *uploaded = statementText(QStringLiteral("Date uploaded"), 13, QFont::DemiBold, m_heading,
                                     TextRole::Primary);
    uploaded->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    uploaded->setFixedWidth(dateColumnWidth);
    heading->addWidget(uploaded);
    column->addWidget(m_heading);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("statementsScroll"));
    scroll->setMaximumHeight(listMaxHeight);
    m_rows = scrollingColumn(scroll, 18);
    m_scroll = scroll;
    column->addWidget(scroll, 1);

    QLabel *empty = statementText(QStringLiteral("No statements saved yet. Drop PDF or CSV files into the green banner to import "
                                        "automatically."),
                         14, QFont::Normal, this, TextRole::Primary, QStringLiteral("statementsEmpty"));
    empty->setContentsMargins(0, 20, 0, 20);
    m_empty = empty;
    column->addWidget(empty);

    // Only changes signalled after this point reach refresh, so the first fill needs its own call,
    // made once all the widgets it shows or hides exist.
    connect(&m_store, &StoreApi::snapshotChanged, this, &SavedStatementsPanel::refresh);
    refresh();
}

void SavedStatementsPanel::refresh()
{
    // Clearing comes before the early return, so no old rows stay behind when the list becomes
    // empty. It also takes out the stretch added at the end of the last fill, which would
    // otherwise pile up.
    clearColumn(m_rows);
    const std::optional<Snapshot> &snapshot = m_store.snapshot();
    // No snapshot, a snapshot without a statement list and an empty list all count as nothing to
    // show: the heading and list hide together and the message takes their place.
    const bool any = snapshot && snapshot->statements && !snapshot->statements->empty();
    m_heading->setVisible(any);
    m_scroll->setVisible(any);
    m_empty->setVisible(!any);
    if (!any)
        return;

    const QColor green = qColor(palette::green);
    QWidget *list = m_rows->parentWidget();
    for (const SavedStatement &statement : *snapshot->statements) {
        auto *row = new QWidget(list);
        row->setObjectName(QStringLiteral("statementRow"));
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(7);

        auto *top = new QHBoxLayout;
        auto *tick = new QLabel(row);
        tick->setPixmap(symbolPixmap(QStringLiteral("checkmark.circle.fill"), 16, green, devicePixelRatioF()));
        top->addWidget(tick, 0, Qt::AlignTop);
        top->addWidget(statementText(statement.name, 14, QFont::DemiBold, row, TextRole::Primary,
                                     QStringLiteral("statementName")), 1,
                       Qt::AlignTop);
        QLabel *date = statementText(uploadDate(statement.saved_at), 13, QFont::Medium, row, TextRole::Primary,
                                     QStringLiteral("uploadDate"));
        date->setAlignment(Qt::AlignRight | Qt::AlignTop);
        date->setFixedWidth(dateColumnWidth);
        top->addWidget(date, 0, Qt::AlignTop);
        rowLayout->addLayout(top);

        // A statement whose account is not among the snapshot's items still gets its row, under
        // the name "Account".
        rowLayout->addWidget(statementText(statementAccountLine(statementAccountName(snapshot, statement.account),
                                                       statement.transaction_count),
                                  12, QFont::Normal, row, TextRole::Body, QStringLiteral("accountLine")));
        if (const std::optional<QString> span = statementSpanLine(statement))
            rowLayout->addWidget(statementText(*span, 11, QFont::Normal, row, TextRole::Secondary,
                                               QStringLiteral("spanLine")));

        auto *buttons = new QHBoxLayout;
        auto *view = new QPushButton(QStringLiteral("View transactions"), row);
        view->setObjectName(QStringLiteral("viewTransactionsButton"));
        styleQuietButton(view);
        // The statement is captured by value because the loop's reference points into the
        // snapshot, which may be replaced while the button still exists. The callback is tested
        // before the history sheet is built, since calling an empty std::function throws and a
        // sheet with nobody to take it would be left over.
        connect(view, &QPushButton::clicked, this, [this, statement] {
            HistoryPanelOptions options;
            options.statement = statement;
            if (m_actions.presentSheet)
                m_actions.presentSheet(historyPanelSheet(m_store, options));
        });
        buttons->addWidget(view);
        if (canOpenOriginalPdf(statement.original_path)) {
            auto *open = new QPushButton(QStringLiteral("Open original PDF"), row);
            open->setObjectName(QStringLiteral("openPdfButton"));
            styleQuietButton(open);
            // Reading the optional is valid here, because canOpenOriginalPdf answers false when
            // the path is absent.
            const QString path = *statement.original_path;
            connect(open, &QPushButton::clicked, this, [this, path] {
                // Checked again: the file may have gone since the row was drawn.
                // A file URL, never a command line, so no part of the path is
                // ever read as an instruction.
                if (canOpenOriginalPdf(path) && m_actions.openFile)
                    m_actions.openFile(QUrl::fromLocalFile(path));
            });
            buttons->addWidget(open);
        }
        buttons->addStretch(1);
        rowLayout->addLayout(buttons);

        rowLayout->addWidget(ruleLine(qColor(palette::hairline), row));
        m_rows->addWidget(row);
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading out over the
    // area.
    m_rows->addStretch(1);
}

QWidget *savedStatementsSheet(StoreApi &store, SavedStatementsActions actions)
{
    return new PanelFrame(QStringLiteral("Saved statements"), new SavedStatementsPanel(store, std::move(actions)));
}
