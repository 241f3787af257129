/*
 * Builds the manual setup page once as a scrolling column and then keeps it in step with the Store
 * and Home. What the user does goes out to Home as calls; the page changes its own display when
 * the Store or Home signals a change, and those signals all lead to one refresh that reads
 * everything again. The step cards are the exception to building once, since a change in their
 * wording means new cards. The parts must exist before the first refresh, which uses them without
 * checking.
 */
#include "manual_setup_page.h"

#include "home.h"
#include "home_look.h"
#include "home_support_bar.h"
#include "keyboard_focus.h"
#include "look_kit.h"
#include "setup_progress.h"
#include "setup_step_card.h"
#include "shell_look.h"
#include "statement_drop_zone.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int columnMaxWidth = 1100;

// Gathers the facts the steps and the Finish button depend on, afresh at each call. Three come
// from the Store: the bills account, whether there is an income item and whether there is a bill
// item. The fourth, having no regular income, comes from Home. Drawing, refreshing and clicking
// all go through here, so they judge progress by the same facts.
SetupProgress progressOf(const Home &home)
{
    const StoreApi &store = home.store();
    return setupProgress(store.primaryAccount(), !store.items(QStringLiteral("income")).empty(),
                         !store.items(QStringLiteral("bill")).empty(), home.noRegularIncome());
}

} // namespace

ManualSetupPage::ManualSetupPage(Home &home, QWidget *parent) : QWidget(parent), m_home(home)
{
    setObjectName(QStringLiteral("manualSetupPage"));
    fillBackground(this, qColor(palette::canvas));

    QWidget *columnBox = buildColumnBox();
    auto *column = new QVBoxLayout(columnBox);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    buildTitleRow(columnBox, column);
    buildStepsCard(columnBox, column);
    buildExampleInvitation(columnBox, column);
    column->addWidget(new HomeSupportBar(home, columnBox));
    buildStatementsRoute(columnBox, column);
    buildFinishBlock(columnBox, column);
    buildErrorLine(columnBox, column);
    column->addStretch(1);
    // Connections follow the building because they need the checkbox, the drop zone and the Finish
    // button. The refresh comes last and fills in what was built blank: the status line, the error
    // line, the checkbox state and whether Finish can be pressed.
    connectControls();
    connectStore();
    refresh();
}

// The scrolling page with a column of limited width centred in it.
QWidget *ManualSetupPage::buildColumnBox()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // The content widget follows the width of the view, which lets the column inside it grow and
    // shrink with the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    fillBackground(content, qColor(palette::canvas));
    scroll->setWidget(content);
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *columnBox = new QWidget(content);
    columnBox->setMaximumWidth(columnMaxWidth);
    centre->addStretch(1);
    // With stretches of 1, 100 and 1 the column takes nearly all the width until it meets its
    // maximum, and the side stretches share the rest. In a view 1500 wide the column stops at 1100
    // and has about 200 on either side.
    centre->addWidget(columnBox, 100);
    centre->addStretch(1);
    return columnBox;
}

void ManualSetupPage::buildTitleRow(QWidget *columnBox, QVBoxLayout *column)
{
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    auto *icon = new QLabel(columnBox);
    icon->setPixmap(appArtwork(55, devicePixelRatioF()));
    titleRow->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(homeLabel(QStringLiteral("Welcome to Tallowmere"), uiFont(26, QFont::Bold), TextRole::Primary,
                                false, columnBox));
    titles->addWidget(homeLabel(QStringLiteral("A few simple steps. Then your money plan comes to life."), uiFont(16),
                                TextRole::Primary, false, columnBox));
    titleRow->addLayout(titles, 1);
    column->addLayout(titleRow);
}

