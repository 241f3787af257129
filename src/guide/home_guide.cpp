#include "home_guide.h"

#include "bill_checklist.h"
#include "card_button.h"
#include "look_kit.h"
#include "context_help.h"
#include "control_style.h"
#include "dates.h"
#include "guide_cards.h"
#include "help_centre.h"
#include "keyboard_focus.h"
#include "planner_context.h"
#include "home_look.h"
#include "money.h"
#include "panel_routes.h"
#include "payday_answer.h"
#include "look_kit.h"
#include "sheet_fit.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <deque>

// Checklist marks waiting to be saved, in the order the user made them. The
// queue outlives the guide, so marks made just before it closes are still
// saved.
struct ChecklistMarkQueue {
    std::deque<std::pair<QString, QString>> pending;
    bool saving = false;
    // The settings record as the engine last stored it. The Store may not
    // have published it yet (a failed refresh, or the month changed while it
    // ran); the next mark builds on it, so it never creates a second settings
    // record or drops an earlier mark.
    std::optional<Item> lastSaved;
};

namespace {

struct GuideTab {
    QString id;
    QString title;
};

const std::vector<GuideTab> &guideTabs()
{
    static const std::vector<GuideTab> tabs = {
        {QStringLiteral("today"), QStringLiteral("Today")},
        {QStringLiteral("checklist"), QStringLiteral("Bill checklist")},
        {QStringLiteral("spend"), QStringLiteral("Before payday")},
        {QStringLiteral("share"), QStringLiteral("Shared costs")},
        {QStringLiteral("changes"), QStringLiteral("Changes & renewals")},
    };
    return tabs;
}

// The checkmark colour of a covered or not-needed checklist card.
const QColor coveredGreen = textColour(TextRole::Positive);

QLabel *text(const QString &content, qreal pixelSize, QFont::Weight weight = QFont::Normal,
             const QColor &colour = qColor(palette::green))
{
    LabelLook look;
    look.wrap = true;
    return makeLabel(content, uiFont(pixelSize, weight), colour, look);
}

QWidget *column(int spacing)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

QWidget *sectionTitle(const QString &title, const QString &topic)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *label = text(title, 21, QFont::Bold);
    label->setObjectName(QStringLiteral("sectionTitle"));
    layout->addWidget(label, 1);
    layout->addWidget(new ContextHelp(topic));
    return row;
}

QPushButton *button(const QString &title, const QString &objectName, const QString &symbol = QString(),
                    qreal pixelSize = 13)
{
    QPushButton *result = styledButton(title, ButtonStyle::Secondary, symbol, pixelSize);
    result->setObjectName(objectName);
    return result;
}

// A unit of work the guide started: the before-payday check. It holds the
// guide weakly, so a reply after the guide closed changes nothing.
QCoro::Task<> runPaydayCheck(QPointer<HomeGuide> guide, StoreApi *store, quint64 ticket);

} // namespace

// Friends of HomeGuide: the coroutines that report back to it.
struct PaydayCheck {
    static void answered(HomeGuide *guide, quint64 ticket, std::optional<BeforePaydayResult> answer)
    {
        guide->paydayAnswered(ticket, std::move(answer));
    }
    static void failed(HomeGuide *guide, quint64 ticket, const QString &message)
    {
        guide->paydayFailed(ticket, message);
    }
    static void ended(HomeGuide *guide) { guide->paydayCheckEnded(); }
    static void issue(HomeGuide *guide, const QString &message) { guide->showIssue(message); }
};

namespace {

QCoro::Task<> runPaydayCheck(QPointer<HomeGuide> guide, StoreApi *store, quint64 ticket)
{
    try {
        std::optional<BeforePaydayResult> answer = co_await store->beforePayday();
        if (guide)
            PaydayCheck::answered(guide, ticket, std::move(answer));
    } catch (const AppError &error) {
        if (guide)
            PaydayCheck::failed(guide, ticket, error.message());
    }
    if (guide)
        PaydayCheck::ended(guide);
}

QCoro::Task<> saveMarks(std::shared_ptr<ChecklistMarkQueue> queue, StoreApi *store, QPointer<HomeGuide> guide)
{
    queue->saving = true;
    while (!queue->pending.empty()) {
        const auto [key, mark] = queue->pending.front();
        queue->pending.pop_front();
        // Read the settings record when this mark's turn comes, so that it
        // carries every earlier mark and any other setting saved meanwhile.
        std::optional<Item> settings;
        const std::vector<Item> current = store->items(QStringLiteral("settings"));
        if (!current.empty())
            settings = current.front();
        if (queue->lastSaved) {
            if (settings && settings->id == queue->lastSaved->id)
                settings->home_checklist = queue->lastSaved->home_checklist;
            else
                settings = queue->lastSaved;
        }
        try {
            queue->lastSaved = co_await store->save(settingsWithMark(settings, key, mark));
        } catch (const SavedButNotRefreshed &error) {
            queue->lastSaved = error.savedRecord();
            if (guide)
                PaydayCheck::issue(guide, error.message());
        } catch (const AppError &error) {
            if (guide)
                PaydayCheck::issue(guide, error.message());
        }
    }
    queue->saving = false;
}

} // namespace

