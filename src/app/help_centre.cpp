#include "help_centre.h"

#include "platform_words.h"

#include "help_topic_row.h"
#include "panel_frame.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

HelpCentre::HelpCentre(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("helpCentre"));
    setFixedSize(fixedSize);
    setOutsideDismiss(this, true, false);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, qColor(palette::green));
    setPalette(colours);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(18);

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
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, [this] { dismissSheet(this); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, done, &QPushButton::click);
    header->addWidget(done);
    column->addLayout(header);

    auto *intro = new QLabel(withPlatformWords(QStringLiteral("Choose a question below to show its answer, or search in "
                                                              "your own words. This help works privately on your Mac.")),
                             this);
    intro->setObjectName(QStringLiteral("helpIntro"));
    intro->setFont(uiFont(14));
    intro->setWordWrap(true);
    intro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(intro);

    auto *searchRow = new QHBoxLayout;
    m_question = new QLineEdit(this);
    m_question->setObjectName(QStringLiteral("questionField"));
    m_question->setPlaceholderText(QStringLiteral("Try: Has my housemate paid?"));
    m_question->setMinimumHeight(30);
    connect(m_question, &QLineEdit::textChanged, this, [this](const QString &text) { m_state.question = text; });
    connect(m_question, &QLineEdit::returnPressed, this, &HelpCentre::search);
    searchRow->addWidget(m_question, 1);
    auto *find = new QPushButton(QStringLiteral("Find help"), this);
    find->setObjectName(QStringLiteral("findHelpButton"));
    find->setAutoDefault(false);
    stylePrimaryButton(find);
    connect(find, &QPushButton::clicked, this, &HelpCentre::search);
    searchRow->addWidget(find);
    m_allTopics = new QPushButton(QStringLiteral("All topics"), this);
    m_allTopics->setObjectName(QStringLiteral("allTopicsButton"));
    m_allTopics->setAutoDefault(false);
    connect(m_allTopics, &QPushButton::clicked, this, &HelpCentre::showAll);
    searchRow->addWidget(m_allTopics);
    column->addLayout(searchRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("topicScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("topicList"));
    m_list->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(12);
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll, 1);

    render();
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
    const int scrolled = m_scroll->verticalScrollBar()->value();
    m_allTopics->setVisible(!m_state.submitted.isEmpty());
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // A row may be the sender of the click that led here, so it goes later;
        // hidden now so it is never drawn again.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const HelpListing listing = helpListing(m_state);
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
        const QString id = topic.id;
        connect(row, &HelpTopicRow::toggled, this, [this, id] { toggle(id); });
        m_rows->addWidget(row);
    }
    m_rows->addStretch(1);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}