// The welcome card with the three steps; the step cards themselves are made
// by rebuildSteps(), after the card's other controls.
void ManualSetupPage::buildStepsCard(QWidget *columnBox, QVBoxLayout *column)
{
    auto *welcome = new RoundedPanel(qColor(palette::mint), 16, columnBox);
    welcome->setObjectName(QStringLiteral("welcomeCard"));
    auto *welcomeColumn = new QVBoxLayout(welcome);
    welcomeColumn->setContentsMargins(22, 22, 22, 22);
    welcomeColumn->setSpacing(18);
    welcomeColumn->addWidget(homeLabel(QStringLiteral("Enter your details in three easy steps"), uiFont(23, QFont::Bold),
                                       TextRole::Primary, false, welcome));
    welcomeColumn->addWidget(homeLabel(QStringLiteral("Name the bank account you use for bills, add who pays you, then "
                                                      "add the companies you pay."),
                                       uiFont(15), TextRole::Primary, true, welcome));
    // The cards get a box of their own so that a rebuild can park the focus and swap widgets there
    // without touching the rest of the welcome card.
    m_stepsBox = new QWidget(welcome);
    auto *stepsRow = new QHBoxLayout(m_stepsBox);
    stepsRow->setContentsMargins(0, 0, 0, 0);
    stepsRow->setSpacing(14);
    welcomeColumn->addWidget(m_stepsBox);
    m_noIncome = new QCheckBox(QStringLiteral("I do not receive any regular income into this account"), welcome);
    m_noIncome->setObjectName(QStringLiteral("noRegularIncomeCheck"));
    m_noIncome->setFont(uiFont(13));
    welcomeColumn->addWidget(m_noIncome);
    welcomeColumn->addWidget(homeLabel(QStringLiteral("If you import a statement with a verified balance, we fill that "
                                                      "figure for you. Manual entry is here when you need it."),
                                       uiFont(13), TextRole::Primary, true, welcome));
    column->addWidget(welcome);
    // No cards exist yet, so this first call adds them to the row instead of replacing any. It
    // needs the steps box and its layout, both made above.
    rebuildSteps();
}

void ManualSetupPage::buildExampleInvitation(QWidget *columnBox, QVBoxLayout *column)
{
    auto *invitation = new RoundedPanel(qColor(palette::gold, 0.24), 16, columnBox);
    invitation->setObjectName(QStringLiteral("examplePreviewInvitation"));
    auto *invitationRow = new QHBoxLayout(invitation);
    invitationRow->setContentsMargins(22, 22, 22, 22);
    invitationRow->setSpacing(16);
    auto *sparkles = new QLabel(invitation);
    sparkles->setPixmap(symbolPixmap(QStringLiteral("sparkles"), 28, qColor(palette::green), devicePixelRatioF()));
    invitationRow->addWidget(sparkles);
    auto *invitationText = new QVBoxLayout;
    invitationText->setSpacing(5);
    invitationText->addWidget(homeLabel(QStringLiteral("See what you’re building."), uiFont(21, QFont::Bold),
                                        TextRole::Body, false, invitation));
    invitationText->addWidget(homeLabel(QStringLiteral("Explore a finished example with bills, weekly totals and money "
                                                       "left over. Then come straight back to your setup."),
                                        uiFont(13), TextRole::Body, true, invitation));
    invitationRow->addLayout(invitationText, 1);
    auto *preview = new QPushButton(QStringLiteral("Preview an example plan"), invitation);
    preview->setObjectName(QStringLiteral("previewExampleButton"));
    preview->setIcon(symbolIcon(QStringLiteral("play.circle.fill"), Qt::white));
    preview->setFont(uiFont(14, QFont::Bold));
    applyButtonStyle(preview, ButtonStyle::Primary);
    invitationRow->addWidget(preview);
    column->addWidget(invitation);
    // Home is captured directly, so the handler does not reach through the page to find it.
    connect(preview, &QPushButton::clicked, &m_home,
            [&home = m_home] { home.openPanel(QStringLiteral("example-preview")); });
}

// The statements alternative: the easier road, with its own drop zone.
void ManualSetupPage::buildStatementsRoute(QWidget *columnBox, QVBoxLayout *column)
{
    auto *statements = new QVBoxLayout;
    statements->setSpacing(12);
    statements->addWidget(homeLabel(QStringLiteral("Or take the easiest route: add your bank statements"),
                                    uiFont(23, QFont::Bold), TextRole::Primary, true, columnBox));
    statements->addWidget(homeLabel(
        QStringLiteral("Start with last month’s statement—or add the whole year if you like. You can include earlier "
                       "years too, or switch from manual setup at any time.\n\nWhenever you want a fresh picture, add a "
                       "newer statement or export a current CSV from your bank and drop it here. Your overview updates "
                       "through the latest records you add."),
        uiFont(14), TextRole::Primary, true, columnBox));
    // Kept as a member because it works both ways: its signals are passed on to Home, and each
    // refresh gives it the import progress and the drop highlight to show.
    m_dropZone = new StatementDropZone(false, columnBox);
    statements->addWidget(m_dropZone);
    statements->addWidget(homeLabel(QStringLiteral("Use bank statement PDFs or bank-exported CSV files from one account. "
                                                   "We suggest regular bills and income, and use a verified balance "
                                                   "where available. You review the suggestions before creating your plan."),
                                    uiFont(12), TextRole::Secondary, true, columnBox));
    column->addLayout(statements);
}

