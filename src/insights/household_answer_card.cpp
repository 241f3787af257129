/*
 * Lays out the answer card once and afterwards changes only what its lines say. The constructor
 * makes every line the card can show, connects the context and the store to refresh(), and then
 * calls it. refresh() asks householdAnswer() for words and tones, copies them into the labels and
 * hides the lines that have nothing to say. The wording is decided there; the card itself decides
 * only visibility and layout.
 */
#include "household_answer_card.h"

#include "look_kit.h"
#include "card_row_button.h"
#include "planner_context.h"
#include "home_look.h"
#include "household_answer_texts.h"
#include "palette.h"
#include "panel_lines_view.h"
#include "shell_look.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void setTone(QLabel *label, Tone tone)
{
    setLabelColour(label, toneColour(tone));
}

// Hands back the label it was given, so that a label can be made, named and kept in one statement.
QLabel *named(QLabel *label, const QString &name)
{
    label->setObjectName(name);
    return label;
}

} // namespace

HouseholdAnswerCard::HouseholdAnswerCard(PlannerContext &context, QWidget *parent)
    : RoundedPanel(Qt::white, 14, parent), m_context(context)
{
    setObjectName(QStringLiteral("householdAnswer"));
    setBorder(qColor(palette::gold, 0.6));
    const QColor ink = qColor(palette::ink);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *house = new QLabel(this);
    house->setPixmap(symbolPixmap(QStringLiteral("house.fill"), 16, ink, devicePixelRatioF()));
    titleRow->addWidget(house);
    // This label and the other empty ones below get their text from refresh() at the end of the
    // constructor.
    m_title = named(homeLabel(QString(), uiFont(16, QFont::Bold), TextRole::Body, false, this),
                    QStringLiteral("answerTitle"));
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    QPushButton *setup = plainButton(QStringLiteral("Setup"), QString(), uiFont(12), Surface::Light, this);
    m_setup = setup;
    setup->setObjectName(QStringLiteral("setupButton"));
    addFocusRing(setup);
    titleRow->addWidget(setup);
    column->addLayout(titleRow);

    // Both answer columns are added with a stretch of 1, so they share the spare width equally,
    // and the stretch at the foot of each keeps its lines at the top when the other column is
    // taller.
    auto *answers = new QHBoxLayout;
    answers->setSpacing(24);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(homeLabel(QStringLiteral("After my bills, how much will I have left?"), uiFont(17, QFont::DemiBold),
                              TextRole::Body, true, this));
    m_left = named(homeLabel(QString(), uiFont(28, QFont::Bold), TextRole::Body, false, this),
                   QStringLiteral("leftFigure"));
    left->addWidget(m_left);
    m_breakdown = named(homeLabel(QString(), uiFont(13), TextRole::Body, true, this), QStringLiteral("breakdownLine"));
    left->addWidget(m_breakdown);
    left->addStretch(1);
    answers->addLayout(left, 1);
    QWidget *rule = filledRule(Qt::Vertical, dividerColour(), this);
    // A fixed height, with the top alignment below, keeps the rule from growing with the columns
    // when their text wraps.
    rule->setFixedHeight(85);
    answers->addWidget(rule, 0, Qt::AlignTop);
    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(homeLabel(QStringLiteral("When do I need to put money in?"), uiFont(17, QFont::DemiBold),
                               TextRole::Body, true, this));
    m_right = named(homeLabel(QString(), uiFont(25, QFont::Bold), TextRole::Body, false, this),
                    QStringLiteral("rightFigure"));
    right->addWidget(m_right);
    m_date = named(homeLabel(QString(), uiFont(13), TextRole::Body, true, this), QStringLiteral("dateLine"));
    right->addWidget(m_date);
    m_request = named(homeLabel(QString(), uiFont(14), TextRole::Body, true, this), QStringLiteral("requestLine"));
    right->addWidget(m_request);
    right->addStretch(1);
    answers->addLayout(right, 1);
    column->addLayout(answers);

    m_account = named(homeLabel(QString(), uiFont(12), TextRole::Body, true, this), QStringLiteral("accountLine"));
    column->addWidget(m_account);
    // The warning sign and its sentence sit in a widget of their own, so refresh() can show or
    // hide both with one call. Its layout has no margins, which keeps it in line with the account
    // line above.
    m_estimate = new QWidget(this);
    m_estimate->setObjectName(QStringLiteral("estimateLine"));
    auto *estimateRow = new QHBoxLayout(m_estimate);
    estimateRow->setContentsMargins(0, 0, 0, 0);
    auto *warning = new QLabel(m_estimate);
    warning->setPixmap(symbolPixmap(QStringLiteral("exclamationmark.triangle"), 12, qColor(palette::coral), devicePixelRatioF()));
    estimateRow->addWidget(warning);
    estimateRow->addWidget(homeLabel(QStringLiteral("Estimate: check your balance date, payment matches and any missing "
                                                    "bill or income details."),
                                     uiFont(12, QFont::Medium), TextRole::Warning, true, m_estimate),
                           1);
    column->addWidget(m_estimate);

    // Offered only while it brings a setup page back; a hidden mark would
    // otherwise linger unseen.
    connect(setup, &QPushButton::clicked, &context, [&context] {
        // Asked again at the click, because the button's visibility dates from the last refresh().
        if (context.setupCanReopen())
            context.reopenSetup();
    });
    // Whether the setup can be reopened is known to the context and not read from the store, so
    // the store's signals alone would not cover the button.
    connect(&context, &PlannerContext::stateChanged, this, &HouseholdAnswerCard::refresh);
    StoreApi &store = context.store();
    // These match what refresh() reads from the store: the primary account, the plan and the
    // displayed month. A new store field used there needs its signal here as well.
    for (auto signal : {&StoreApi::snapshotChanged, &StoreApi::planChanged, &StoreApi::monthChanged})
        connect(&store, signal, this, &HouseholdAnswerCard::refresh);
    refresh();
}

void HouseholdAnswerCard::refresh()
{
    const StoreApi &store = m_context.store();
    // The plan is passed as a pointer, null when there is none, and is used only during this call.
    // The card keeps no pointer into the store's plan.
    const HouseholdAnswer answer =
        householdAnswer(store.plan() ? &*store.plan() : nullptr, store.primaryAccount(), m_context.displayedMonth());
    m_title->setText(answer.title);
    m_left->setText(answer.leftFigure);
    setTone(m_left, answer.leftTone);
    // An absent line is hidden, which frees its room in the column, and its text is emptied too,
    // so that no words of an earlier month stay in the label.
    m_breakdown->setVisible(answer.breakdown.has_value());
    m_breakdown->setText(answer.breakdown.value_or(QString()));
    // The large figure and the request line exclude each other: when the answer holds a request,
    // the figure is hidden and the request takes its place.
    m_right->setVisible(!answer.request);
    m_right->setText(answer.rightFigure);
    setTone(m_right, answer.rightTone);
    m_date->setVisible(answer.dateLine.has_value());
    m_date->setText(answer.dateLine.value_or(QString()));
    m_request->setVisible(answer.request.has_value());
    m_request->setText(answer.request.value_or(QString()));
    m_account->setText(answer.accountLine);
    m_estimate->setVisible(answer.estimate);
    m_setup->setVisible(m_context.setupCanReopen());
}

QWidget *householdAnswerCard(PlannerContext &context)
{
    return new HouseholdAnswerCard(context);
}
