/*
 * Shows the savings goals as clickable rows with progress bars, between a fixed header and two
 * fixed buttons. The constructor builds the fixed parts once and connects the store's
 * snapshotChanged to refresh, which throws away the goal rows and makes new ones from the store.
 * The rows sit in a box of their own, so clearing them leaves the rest alone. Clicks go to the
 * planner context, which is asked to open the editor or the reserves panel.
 */
#include "savings_card.h"

#include "look_kit.h"
#include "card_row_button.h"
#include "keyboard_focus.h"
#include "planner_context.h"
#include "home_look.h"
#include "money.h"
#include "palette.h"
#include "planner_cards.h"
#include "shell_look.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// Clamped here so that painting can multiply by it directly: 1.3 draws a full bar and a negative
// fraction an empty one.
ProgressLine::ProgressLine(double fraction, QWidget *parent) : QWidget(parent), m_fraction(std::clamp(fraction, 0.0, 1.0))
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    painter.setBrush(qColor(palette::green, 0.12));
    painter.drawRoundedRect(track, 3, 3);
    if (m_fraction > 0) {
        painter.setBrush(qColor(palette::green));
        // On a track 200 pixels wide a fraction of 0.25 fills 50. The radius of 3 is half the
        // fixed height of 6, which rounds the ends fully.
        painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * m_fraction, track.height()), 3, 3);
    }
}

SavingsCard::SavingsCard(PlannerContext &context, QWidget *parent) : RoundedPanel(qColor(palette::mint), 18, parent), m_context(context)
{
    setObjectName(QStringLiteral("savingsCard"));
    const QColor ink = qColor(palette::ink);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(21, 21, 21, 21);
    column->setSpacing(13);

    auto *header = new QHBoxLayout;
    header->addWidget(homeLabel(QStringLiteral("Put a little aside"), uiFont(16, QFont::Medium), TextRole::Body, false,
                                this));
    header->addStretch(1);
    auto *leaf = new QLabel(this);
    leaf->setPixmap(symbolPixmap(QStringLiteral("leaf.fill"), 14, qColor(palette::gold), devicePixelRatioF()));
    header->addWidget(leaf);
    column->addLayout(header);

    m_rowsBox = new QWidget(this);
    m_rows = new QVBoxLayout(m_rowsBox);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(13);
    column->addWidget(m_rowsBox);

    QPushButton *add = plainButton(QStringLiteral("Add a savings goal"), QStringLiteral("plus"), uiFont(12), Surface::Light, this);
    add->setObjectName(QStringLiteral("addGoalButton"));
    addFocusRing(add);
    column->addWidget(add, 0, Qt::AlignLeft);
    column->addWidget(ruleLine(qColor(palette::hairline), this));
    QPushButton *reserves = cardRowButton(QStringLiteral("Keep some money back"), this);
    reserves->setObjectName(QStringLiteral("reservesButton"));
    auto *reservesRow = new QHBoxLayout(reserves);
    reservesRow->setContentsMargins(0, 0, 0, 0);
    reservesRow->addWidget(homeLabel(QStringLiteral("Keep some money back"), uiFont(12), TextRole::Body, false,
                                     reserves));
    reservesRow->addStretch(1);
    auto *chevron = new QLabel(reserves);
    chevron->setPixmap(symbolPixmap(QStringLiteral("chevron.right"), 12, ink, devicePixelRatioF()));
    reservesRow->addWidget(chevron);
    finishRowButton(reserves);
    column->addWidget(reserves);

    connect(add, &QPushButton::clicked, &context, [&context] { context.openEditor(EditTarget{newSavingsGoal()}); });
    connect(reserves, &QPushButton::clicked, &context, [&context] { context.openPanel(QStringLiteral("reserves")); });
    connect(&context.store(), &StoreApi::snapshotChanged, this, &SavingsCard::refresh);
    // The signal only brings later changes, so the first rows are made here, once m_rows exists.
    refresh();
}

void SavingsCard::refresh()
{
    // Focus is parked before the old rows are cleared and returned after the new ones are shown;
    // this order lets it survive the rebuild.
    const FocusMemo focus = parkFocus(m_rowsBox);
    clearRows(m_rows);
    PlannerContext &context = m_context;
    for (const Item &goal : context.store().items(QStringLiteral("goal"))) {
        QPushButton *row = cardRowButton(goal.title() + QStringLiteral(", ") + currency(goal.paid)
                                             + QStringLiteral(" of ") + currency(goal.target),
                                         m_rowsBox);
        row->setObjectName(QStringLiteral("goalRow"));
        // Built from the goal's id, the key stays the same on the rebuilt row when the title or
        // amounts change. Goals without an id share the key ending in 0.
        setFocusKey(row, QStringLiteral("goalRow/") + QString::number(goal.id.value_or(0)));
        auto *lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(6);
        auto *top = new QHBoxLayout;
        top->addWidget(homeLabel(goal.title(), uiFont(12), TextRole::Body, false, row));
        top->addStretch(1);
        top->addWidget(homeLabel(currency(goal.paid), uiFont(12), TextRole::Body, false, row));
        lines->addLayout(top);
        auto *bar = new ProgressLine(savingsProgress(goal.paid, goal.target), row);
        bar->setObjectName(QStringLiteral("goalProgress"));
        // The bar lies on top of the row button; letting mouse events through makes a click on it
        // a click on the row.
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(bar);
        lines->addWidget(homeLabel(QStringLiteral("of ") + currency(goal.target), uiFont(11), TextRole::Secondary,
                                   false, row));
        finishRowButton(row);
        // The goal is captured by copy because the loop's reference ends with this pass while the
        // click comes later. The editor gets the goal as it was at this refresh.
        connect(row, &QPushButton::clicked, &context, [&context, goal] { context.openEditor(EditTarget{goal}); });
        m_rows->addWidget(row);
        // Shown now rather than from the layout's queued call, so the focus
        // can come back to it at once.
        row->show();
    }
    returnFocus(m_rowsBox, focus, m_rowsBox);
}

QWidget *savingsCard(PlannerContext &context)
{
    // No parent is set, so the caller has to give the card one or delete it.
    return new SavingsCard(context);
}
