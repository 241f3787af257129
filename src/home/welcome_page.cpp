/*
 * Builds the welcome page, a scrolling card with two ways to start a plan, laid over the
 * decorative backdrop. The constructor makes the card, lets the build methods fill its column from
 * top to bottom, then connects the store and calls refresh for the first time. The page keeps no
 * state of its own: clicks and drops go straight to Home, and changes come back as signals from
 * Home and its store. All of these end in refresh, which reads the current values anew and passes
 * them to the widgets.
 */
#include "welcome_page.h"

#include "keyboard_focus.h"
#include "platform_words.h"

#include "home.h"
#include "home_look.h"
#include "look_kit.h"
#include "control_style.h"
#include "shell_look.h"
#include "statement_drop_zone.h"
#include "store_api.h"
#include "symbol_icon.h"
#include "welcome_backdrop.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int startCardMaxWidth = 850;

// "OPTION 1": white on a green capsule, 143 × 35.
QLabel *optionTag(const QString &text, QWidget *parent)
{
    // The size is fixed and does not follow the text, so a longer tag needs a wider box. The
    // radius of 17 is about half the height of 35, which rounds the ends fully.
    auto *tag = new QLabel(text, parent);
    tag->setFont(uiFont(20, QFont::ExtraBold));
    tag->setAlignment(Qt::AlignCenter);
    tag->setFixedSize(143, 35);
    setPillLook(tag, TextRole::OnBand, qColor(palette::green), 17);
    return tag;
}

QWidget *symbolText(const QString &symbol, const QString &text, const QFont &font, TextRole role, QWidget *parent)
{
    // Symbol and text take their colour from the same role. The pixmap is painted once, here, so
    // it keeps this colour until the row is built again.
    const QColor colour = textColour(role);
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(box);
    // The symbol is as large as the text's pixel size. The font must therefore be sized in pixels,
    // as Qt gives -1 for one sized in points.
    icon->setPixmap(symbolPixmap(symbol, font.pixelSize(), colour, parent->devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(homeLabel(text, font, role, false, box));
    return box;
}

QWidget *dividerLine(const QColor &colour, QWidget *parent)
{
    QColor faded = colour;
    // Replaces the colour's own alpha and does not multiply it, so a colour that is already faint
    // comes out at 0.75 too.
    faded.setAlphaF(0.75f);
    return filledRule(Qt::Horizontal, faded, parent);
}

} // namespace

WelcomePage::WelcomePage(Home &home, QWidget *parent) : QWidget(parent), m_home(home)
{
    setObjectName(QStringLiteral("welcomePage"));
    // Siblings stack in the order they are made, so the backdrop has to come before the scroll
    // area to lie beneath it.
    m_backdrop = new WelcomeBackdrop(this);
    QWidget *card = buildStartCard();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);
    // Each build method appends to the column, so the order of these calls is the order on the
    // page. For the controls it is the Tab order as well, since Qt chains widgets as they are
    // created.
    buildHeading(card, column);
    buildStatementsOption(card, column);
    buildDivider(card, column);
    buildManualOption(card, column);
    buildErrorLine(card, column);
    buildFoot(card, column);
    connectStore();
    // Has to come after the build methods, as it uses the drop zone, the manual button and the
    // error label without checking that they exist.
    refresh();
}

// The scrolling page and, centred in it, the card that holds everything else.
QWidget *WelcomePage::buildStartCard()
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("welcomeScroll"));
    // Lets the content follow the width of the view, so the card can shrink with the window and
    // the page scrolls only when its contents no longer fit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page scrolls for its controls; the frame itself is no Tab stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    clearScrollBackground(scroll);
    m_scroll = scroll;
    // Made without a parent because setWidget takes ownership of it.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(16, 16, 16, 16);

    auto *card = new RoundedPanel(qColor(palette::canvas, 0.94), 26, content);
    card->setObjectName(QStringLiteral("startCard"));
    card->setBorder(qColor(palette::gold, 0.3));
    card->setMaximumWidth(startCardMaxWidth);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(qColor(palette::green, 0.08));
    shadow->setBlurRadius(48);
    shadow->setOffset(0, 10);
    card->setGraphicsEffect(shadow);
    centre->addStretch(1);
    // With 100 parts against 1 on each side, the card takes nearly all the room until it reaches
    // its maximum. On a page 1232 wide the margins leave 1200, the card stops at 850, and about
    // 175 remains on either side.
    centre->addWidget(card, 100);
    centre->addStretch(1);
    return card;
}

