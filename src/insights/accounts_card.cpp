/*
 * Builds a fixed frame of header, row box and history button once, and refills only the row box
 * from the store's accounts when the snapshot changes. Clicks leave through the PlannerContext,
 * which is asked to open a panel or an editor; the card itself changes no record. Each refill
 * parks the keyboard focus, replaces the rows and then returns the focus.
 */
#include "accounts_card.h"

#include "card_row_button.h"
#include "keyboard_focus.h"
#include "look_kit.h"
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
#include <QVBoxLayout>

AccountsCard::AccountsCard(PlannerContext &context, QWidget *parent) : RoundedPanel(Qt::white, 18, parent), m_context(context)
{
    setObjectName(QStringLiteral("accountsCard"));
    const QColor ink = qColor(palette::ink);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(21, 21, 21, 21);
    column->setSpacing(12);

    QPushButton *header = cardRowButton(QStringLiteral("In your accounts"), this);
    header->setObjectName(QStringLiteral("accountsHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(homeLabel(QStringLiteral("In your accounts"), uiFont(16, QFont::Medium), TextRole::Body,
                                   false, header));
    headerRow->addStretch(1);
    auto *chevron = new QLabel(header);
    chevron->setPixmap(symbolPixmap(QStringLiteral("chevron.right"), 11, ink, devicePixelRatioF()));
    headerRow->addWidget(chevron);
    // Called once the label and chevron are in place, because it works on the labels and layout
    // the button has at that moment.
    finishRowButton(header);
    column->addWidget(header);

    m_rowsBox = new QWidget(this);
    m_rows = new QVBoxLayout(m_rowsBox);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    column->addWidget(m_rowsBox);

    column->addWidget(ruleLine(qColor(palette::hairline), this));
    QPushButton *history =
        plainButton(QStringLiteral("All money in & out"), QStringLiteral("list.bullet.rectangle"), uiFont(12), Surface::Light, this);
    history->setObjectName(QStringLiteral("historyButton"));
    addFocusRing(history);
    column->addWidget(history, 0, Qt::AlignLeft);

    connect(header, &QPushButton::clicked, &context, [&context] { context.openPanel(QStringLiteral("accounts")); });
    connect(history, &QPushButton::clicked, &context, [&context] { context.openPanel(QStringLiteral("history")); });
    connect(&context.store(), &StoreApi::snapshotChanged, this, &AccountsCard::refresh);
    // Has to follow the creation of m_rowsBox and m_rows, which refresh uses straight away.
    refresh();
}

void AccountsCard::refresh()
{
    // Rebuilt whole: a household has a handful of accounts.
    const FocusMemo focus = parkFocus(m_rowsBox);
    // The focus is parked before this call because the focused row may be among those removed.
    clearRows(m_rows);
    PlannerContext &context = m_context;
    const std::vector<Item> accounts = context.store().items(QStringLiteral("account"));
    if (accounts.empty()) {
        QPushButton *add = plainButton(QStringLiteral("Add your bank balance"), QString(), uiFont(13),
                                       Surface::Light, m_rowsBox);
        add->setObjectName(QStringLiteral("addAccountButton"));
        addFocusRing(add);
        connect(add, &QPushButton::clicked, &context, [&context] { context.openEditor(EditTarget{newBankAccount(context.today())}); });
        m_rows->addWidget(add, 0, Qt::AlignLeft);
        add->show();
        // The early return has to hand the focus back as well, since the row that had it may just
        // have been cleared.
        returnFocus(m_rowsBox, focus, m_rowsBox);
        return;
    }
    for (const Item &account : accounts) {
        const QString balance = currency(account.balance);
        QPushButton *row = cardRowButton(account.title() + QStringLiteral(", ") + balance, m_rowsBox);
        row->setObjectName(QStringLiteral("accountRow"));
        // All rows share one object name, so the key carries the account's id to tell them apart
        // across a rebuild: id 12 gives "accountRow/12". An account without an id counts as 0.
        setFocusKey(row, QStringLiteral("accountRow/") + QString::number(account.id.value_or(0)));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(homeLabel(account.title(), uiFont(14), TextRole::Body, false, row));
        line->addStretch(1);
        line->addWidget(homeLabel(balance, uiFont(15), TextRole::Body, false, row));
        finishRowButton(row);
        // The lambda keeps its own copy of the account, because the list it came from is gone by
        // the time of a click. The copy is replaced with its row at the next refresh.
        connect(row, &QPushButton::clicked, &context, [&context, account] { context.openEditor(EditTarget{account}); });
        m_rows->addWidget(row);
        // Shown now rather than from the layout's queued call, so the focus
        // can come back to it at once.
        row->show();
    }
    returnFocus(m_rowsBox, focus, m_rowsBox);
}

// The card is created without a parent, so the caller has to place it in a layout or otherwise
// take ownership.
QWidget *accountsCard(PlannerContext &context)
{
    return new AccountsCard(context);
}