void ManualSetupPage::buildFinishBlock(QWidget *columnBox, QVBoxLayout *column)
{
    auto *finish = new RoundedPanel(qColor(palette::mint), 16, columnBox);
    finish->setObjectName(QStringLiteral("finishBlock"));
    auto *finishRow = new QHBoxLayout(finish);
    finishRow->setContentsMargins(22, 22, 22, 22);
    auto *finishText = new QVBoxLayout;
    finishText->setSpacing(5);
    finishText->addWidget(homeLabel(QStringLiteral("Ready to see your plan?"), uiFont(18, QFont::Bold),
                                    TextRole::Primary, false, finish));
    // Starts empty; refresh writes the text from the same flag that enables the Finish button, so
    // the sentence and the button cannot disagree.
    m_status = homeLabel(QString(), uiFont(13), TextRole::Primary, true, finish);
    m_status->setObjectName(QStringLiteral("setupStatusLine"));
    finishText->addWidget(m_status);
    finishRow->addLayout(finishText, 1);
    m_finish = new QPushButton(QStringLiteral("Finish"), finish);
    m_finish->setObjectName(QStringLiteral("finishSetupButton"));
    m_finish->setFont(uiFont(18, QFont::Bold));
    applyButtonStyle(m_finish, ButtonStyle::Primary);
    finishRow->addWidget(m_finish);
    column->addWidget(finish);
}

void ManualSetupPage::buildErrorLine(QWidget *columnBox, QVBoxLayout *column)
{
    // Also starts empty. Refresh shows this label only while the Store has an error text, so at
    // other times it takes no room in the column.
    m_error = homeLabel(QString(), uiFont(13), TextRole::Warning, true, columnBox);
    m_error->setObjectName(QStringLiteral("setupError"));
    column->addWidget(m_error);
}

// The controls are wired straight to Home's methods, and none of these connections changes the
// page itself. The drop highlight, for instance, goes from the zone to Home and comes back to the
// zone through refresh, which makes Home the one holder of that state.
void ManualSetupPage::connectControls()
{
    Home &home = m_home;
    connect(m_noIncome, &QCheckBox::toggled, &home, &Home::setNoRegularIncome);
    connect(m_dropZone, &StatementDropZone::chooseRequested, &home, &Home::chooseStatements);
    connect(m_dropZone, &StatementDropZone::targetedChanged, &home, &Home::setHomeDropTarget);
    connect(m_dropZone, &StatementDropZone::filesDropped, &home, &Home::importStatements);
    connect(m_finish, &QPushButton::clicked, &home, &Home::finishSetup);
}

void ManualSetupPage::connectStore()
{
    // The four signals share one member-function type, which is what lets a single loop connect
    // them. They can arrive in any order or several in a row, so refresh must give the same result
    // however often it runs.
    for (auto signal : {&StoreApi::snapshotChanged, &StoreApi::importingChanged, &StoreApi::importActivityChanged,
                        &StoreApi::errorChanged})
        connect(&m_home.store(), signal, this, &ManualSetupPage::refresh);
    connect(&m_home, &Home::stateChanged, this, &ManualSetupPage::refresh);
}