void WelcomePage::buildHeading(QWidget *card, QVBoxLayout *column)
{
    auto *icon = new QLabel(card);
    icon->setPixmap(appArtwork(48, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(homeLabel(QStringLiteral("Tallowmere"), uiFont(20, QFont::Bold), TextRole::Primary, false, card),
                      0, Qt::AlignHCenter);
    QLabel *headline = homeLabel(QStringLiteral("Your home. Your bills. Your way."), uiFont(29, QFont::Bold),
                                 TextRole::Primary, true, card);
    headline->setAlignment(Qt::AlignCenter);
    // Added without an alignment so that the headline gets the full width of the column and
    // centres its text within it. The labels around it keep their own width and are centred as a
    // whole.
    column->addWidget(headline);
    column->addWidget(homeLabel(QStringLiteral("Choose how you’d like to start your plan."), uiFont(16),
                                TextRole::Primary, false, card), 0, Qt::AlignHCenter);
}

// Option 1: the statement drop, with the three things it does.
void WelcomePage::buildStatementsOption(QWidget *card, QVBoxLayout *column)
{
    auto *tagRow = new QHBoxLayout;
    tagRow->setSpacing(10);
    tagRow->addWidget(optionTag(QStringLiteral("OPTION 1"), card));
    auto *recommended = new QLabel(QStringLiteral("RECOMMENDED · EASIEST WAY"), card);
    recommended->setFont(uiFont(11, QFont::ExtraBold));
    setPillLook(recommended, TextRole::Primary, qColor(palette::sunshine), 13, QSize(13, 7));
    tagRow->addWidget(recommended);
    tagRow->addStretch(1);
    column->addLayout(tagRow);
    // False asks for the large form: the zone sets no fixed height, and the label inside works out
    // its height from the width it is given.
    m_dropZone = new StatementDropZone(false, card);
    column->addWidget(m_dropZone);
    QLabel *startWith = homeLabel(QStringLiteral("Start with last month, the whole year, or earlier statements. Review "
                                                 "your suggested bills, then make the plan yours."),
                                  uiFont(12), TextRole::Primary, true, card);
    startWith->setAlignment(Qt::AlignCenter);
    column->addWidget(startWith);
    auto *steps = new QHBoxLayout;
    steps->setSpacing(30);
    steps->setContentsMargins(0, 3, 0, 0);
    // This stretch and its twin after the last step keep the three steps together in the middle.
    steps->addStretch(1);
    const QFont stepFont = uiFont(13, QFont::DemiBold);
    steps->addWidget(symbolText(QStringLiteral("doc.text"), QStringLiteral("Read payments"), stepFont,
                                TextRole::Primary, card));
    steps->addWidget(symbolText(QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Spot regular bills"),
                                stepFont, TextRole::Primary, card));
    steps->addWidget(symbolText(QStringLiteral("checkmark"), QStringLiteral("Review your plan"), stepFont,
                                TextRole::Primary, card));
    steps->addStretch(1);
    column->addLayout(steps);

    // The zone's signals go to Home without passing through this page. What comes of them, such as
    // a running import or the hover look, returns to the zone by way of refresh.
    connect(m_dropZone, &StatementDropZone::chooseRequested, &m_home, &Home::chooseStatements);
    connect(m_dropZone, &StatementDropZone::targetedChanged, &m_home, &Home::setHomeDropTarget);
    // Here an empty list goes to the import too, which reports it.
    connect(m_dropZone, &StatementDropZone::filesDropped, &m_home, &Home::importStatements);
}

void WelcomePage::buildDivider(QWidget *card, QVBoxLayout *column)
{
    const QColor green = qColor(palette::green);
    auto *divider = new QWidget(card);
    // Gives the divider a spoken meaning, as two lines and the word between them say little when
    // read aloud.
    divider->setAccessibleName(QStringLiteral("Or choose option two"));
    auto *dividerRow = new QHBoxLayout(divider);
    dividerRow->setContentsMargins(6, 2, 6, 2);
    dividerRow->setSpacing(24);
    // Both lines have the same stretch, which keeps the word in the exact middle whatever the
    // width.
    dividerRow->addWidget(dividerLine(green, divider), 1);
    dividerRow->addWidget(homeLabel(QStringLiteral("OR"), uiFont(23, QFont::ExtraBold), TextRole::Primary, false,
                                    divider));
    dividerRow->addWidget(dividerLine(green, divider), 1);
    column->addWidget(divider);
}

// Option 2: entering the details by hand, as one large button.
void WelcomePage::buildManualOption(QWidget *card, QVBoxLayout *column)
{
    auto *tag2Row = new QHBoxLayout;
    tag2Row->addWidget(optionTag(QStringLiteral("OPTION 2"), card));
    tag2Row->addStretch(1);
    column->addLayout(tag2Row);
    m_manual = new QPushButton(card);
    m_manual->setObjectName(QStringLiteral("manualStartButton"));
    m_manual->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, as its words are in child labels. Without this name a
    // screen reader would have nothing to announce, so it has to be kept in step with the texts in
    // fillManualButton.
    m_manual->setAccessibleName(QStringLiteral("Option 2, Enter my details manually. Add your bank account, regular "
                                               "income and bills in three simple steps."));
    // A QPushButton works out its size from its own text and icon, not from a layout placed inside
    // it, so the room for its face has to be given by hand.
    m_manual->setMinimumHeight(96);
    // A card more than a button, so it keeps its own gradient; its focus ring
    // is the one of every control on a dark fill.
    m_manual->setFocusPolicy(Qt::StrongFocus);
    styleGradientCardButton(m_manual);
    fillManualButton();
    column->addWidget(m_manual);
    column->addWidget(homeLabel(QStringLiteral("Start manually and add statements whenever you like."), uiFont(12),
                                TextRole::Primary, false, card), 0, Qt::AlignHCenter);

    // The capture binds to the Home object itself and not to the page, and Home is also the
    // connection's context. Nothing in the handler depends on this page's members.
    connect(m_manual, &QPushButton::clicked, &m_home, [&home = m_home] { home.setManualStart(true); });
}

// The manual button's face: a pencil, its two lines and an arrow, none of
// which takes the pointer from the button.
void WelcomePage::fillManualButton()
{
    auto *manualRow = new QHBoxLayout(m_manual);
    manualRow->setContentsMargins(25, 12, 25, 12);
    manualRow->setSpacing(18);
    auto *pencil = new QLabel(m_manual);
    pencil->setPixmap(symbolPixmap(QStringLiteral("square.and.pencil"), 35, Qt::white, devicePixelRatioF()));
    manualRow->addWidget(pencil);
    auto *manualText = new QVBoxLayout;
    manualText->setSpacing(6);
    manualText->addWidget(homeLabel(QStringLiteral("Enter my details manually"), uiFont(24, QFont::Bold),
                                    TextRole::OnBand, false, m_manual));
    manualText->addWidget(homeLabel(QStringLiteral("Add your bank account, regular income and bills in three simple "
                                                   "steps."),
                                    uiFont(14), TextRole::OnBand, true, m_manual));
    // The texts take all the spare width, which pushes the arrow to the right edge.
    manualRow->addLayout(manualText, 1);
    manualRow->addSpacing(8);
    auto *arrow = new QLabel(m_manual);
    arrow->setPixmap(symbolPixmap(QStringLiteral("arrow.right"), 26, Qt::white, devicePixelRatioF()));
    manualRow->addWidget(arrow);
    // Runs last because it reaches only the labels that exist by now. One added to the face later
    // would need the attribute set separately.
    for (QLabel *label : m_manual->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WelcomePage::buildErrorLine(QWidget *card, QVBoxLayout *column)
{
    // Starts out empty; refresh supplies the text and hides the label while there is no error. A
    // hidden widget takes no room in the column, so the foot then moves up.
    m_error = homeLabel(QString(), uiFont(13), TextRole::Warning, true, card);
    m_error->setObjectName(QStringLiteral("welcomeError"));
    m_error->setAlignment(Qt::AlignCenter);
    column->addWidget(m_error);
}

// The foot: links to the example planner and the help, and the privacy line.
void WelcomePage::buildFoot(QWidget *card, QVBoxLayout *column)
{
    auto *links = new QHBoxLayout;
    links->setSpacing(30);
    links->addStretch(1);
    QFont linkFont = uiFont(13, QFont::DemiBold);
    linkFont.setUnderline(true);
    QPushButton *example = plainButton(QStringLiteral("Explore an example planner"), QString(), linkFont, Surface::Light, card);
    example->setObjectName(QStringLiteral("explorePlannerButton"));
    QPushButton *help = plainButton(QStringLiteral("Ask for help"), QString(), linkFont, Surface::Light, card);
    help->setObjectName(QStringLiteral("welcomeHelpButton"));
    links->addWidget(example);
    links->addWidget(help);
    links->addStretch(1);
    column->addLayout(links);
    column->addWidget(symbolText(QStringLiteral("lock.fill"),
                                 privacyLine(),
                                 uiFont(12), TextRole::PrimaryQuiet, card),
                      0, Qt::AlignHCenter);

    // The panels are chosen by name, so these strings have to match the names that Home::openPanel
    // knows.
    connect(example, &QPushButton::clicked, &m_home,
            [&home = m_home] { home.openPanel(QStringLiteral("example-preview")); });
    connect(help, &QPushButton::clicked, &m_home, [&home = m_home] { home.openPanel(QStringLiteral("help")); });
}

void WelcomePage::connectStore()
{
    // The list compiles only while the three signals have the same signature. One with other
    // parameters would need a connect of its own.
    for (auto signal : {&StoreApi::importingChanged, &StoreApi::importActivityChanged, &StoreApi::errorChanged})
        connect(&m_home.store(), signal, this, &WelcomePage::refresh);
    // Brings in what Home itself holds, here the shared hover flag that refresh hands to the drop
    // zone.
    connect(&m_home, &Home::stateChanged, this, &WelcomePage::refresh);
}

void WelcomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Backdrop and scroll area are in no layout, because they have to cover the same area. Without
    // these two calls they would keep their old size when the page changes.
    m_backdrop->setGeometry(rect());
    m_scroll->setGeometry(rect());
}

void WelcomePage::refresh()
{
    // Sets everything from the current values, whichever signal called, so repeated or combined
    // signals do no harm.
    const StoreApi &store = m_home.store();
    m_dropZone->setImporting(store.importing(), store.importActivity());
    m_dropZone->setTargeted(m_home.homeDropTarget());
    // A manual start is barred while an import runs, just as the drop zone stops taking files and
    // clicks.
    m_manual->setEnabled(!store.importing());
    m_error->setText(store.error());
    m_error->setVisible(!store.error().isEmpty());
}
