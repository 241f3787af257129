/*
 * Builds the help sheet and redraws its topic list from m_state. Searching, showing all topics and
 * toggling a row each change the state through the helper functions and then call render, which
 * throws the old rows away and makes new ones. Typing alone only records the question; the list
 * waits until it is submitted. The rows keep no state that matters, so whatever must survive a
 * rebuild belongs in m_state or has to be carried over inside render, as the focus and scroll
 * position are.
 */
#include "help_centre.h"

#include "platform_words.h"

#include "help_topic_row.h"
#include "control_style.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

HelpCentre::HelpCentre(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("helpCentre"));
    setFixedSize(fixedSize);
    setOutsideDismiss(this, true, false);
    QPalette colours = palette();
    // Child widgets inherit this palette entry, so labels without a colour of their own write in
    // green.
    colours.setColor(QPalette::WindowText, qColor(palette::green));
    setPalette(colours);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(18);

    buildHeader(column);

    auto *intro = new QLabel(withPlatformWords(QStringLiteral("Choose a question below to show its answer, or search in "
                                                              "your own words. This help works privately on your Mac.")),
                             this);
    intro->setObjectName(QStringLiteral("helpIntro"));
    intro->setFont(uiFont(14));
    intro->setWordWrap(true);
    intro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(intro);

    buildSearch(column);
    buildTopics(column);

    // The sheet opens with the search field ready for typing.
    setFocusProxy(m_question);
    // This must come after the three build steps, because render uses the button, scroll area and
    // row layout they create.
    render();
}

void HelpCentre::buildHeader(QVBoxLayout *column)
{
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(symbolPixmap(QStringLiteral("questionmark.bubble.fill"), 26, qColor(palette::green),
                                 devicePixelRatioF()));
    header->addWidget(icon);
    auto *title = new QLabel(QStringLiteral("A little help, whenever you need it"), this);
    title->setObjectName(QStringLiteral("helpTitle"));
    title->setFont(uiFont(23, QFont::Bold));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(title);
    header->addStretch(1);
    // Escape closes the sheet from anywhere inside it (the sheet host sees to
    // that), as "Done" does.
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    // In a dialog an auto-default button can answer Return, which here belongs to the search
    // field; the other buttons turn it off too.
    done->setAutoDefault(false);
    applyButtonStyle(done, ButtonStyle::Secondary);
    connect(done, &QPushButton::clicked, this, [this] { dismissSheet(this); });
    header->addWidget(done);
    column->addLayout(header);
}

void HelpCentre::buildSearch(QVBoxLayout *column)
{
    auto *searchRow = new QHBoxLayout;
    m_question = new QLineEdit(this);
    m_question->setObjectName(QStringLiteral("questionField"));
    m_question->setPlaceholderText(QStringLiteral("Try: Has my housemate paid?"));
    // The example question goes once the user types; the field keeps its name.
    m_question->setAccessibleName(QStringLiteral("Search help"));
    m_question->setMinimumHeight(30);
    // This also runs when showAll clears the field, so the recorded question follows the field
    // however it changes.
    connect(m_question, &QLineEdit::textChanged, this, [this](const QString &text) { m_state.question = text; });
    connect(m_question, &QLineEdit::returnPressed, this, &HelpCentre::search);
    searchRow->addWidget(m_question, 1);
    auto *find = new QPushButton(QStringLiteral("Find help"), this);
    find->setObjectName(QStringLiteral("findHelpButton"));
    find->setAutoDefault(false);
    applyButtonStyle(find, ButtonStyle::Primary);
    connect(find, &QPushButton::clicked, this, &HelpCentre::search);
    searchRow->addWidget(find);
    // render shows this button only while a submitted question is held, so it is hidden when the
    // sheet opens.
    m_allTopics = new QPushButton(QStringLiteral("All topics"), this);
    m_allTopics->setObjectName(QStringLiteral("allTopicsButton"));
    m_allTopics->setAutoDefault(false);
    applyButtonStyle(m_allTopics, ButtonStyle::Secondary);
    connect(m_allTopics, &QPushButton::clicked, this, &HelpCentre::showAll);
    searchRow->addWidget(m_allTopics);
    column->addLayout(searchRow);
}