// Makes a new card for each step and puts it where the old one stood, or adds it when there is
// none. The focus is parked before the first card is touched and returned after the last is in
// place; parking it later would lose track of a focused card already hidden.
void ManualSetupPage::rebuildSteps()
{
    const std::array<SetupStep, 3> steps = setupSteps(progressOf(m_home));
    auto *row = static_cast<QHBoxLayout *>(m_stepsBox->layout());
    // A step card with the focus (the one whose editor just saved) hands it
    // to the same step's new card, not on down the page.
    const FocusMemo memo = parkFocus(m_stepsBox);
    for (size_t i = 0; i < steps.size(); ++i) {
        const SetupStep &step = steps[i];
        const PaletteColour shade = step.shade;
        auto *card = new SetupStepCard(step.number, step.title, step.detail, step.symbol,
                                       QColor::fromRgbF(float(shade.red), float(shade.green), float(shade.blue)),
                                       step.complete, m_stepsBox);
        card->setObjectName(QStringLiteral("setupStep%1").arg(step.number));
        // The handler keeps just the position, not the step, because the facts may have changed by
        // the time of the click; stepClicked works the step out again.
        const int index = int(i);
        connect(card, &QAbstractButton::clicked, this, [this, index] { stepClicked(index); });
        if (m_steps[i]) {
            // The layout hands back the old card's item, which is ours to free.
            delete row->replaceWidget(m_steps[i], card);
            // Not deleted at once: the old card may be the one whose click
            // led here.
            m_steps[i]->hide();
            m_steps[i]->deleteLater();
            // A child created under a parent already on screen starts hidden, so the new card is
            // shown here, before the focus is handed back.
            card->show();
        } else {
            // Equal stretch factors share the row evenly among the three cards.
            row->addWidget(card, 1);
        }
        m_steps[i] = card;
    }
    returnFocus(m_stepsBox, memo);
}

// The index counts from 0 and must be below 3, the number of steps; the cards pass their own
// position in the row.
void ManualSetupPage::stepClicked(int index)
{
    // The step is copied, since the array it is taken from is a temporary that ends with this
    // statement. What the click does therefore follows the records as they are now, not as they
    // were when the card was made.
    const SetupStep step = setupSteps(progressOf(m_home))[size_t(index)];
    switch (step.action) {
    case SetupAction::EditPrimaryAccount:
        // Without a bills account there is nothing to edit here.
        if (const std::optional<Item> account = m_home.store().primaryAccount())
            m_home.openSetupEditor(EditTarget{*account});
        break;
    case SetupAction::NewIncome:
        // The new item carries the same type text that progressOf looks for in the Store; the two
        // must match for a saved item to count towards its step. The bill case below works the
        // same way.
        m_home.openSetupEditor(EditTarget{newSetupItem(QStringLiteral("income"))});
        break;
    case SetupAction::NewBill:
        m_home.openSetupEditor(EditTarget{newSetupItem(QStringLiteral("bill"))});
        break;
    }
}

// Brings the whole page up to date from the Store and Home, and is safe to call when nothing has
// changed. Cards whose wording still fits only have their completion mark updated, which leaves
// the focus and any click in progress alone; one changed text is enough to rebuild all three.
void ManualSetupPage::refresh()
{
    const StoreApi &store = m_home.store();
    const SetupProgress progress = progressOf(m_home);
    const std::array<SetupStep, 3> steps = setupSteps(progress);
    // The cards take their texts at construction: rebuild them when any changed.
    bool changed = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        // A card's accessible name serves as the record of the texts it was built with. It has to
        // equal what setupStepAccessibleName returns for the same step, or the cards would be
        // rebuilt on every refresh.
        if (!m_steps[i] || m_steps[i]->accessibleName()
                               != setupStepAccessibleName(steps[i].number, steps[i].title, steps[i].detail))
            changed = true;
        else
            m_steps[i]->setComplete(steps[i].complete);
    }
    if (changed)
        rebuildSteps();
    {
        // Setting the box from code would emit toggled and send the value back to Home as if the
        // user had clicked. The blocker stops that, and its scope ends right after, so real clicks
        // still get through.
        const QSignalBlocker blocker(m_noIncome);
        m_noIncome->setChecked(m_home.noRegularIncome());
    }
    // Once an income item exists the question no longer applies, so the box is hidden; its stored
    // answer is left as it was.
    m_noIncome->setVisible(!progress.hasIncome);
    m_dropZone->setImporting(store.importing(), store.importActivity());
    m_dropZone->setTargeted(m_home.homeDropTarget());
    m_status->setText(setupStatusLine(progress.canFinish));
    m_finish->setEnabled(progress.canFinish);
    m_error->setText(store.error());
    m_error->setVisible(!store.error().isEmpty());
}