HomeGuide::HomeGuide(PlannerContext &context, const QString &initialTab, QWidget *parent)
    : QWidget(parent), m_context(context), m_store(context.store()), m_initialTab(initialTab), m_tab(QStringLiteral("today")),
      m_marks(std::make_shared<ChecklistMarkQueue>())
{
    setObjectName(QStringLiteral("homeGuide"));
    fitSheetToWindow(this, {sheetWidth, sheetHeight});
    fillBackground(this, qColor(palette::warmPaper), qColor(palette::green));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(26, 26, 26, 26);
    layout->setSpacing(18);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(symbolTextRow(QStringLiteral("house.fill"), QStringLiteral("Make yourself at home"),
                                    uiFont(26, QFont::Bold)));
    titles->addWidget(text(QStringLiteral("Your bills, your next steps, your peace of mind."), 14));
    header->addLayout(titles, 1);
    QPushButton *help = button(QStringLiteral("Ask for help"), QStringLiteral("askForHelpButton"),
                               QStringLiteral("questionmark.bubble"));
    connect(help, &QPushButton::clicked, this, [this] {
        auto *centre = new HelpCentre;
        setOutsideDismiss(centre, true, false);
        m_context.presentSheet(centre);
    });
    header->addWidget(help, 0, Qt::AlignTop);
    QPushButton *done = button(QStringLiteral("Done"), QStringLiteral("doneButton"));
    connect(done, &QPushButton::clicked, this, [this] { dismissSheet(this); });
    header->addWidget(done, 0, Qt::AlignTop);
    layout->addLayout(header);

    auto *tabBar = new QWidget;
    tabBar->setObjectName(QStringLiteral("guideTabs"));
    tabBar->setAccessibleName(QStringLiteral("Explore your home plan"));
    auto *tabLayout = new QHBoxLayout(tabBar);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    for (const GuideTab &tab : guideTabs()) {
        auto *segmentButton = new QPushButton(QString(tab.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        segmentButton->setObjectName(QStringLiteral("tab_") + tab.id);
        segmentButton->setCheckable(true);
        segmentButton->setFont(uiFont(13, QFont::DemiBold));
        segmentButton->setCursor(Qt::PointingHandCursor);
        // The tabs are separate Tab stops: in a button group only the
        // checked one would be, the others reached by arrow keys alone.
        styleTabSegment(segmentButton);
        m_tabs.append(segmentButton);
        tabLayout->addWidget(segmentButton, 1);
        const QString id = tab.id;
        connect(segmentButton, &QPushButton::clicked, this, [this, id] { setTab(id); });
    }
    layout->addWidget(tabBar);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("guideScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    onUnusedEscape(this, [this] { dismissSheet(this); });

    connect(&m_store, &StoreApi::snapshotChanged, this, &HomeGuide::render);
    connect(&m_store, &StoreApi::planChanged, this, &HomeGuide::render);
    connect(&m_store, &StoreApi::monthChanged, this, &HomeGuide::render);
    connect(&context, &PlannerContext::stateChanged, this, &HomeGuide::homeStateChanged);

    setTab(m_initialTab);
}

HomeGuide::~HomeGuide() = default;

void HomeGuide::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // Each opening asks once, whichever tab it shows.
    loadPayday();
}

void HomeGuide::setTab(const QString &tab)
{
    m_tab = tab;
    const auto known = std::find_if(guideTabs().cbegin(), guideTabs().cend(),
                                    [&tab](const GuideTab &entry) { return entry.id == tab; });
    const QString shown = known == guideTabs().cend() ? QStringLiteral("changes") : tab;
    for (QAbstractButton *segment : std::as_const(m_tabs))
        segment->setChecked(segment->objectName() == QStringLiteral("tab_") + shown);
    render();
}

void HomeGuide::loadPayday()
{
    ++m_checksRunning;
    const quint64 ticket = ++m_latestCheck;
    render();
    runPaydayCheck(QPointer<HomeGuide>(this), &m_store, ticket);
}

void HomeGuide::paydayAnswered(quint64 ticket, std::optional<BeforePaydayResult> answer)
{
    // A check that a newer one overtook has nothing more to say.
    if (ticket != m_latestCheck)
        return;
    m_payday = std::move(answer);
}

void HomeGuide::paydayFailed(quint64 ticket, const QString &message)
{
    if (ticket != m_latestCheck)
        return;
    m_issue = message;
}

void HomeGuide::paydayCheckEnded()
{
    m_checksRunning = std::max(0, m_checksRunning - 1);
    render();
}

void HomeGuide::showIssue(const QString &message)
{
    m_issue = message;
    render();
}

void HomeGuide::saveChecklist(const QString &key, const QString &mark)
{
    m_marks->pending.emplace_back(key, mark);
    if (!m_marks->saving)
        saveMarks(m_marks, &m_store, QPointer<HomeGuide>(this));
}

void HomeGuide::openEditor(const Item &record)
{
    m_context.openEditor(EditTarget{record});
    m_editorOpen = m_context.editorOpen();
}

void HomeGuide::homeStateChanged()
{
    // However the editor closed, saved or not, the answer may have changed.
    if (m_editorOpen && !m_context.editorOpen()) {
        m_editorOpen = false;
        loadPayday();
    }
}

void HomeGuide::render()
{
    const int scrollValue = m_scroll->verticalScrollBar()->value();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("guideContent"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(16);

    if (m_tab == QLatin1String("today"))
        layout->addWidget(todayContent());
    else if (m_tab == QLatin1String("checklist"))
        layout->addWidget(checklistContent());
    else if (m_tab == QLatin1String("spend"))
        layout->addWidget(spendContent());
    else if (m_tab == QLatin1String("share"))
        layout->addWidget(shareContent());
    else
        layout->addWidget(changesContent());
    if (!m_issue.isEmpty()) {
        QLabel *issue = text(m_issue, 13, QFont::Normal, qColor(palette::coral));
        issue->setObjectName(QStringLiteral("issueLine"));
        layout->addWidget(issue);
    }
    layout->addStretch();

    // Controls are found again by their focus key (the card's record or
    // template and the control's role): after a mark is saved the focus
    // stays on that card's control, never on the same control of another.
    const FocusMemo focus = m_scroll->widget() ? rememberFocus(m_scroll->widget()) : FocusMemo();
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(content);
    layout->activate();
    m_scroll->verticalScrollBar()->setValue(scrollValue);
    const auto shownTab = std::find_if(m_tabs.cbegin(), m_tabs.cend(),
                                      [](const QAbstractButton *segment) { return segment->isChecked(); });
    restoreFocus(content, focus, shownTab == m_tabs.cend() ? nullptr : *shownTab);
}

namespace {

CardButton *actionCard(const GuideCard &card, QObject *context, const std::function<void(const Item &)> &open)
{
    auto *button = new CardButton(card.urgent ? qColor(palette::peach) : QColor(Qt::white), 12);
    button->setObjectName(QStringLiteral("actionCard"));
    setFocusKey(button, QStringLiteral("actionCard/") + card.record.kind + QLatin1Char('/')
                            + QString::number(card.record.id.value_or(0)) + QLatin1Char('/') + card.title);
    button->setAccessibleName(card.title + QStringLiteral(". ") + card.detail);
    button->setProperty("urgent", card.urgent);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(symbolLabel(card.symbol, 23, card.urgent ? qColor(palette::coral) : qColor(palette::green)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    QLabel *title = text(card.title, 16, QFont::Bold);
    title->setObjectName(QStringLiteral("cardTitle"));
    QLabel *detail = text(card.detail, 13);
    detail->setObjectName(QStringLiteral("cardDetail"));
    texts->addWidget(title);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    layout->addWidget(symbolLabel(QStringLiteral("chevron.right"), 14));
    button->passClicksThroughChildren();
    const Item record = card.record;
    QObject::connect(button, &CardButton::clicked, context, [open, record] { open(record); });
    return button;
}

} // namespace

QWidget *HomeGuide::todayContent()
{
    QWidget *tab = column(12);
    auto *layout = static_cast<QVBoxLayout *>(tab->layout());
    const Snapshot *snapshot = m_store.snapshot() ? &*m_store.snapshot() : nullptr;
    const std::vector<PlanRow> rows = m_store.plan() ? m_store.plan()->rows : std::vector<PlanRow>();
    const QDate deviceToday = m_context.today();
    const QString today = guideToday(snapshot, deviceToday);
    const TodayItems items = todayItems(rows, snapshot, m_store.items(QStringLiteral("bill")), today, deviceToday);
    const auto open = [this](const Item &record) { openEditor(record); };

    layout->addWidget(sectionTitle(QStringLiteral("One clear next step at a time"), QStringLiteral("attention")));
    layout->addWidget(text(QStringLiteral("Based on your saved records for ") + monthLabel(m_store.month())
                               + QStringLiteral(". This is an in-app list; no background notifications are sent."),
                           13));
    if (items.dueRows == 0) {
        auto *empty = new RoundedPanel(qColor(palette::mint), 12);
        empty->setObjectName(QStringLiteral("nothingDue"));
        auto *emptyLayout = new QVBoxLayout(empty);
        emptyLayout->setContentsMargins(16, 16, 16, 16);
        emptyLayout->addWidget(symbolTextRow(QStringLiteral("checkmark"),
                                             QStringLiteral("No unpaid bills due today in this month’s saved plan."),
                                             uiFont(14, QFont::DemiBold)));
        layout->addWidget(empty);
    }
    for (const GuideCard &card : items.dueCards)
        layout->addWidget(actionCard(card, this, open));
    for (const GuideCard &card : items.reviewCards)
        layout->addWidget(actionCard(card, this, open));

    auto *setup = new QHBoxLayout;
    setup->addWidget(text(QStringLiteral("Still setting things up?"), 14, QFont::Bold), 1);
    QPushButton *essentials = button(QStringLiteral("Check household essentials"), QStringLiteral("essentialsButton"));
    connect(essentials, &QPushButton::clicked, this, [this] { setTab(QStringLiteral("checklist")); });
    setup->addWidget(essentials);
    layout->addLayout(setup);
    layout->addWidget(text(QStringLiteral("A missing payment match is something to check, not a confirmed failed "
                                          "payment. Open the bill, inspect its evidence, then check with your bank "
                                          "or supplier if needed."),
                           13));
    return tab;
}

QWidget *HomeGuide::checklistContent()
{
    QWidget *tab = column(12);
    auto *layout = static_cast<QVBoxLayout *>(tab->layout());
    const std::vector<Item> bills = m_store.items(QStringLiteral("bill"));
    const QMap<QString, QString> marks = checklistMarks(m_store.items(QStringLiteral("settings")));

    layout->addWidget(sectionTitle(QStringLiteral("Who do I need to pay?"), QStringLiteral("start")));
    layout->addWidget(text(QStringLiteral("Work through the essentials. Suggestions from statements count as a "
                                          "starting point; check that each entry covers your household."),
                           14));
    for (const HomeBillTemplate &entry : firstHomeBills()) {
        const ChecklistCard card = checklistCard(entry, bills, marks);
        auto *body = column(9);
        body->setObjectName(QStringLiteral("checklistCard_") + entry.id);
        body->setProperty("state", static_cast<int>(card.state));
        auto *bodyLayout = static_cast<QVBoxLayout *>(body->layout());
        auto *top = new QHBoxLayout;
        top->addWidget(symbolLabel(card.symbol, 18,
                                   card.state == ChecklistState::Open ? qColor(palette::green) : coveredGreen));
        top->addWidget(text(entry.title, 16, QFont::Bold), 1);
        if (card.showsAddBill) {
            QPushButton *add = button(QStringLiteral("Add bill"), QStringLiteral("addBillButton"));
            setFocusKey(add, entry.id + QStringLiteral("/addBillButton"));
            const Item bill = newChecklistBill(entry);
            connect(add, &QPushButton::clicked, this, [this, bill] { openEditor(bill); });
            top->addWidget(add);
        }
        QPushButton *toggle = button(card.toggleTitle, QStringLiteral("markButton"), QString(), 12);
        setFocusKey(toggle, entry.id + QStringLiteral("/markButton"));
        const QString key = entry.id;
        const QString mark = card.toggleMark;
        connect(toggle, &QPushButton::clicked, this, [this, key, mark] { saveChecklist(key, mark); });
        top->addWidget(toggle);
        bodyLayout->addLayout(top);
        bodyLayout->addWidget(text(card.text, 13));
        for (const Item &bill : card.bills) {
            auto *link = new CardButton(Qt::transparent, 6);
            link->setObjectName(QStringLiteral("matchedBill"));
            setFocusKey(link, entry.id + QStringLiteral("/matchedBill/") + QString::number(bill.id.value_or(0)));
            link->setAccessibleName(bill.title() + QStringLiteral(", ") + currency(bill.amount));
            auto *linkLayout = new QHBoxLayout(link);
            linkLayout->setContentsMargins(4, 4, 4, 4);
            linkLayout->addWidget(text(bill.title(), 13, QFont::DemiBold), 1);
            linkLayout->addWidget(text(currency(bill.amount), 13, QFont::DemiBold));
            linkLayout->addWidget(symbolLabel(QStringLiteral("chevron.right"), 12));
            link->passClicksThroughChildren();
            connect(link, &CardButton::clicked, this, [this, bill] { openEditor(bill); });
            bodyLayout->addWidget(link);
        }
        layout->addWidget(whiteCard(body, 15, 12));
    }
    layout->addWidget(text(QStringLiteral("Not needed changes this checklist only. It does not delete or stop a bill "
                                          "already in your planner."),
                           12));
    return tab;
}

QWidget *HomeGuide::spendContent()
{
    QWidget *tab = column(15);
    auto *layout = static_cast<QVBoxLayout *>(tab->layout());
    layout->addWidget(sectionTitle(QStringLiteral("What’s left before your next income?"), QStringLiteral("spend")));
    if (checking()) {
        auto *progress = new QHBoxLayout;
        auto *bar = new QProgressBar;
        bar->setRange(0, 0);
        bar->setFixedWidth(120);
        bar->setTextVisible(false);
        progress->addWidget(bar);
        QLabel *label = text(QStringLiteral("Checking your saved plan…"), 13);
        label->setObjectName(QStringLiteral("checkingLine"));
        progress->addWidget(label, 1);
        layout->addLayout(progress);
    }
    if (m_payday) {
        const PaydayView view = paydayView(*m_payday);
        if (!view.until.isEmpty()) {
            QLabel *until = text(view.until, 16, QFont::DemiBold);
            until->setObjectName(QStringLiteral("untilLine"));
            layout->addWidget(until);
        }
        if (view.ready) {
            QLabel *figure = text(view.figure, 29, QFont::Bold,
                                  view.shortfall ? qColor(palette::coral) : qColor(palette::green));
            figure->setObjectName(QStringLiteral("paydayFigure"));
            figure->setProperty("tone", view.shortfall ? QStringLiteral("coral") : QStringLiteral("green"));
            layout->addWidget(figure);
        } else {
            QLabel *heading = text(QStringLiteral("Let’s check your starting figures"), 24, QFont::Bold);
            heading->setObjectName(QStringLiteral("reasonsHeading"));
            layout->addWidget(heading);
            for (const QString &reason : view.reasons) {
                QWidget *line = symbolTextRow(QStringLiteral("exclamationmark.circle"), reason, uiFont(14));
                line->setObjectName(QStringLiteral("reasonLine"));
                layout->addWidget(line);
            }
        }
        auto *figures = column(12);
        auto *figuresLayout = static_cast<QVBoxLayout *>(figures->layout());
        const auto moneyLine = [figuresLayout](const QString &title, const QString &amount) {
            auto *row = new QHBoxLayout;
            row->addWidget(text(title, 14), 1);
            QLabel *value = text(amount, 14, QFont::Bold);
            value->setObjectName(QStringLiteral("moneyLine"));
            value->setAccessibleName(title);
            row->addWidget(value);
            figuresLayout->addLayout(row);
        };
        moneyLine(QStringLiteral("Bank balance"), view.balance);
        moneyLine(QStringLiteral("Unpaid bills kept back"), view.reserved);
        moneyLine(QStringLiteral("Buffer & money reserved"), view.buffer);
        layout->addWidget(whiteCard(figures, 18, 14));
        layout->addWidget(text(QStringLiteral("Includes bills due on the income day because they may leave first. The "
                                              "incoming payment is not counted as already received. Food, travel and "
                                              "other spending must still come from any money left. Add missing bills "
                                              "before relying on this estimate."),
                               14));
    }
    auto *buttons = new QHBoxLayout;
    if (const std::optional<Item> account = m_store.primaryAccount()) {
        QPushButton *confirm = button(QStringLiteral("Confirm today’s balance"), QStringLiteral("confirmBalanceButton"));
        const Item record = *account;
        connect(confirm, &QPushButton::clicked, this, [this, record] { openEditor(record); });
        buttons->addWidget(confirm);
    }
    QPushButton *income = button(QStringLiteral("Add expected income"), QStringLiteral("addIncomeButton"));
    connect(income, &QPushButton::clicked, this, [this] { openEditor(newExpectedIncome()); });
    buttons->addWidget(income);
    QPushButton *refresh = button(QStringLiteral("Refresh"), QStringLiteral("refreshButton"));
    connect(refresh, &QPushButton::clicked, this, &HomeGuide::loadPayday);
    buttons->addWidget(refresh);
    buttons->addStretch();
    layout->addLayout(buttons);
    return tab;
}

QWidget *HomeGuide::shareContent()
{
    QWidget *tab = column(14);
    auto *layout = static_cast<QVBoxLayout *>(tab->layout());
    const std::vector<PlanRow> rows = m_store.plan() ? m_store.plan()->rows : std::vector<PlanRow>();
    const std::vector<GuideCard> cards = contributionCards(m_store.items(QStringLiteral("income")),
                                                           m_store.items(QStringLiteral("bill")), rows);
    const auto open = [this](const Item &record) { openEditor(record); };

    layout->addWidget(sectionTitle(QStringLiteral("Who’s paid their share?"), QStringLiteral("sharing")));
    layout->addWidget(text(QStringLiteral("Keep the full bill as an outgoing. Record each person’s contribution once "
                                          "as income, with the date it should arrive."),
                           14));
    QPushButton *add = styledButton(QStringLiteral("Add a household contribution"), ButtonStyle::Primary,
                                    QStringLiteral("person.badge.plus"), 14);
    add->setObjectName(QStringLiteral("addContributionButton"));
    connect(add, &QPushButton::clicked, this, [this] { openEditor(newHouseholdContribution()); });
    layout->addWidget(add, 0, Qt::AlignLeft);
    if (cards.empty()) {
        QLabel *empty = text(QStringLiteral("Add a partner or housemate’s name and their expected contribution to "
                                            "start your list."),
                             14);
        empty->setObjectName(QStringLiteral("noContributions"));
        layout->addWidget(whiteCard(empty, 18, 12));
    }
    for (const GuideCard &card : cards)
        layout->addWidget(actionCard(card, this, open));
    layout->addWidget(text(QStringLiteral("A manual received entry is your confirmation; a matched statement is saved "
                                          "payment evidence. The app does not send requests or move money."),
                           13));
    return tab;
}

QWidget *HomeGuide::changesContent()
{
    QWidget *tab = column(14);
    auto *layout = static_cast<QVBoxLayout *>(tab->layout());
    const ChangeCards cards = changeCards(m_store.items(QStringLiteral("bill")));
    const auto open = [this](const Item &record) { openEditor(record); };

    layout->addWidget(sectionTitle(QStringLiteral("See what’s changing before it arrives"), QStringLiteral("changes")));
    layout->addWidget(text(QStringLiteral("Save a renewal date, offer end or new price in the bill’s Dates, renewals & "
                                          "price changes section. These are reminders inside this app."),
                           14));
    if (cards.dated.empty()) {
        QLabel *empty = text(QStringLiteral("No price changes or review dates saved yet. Open a bill to add one."), 14);
        empty->setObjectName(QStringLiteral("noChanges"));
        layout->addWidget(whiteCard(empty, 18, 12));
    }
    for (const GuideCard &card : cards.dated)
        layout->addWidget(actionCard(card, this, open));
    for (const GuideCard &card : cards.progress)
        layout->addWidget(actionCard(card, this, open));
    QPushButton *oneOff = button(QStringLiteral("Add a one-off bill"), QStringLiteral("addOneOffButton"));
    connect(oneOff, &QPushButton::clicked, this, [this] { openEditor(newOneOffBill()); });
    layout->addWidget(oneOff, 0, Qt::AlignLeft);
    return tab;
}

QWidget *guidePanel(PlannerContext &context, const QString &, const PanelRoute &route)
{
    if (route.view != PanelView::HomeGuide)
        return nullptr;
    return new HomeGuide(context, route.guideTab.isEmpty() ? QStringLiteral("today") : route.guideTab);
}