void HelpCentre::buildTopics(QVBoxLayout *column)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("topicScroll"));
    // The list takes the width of the viewport, so long texts can wrap; with the sideways scroll
    // bar off, wider content could not be reached.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list itself is no stop for Tab: its rows are.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it. Qt wants the layout in place before that call.
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("topicList"));
    m_list->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(12);
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll, 1);
}

void HelpCentre::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(qColor(palette::warmPaper));
    painter.drawRoundedRect(QRectF(rect()), 12, 12); // the sheet's own rounded corners
}

void HelpCentre::search()
{
    m_state.question = m_question->text();
    runHelpSearch(m_state);
    render();
}

void HelpCentre::showAll()
{
    showAllHelpTopics(m_state);
    // Without this the old words would stay in the field, and the next Return would search for
    // them again.
    m_question->clear();
    render();
}

void HelpCentre::toggle(const QString &id)
{
    toggleHelpTopic(m_state, id);
    render();
}

void HelpCentre::render()
{
    // Read before the rows go, since emptying the list can move the scroll bar.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // A row toggled from the keyboard is rebuilt; the focus follows it to
    // its new row rather than falling out of the list.
    QString focusedTopic;
    // The focus is usually on a button inside a row, so the walk climbs from it to the row that is
    // a direct child of the list. The topic's id is the row's object name without the prefix. It
    // ends with no id when the focus is elsewhere, and it must run before the rows are hidden,
    // because a hidden widget loses the focus.
    for (QWidget *widget = QApplication::focusWidget(); widget && widget != m_list; widget = widget->parentWidget()) {
        if (widget->objectName().startsWith(topicRowPrefix) && widget->parentWidget() == m_list) {
            focusedTopic = widget->objectName().mid(topicRowPrefix.size());
            break;
        }
    }
    m_allTopics->setVisible(!m_state.submitted.isEmpty());
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // A row may be the sender of the click that led here, so it goes later;
        // hidden now so it is never drawn again.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller. Deleting it does not delete the row's widget,
        // which is why that is dealt with separately; the closing stretch has no widget at all.
        delete item;
    }
    const HelpListing listing = helpListing(m_state);
    // The listing then holds the full set of topics, so the message stands above them rather than
    // above an empty list.
    if (listing.noMatch) {
        auto *noMatch = new QLabel(QStringLiteral("No exact topic found. Try a shorter phrase such as ‘payment’, "
                                                  "‘annual bill’ or ‘backup’. Browse all topics below."),
                                   m_list);
        noMatch->setObjectName(QStringLiteral("noMatchLabel"));
        noMatch->setFont(uiFont(13, QFont::DemiBold));
        noMatch->setWordWrap(true);
        m_rows->addWidget(noMatch);
    }
    for (const HelpTopic &topic : listing.topics) {
        auto *row = new HelpTopicRow(topic, m_state.expanded.contains(topic.id), m_list);
        // The lambda keeps its own copy because the listing is gone by the time of a click. toggle
        // receives a reference to that copy, which stays valid during render since the clicked row
        // is deleted later, not at once.
        const QString id = topic.id;
        connect(row, &HelpTopicRow::toggled, this, [this, id] { toggle(id); });
        m_rows->addWidget(row);
        // If a new search no longer lists the topic, no row matches and the focus is not put back.
        if (id == focusedTopic)
            row->toggleButton()->setFocus(Qt::OtherFocusReason);
    }
    // The stretch takes up spare height so that a short list stays at the top. The loop above
    // removed the previous one, so one is added on each render.
    m_rows->addStretch(1);
    // The bar bounds the value to its range, so an old position beyond the end of a shorter list
    // does no harm.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}
