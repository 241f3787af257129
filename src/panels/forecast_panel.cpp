/*
 * Shows the Store's balance forecast for a chosen range, with an optional trial amount of extra
 * spending. The first show, the controls and a change of day all lead to load(), which numbers the
 * request, reads the inputs and hands them to the coroutine fetch(). That waits for the Store and
 * passes a reply that is still the newest to display(), while error messages go to setIssue().
 */
#include "forecast_panel.h"

#include "look_kit.h"
#include "forecast_chart.h"
#include "forecast_texts.h"
#include "money.h"
#include "keyboard_focus.h"
#include "panel_look.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int rangePickerWidth = 190;
constexpr int warningsMaxHeight = 140;
QLabel *caption(const QString &text, QWidget *parent)
{
    return panelLabel(text, 11, TextRole::Secondary, QFont::Normal, true, parent);
}

} // namespace

ForecastPanel::ForecastPanel(StoreApi &store, std::function<QDate()> today, QWidget *parent)
    : QWidget(parent), m_store(store), m_today(std::move(today))
{
    setObjectName(QStringLiteral("forecastPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    buildRange(column);
    buildFigures(column);
    buildExperiment(column);

    // Sits outside m_figures, which stays hidden until a forecast arrives, so a first load that
    // fails can still show its message.
    m_issue = panelLabel(QString(), 13, TextRole::Error, QFont::Normal, true, this);
    m_issue->setObjectName(QStringLiteral("issueLine"));
    m_issue->hide();
    column->addWidget(m_issue);

    // Connected only after the build steps: adding the first range moves the picker's index from
    // -1 to 0 and emits currentIndexChanged, which would run load() before m_experiment and
    // m_extra exist.
    connect(&m_store, &StoreApi::snapshotChanged, this, &ForecastPanel::recordsChanged);
    connect(m_range, &QComboBox::currentIndexChanged, this, &ForecastPanel::load);
    connect(m_experiment, &QCheckBox::toggled, this, &ForecastPanel::experimentToggled);
    connect(m_extra, &QLineEdit::returnPressed, this, &ForecastPanel::load);
    connect(m_try, &QPushButton::clicked, this, &ForecastPanel::load);
    connect(m_warningsToggle, &QPushButton::toggled, this, [this](bool open) {
        m_warningsArea->setVisible(open);
        m_warningsToggle->setIcon(symbolIcon(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")));
    });
}

void ForecastPanel::buildRange(QVBoxLayout *column)
{
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(panelLabel(QStringLiteral("From today"), 13, TextRole::Primary));
    rangeRow->addStretch(1);
    m_range = new QComboBox(this);
    m_range->setObjectName(QStringLiteral("rangePicker"));
    m_range->setAccessibleName(QStringLiteral("Range"));
    m_range->setFixedWidth(rangePickerWidth);
    // Each entry carries its day count as item data, which load() reads back. The first one added,
    // 30 days, becomes the current choice.
    for (const RangeChoice &choice : forecastRanges())
        m_range->addItem(choice.text, choice.days);
    rangeRow->addWidget(m_range);
    column->addLayout(rangeRow);
}

void ForecastPanel::buildFigures(QVBoxLayout *column)
{
    m_figures = new QWidget(this);
    m_figures->setObjectName(QStringLiteral("forecastFigures"));
    auto *group = new QVBoxLayout(m_figures);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(8);
    auto *figuresRow = new QHBoxLayout;
    auto *safeColumn = new QVBoxLayout;
    safeColumn->addWidget(caption(QStringLiteral("Safe to spend"), m_figures));
    m_safe = panelLabel(QString(), 32, TextRole::Primary, QFont::DemiBold, false, m_figures);
    m_safe->setObjectName(QStringLiteral("safeToSpend"));
    safeColumn->addWidget(m_safe);
    auto *closingColumn = new QVBoxLayout;
    auto *closingCaption = caption(QStringLiteral("Forecast closing balance"), m_figures);
    closingCaption->setWordWrap(false);
    closingCaption->setAlignment(Qt::AlignRight);
    closingColumn->addWidget(closingCaption);
    m_closing = panelLabel(QString(), 22, TextRole::Primary, QFont::Normal, false, m_figures);
    m_closing->setObjectName(QStringLiteral("closingBalance"));
    m_closing->setAlignment(Qt::AlignRight);
    closingColumn->addWidget(m_closing);
    figuresRow->addLayout(safeColumn);
    figuresRow->addStretch(1);
    figuresRow->addLayout(closingColumn);
    group->addLayout(figuresRow);

    m_chart = new ForecastChart(m_figures);
    group->addWidget(m_chart);
    m_caption = caption(QString(), m_figures);
    m_caption->setObjectName(QStringLiteral("rangeCaption"));
    group->addWidget(m_caption);
    LabelLook shortfallLook;
    shortfallLook.wrap = true;
    m_shortfall = makeLabel(QString(), uiFont(13), qColor(palette::orange), shortfallLook, m_figures);
    m_shortfall->setObjectName(QStringLiteral("shortfallLine"));
    group->addWidget(m_shortfall);

    buildWarnings(group);
    group->addWidget(panelLabel(QStringLiteral("Uses confirmed account balances and scheduled payments. Planner Paid "
                                               "entries and statement history are not automatically reconciled with "
                                               "these balances."),
                                11, TextRole::Secondary, QFont::Normal, true, m_figures));
    m_figures->hide();
    column->addWidget(m_figures);
}

void ForecastPanel::buildWarnings(QVBoxLayout *group)
{
    m_warningsToggle = new QPushButton(m_figures);
    m_warningsToggle->setObjectName(QStringLiteral("warningsToggle"));
    m_warningsToggle->setCheckable(true);
    m_warningsToggle->setFont(uiFont(13));
    styleRowButton(m_warningsToggle);
    group->addWidget(m_warningsToggle, 0, Qt::AlignLeft);
    m_warningsArea = new QScrollArea(m_figures);
    m_warningsArea->setObjectName(QStringLiteral("warningsList"));
    // Lets the body grow with the labels display() adds; past the maximum height the list scrolls
    // instead of stretching the panel.
    m_warningsArea->setWidgetResizable(true);
    m_warningsArea->setFrameShape(QFrame::NoFrame);
    m_warningsArea->setMaximumHeight(warningsMaxHeight);
    auto *warningsBody = new QWidget(m_warningsArea);
    m_warningLines = new QVBoxLayout(warningsBody);
    m_warningLines->setContentsMargins(18, 0, 0, 0);
    m_warningLines->setSpacing(5);
    m_warningLines->setAlignment(Qt::AlignTop);
    m_warningsArea->setWidget(warningsBody);
    m_warningsArea->hide();
    group->addWidget(m_warningsArea);
}

void ForecastPanel::buildExperiment(QVBoxLayout *column)
{
    column->addWidget(ruleLine(qColor(palette::green, 0.18), this));

    m_experiment = new QCheckBox(QStringLiteral("Try spending a little extra"), this);
    m_experiment->setObjectName(QStringLiteral("experimentToggle"));
    m_experiment->setFont(uiFont(13));
    column->addWidget(m_experiment);

    m_extraRow = new QWidget(this);
    auto *extraColumn = new QVBoxLayout(m_extraRow);
    extraColumn->setContentsMargins(0, 0, 0, 0);
    extraColumn->setSpacing(6);
    auto *extraRow = new QHBoxLayout;
    extraRow->addWidget(panelLabel(QStringLiteral("Extra spending (£)"), 13, TextRole::Primary));
    m_extra = new QLineEdit(m_extraRow);
    m_extra->setObjectName(QStringLiteral("extraField"));
    m_extra->setPlaceholderText(QStringLiteral("0.00"));
    m_extra->setAccessibleName(QStringLiteral("Extra spending in pounds"));
    styleField(m_extra);
    claimReturnKey(m_extra);
    extraRow->addWidget(m_extra, 1);
    m_try = borderedButton(QStringLiteral("Try it"), m_extraRow);
    m_try->setObjectName(QStringLiteral("tryButton"));
    extraRow->addWidget(m_try);
    extraColumn->addLayout(extraRow);
    extraColumn->addWidget(caption(QStringLiteral("A temporary experiment. Your records stay as they are."), m_extraRow));
    m_extraRow->hide();
    column->addWidget(m_extraRow);
}

void ForecastPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again each time the panel is hidden and reshown, so only the first one
    // loads. m_shown also keeps recordsChanged() from loading before then.
    if (m_shown)
        return;
    m_shown = true;
    load();
}

void ForecastPanel::experimentToggled(bool on)
{
    // Both directions ask again: ticking takes in whatever is typed, unticking goes back to an
    // extra of 0. The text stays in the hidden field and counts again at the next tick.
    m_extraRow->setVisible(on);
    load();
}

// A change on the same day as the newest load asks for nothing, even if that load failed, since
// m_askedOn is set when asking.
void ForecastPanel::recordsChanged()
{
    // The records reloaded at the turn of the day: a forecast from
    // yesterday would start a day late.
    if (m_shown && m_today() != m_askedOn)
        load();
}

void ForecastPanel::load()
{
    // Counted before the amount is checked, so an unreadable one also retires a load still
    // waiting. If load 4 is pending and load 5 stops at a bad amount, reply 4 is dropped because 4
    // != 5, and the message stays.
    const quint64 load = ++m_loads;
    m_askedOn = m_today();
    const int days = m_range->currentData().toInt();
    const std::variant<Pence, AppError> extra = extraPence(m_experiment->isChecked(), m_extra->text());
    if (const AppError *error = std::get_if<AppError>(&extra)) {
        setIssue(error->message());
        return;
    }
    // The returned task is not kept: a QCoro coroutine starts at once and carries on by itself
    // after suspending.
    fetch(load, m_askedOn, days, std::get<Pence>(extra));
}

QCoro::Task<> ForecastPanel::fetch(quint64 load, QDate askedOn, int days, Pence extra)
{
    // The panel can be destroyed during the wait. Between the await and the check below only
    // locals are touched, and self must be tested before m_loads, which belongs to the panel.
    QPointer<ForecastPanel> self(this);
    StoreApi *store = &m_store;
    std::optional<Forecast> reply;
    QString failure;
    try {
        reply = co_await store->forecast(days, extra);
    } catch (const AppError &error) {
        // Held until after the check, so a stale load's failure is dropped just like a stale
        // reply.
        failure = error.message();
    }
    // A closed panel, or a newer load started since: this reply is stale.
    if (!self || load != m_loads)
        co_return;
    if (reply) {
        // Must come before display(), which reads it for the caption.
        m_shownAskedOn = askedOn;
        display(*reply);
        setIssue(QString());
    } else {
        // The figures of the last successful load, if there was one, stay up above the message.
        setIssue(failure);
    }
}

void ForecastPanel::display(const Forecast &forecast)
{
    m_forecast = forecast;
    m_safe->setText(currency(forecast.safe));
    m_closing->setText(currency(forecast.closing));
    m_chart->setPoints(forecast.points);
    // m_shownAskedOn is invalid when display() is called before any load has succeeded, so today
    // stands in. The day shows only for a forecast without points.
    m_caption->setText(rangeCaption(m_shownAskedOn.isValid() ? m_shownAskedOn : m_today(), forecast));
    const QString shortfall = shortfallLine(forecast);
    m_shortfall->setText(shortfall);
    m_shortfall->setVisible(!shortfall.isEmpty());

    const QString label = warningsLabel(forecast);
    m_warningsToggle->setText(label);
    m_warningsToggle->setVisible(!label.isEmpty());
    // The toggle keeps its checked state when the warnings go away, so a list left open reappears
    // with the next warnings. The icon is set here too because the toggled handler runs only on a
    // change.
    m_warningsArea->setVisible(!label.isEmpty() && m_warningsToggle->isChecked());
    m_warningsToggle->setIcon(symbolIcon(m_warningsToggle->isChecked() ? QStringLiteral("chevron.down")
                                                                       : QStringLiteral("chevron.right")));
    // takeAt() only detaches an item, so the label and its layout item are each deleted; otherwise
    // old warnings would stay as children of the body.
    while (QLayoutItem *child = m_warningLines->takeAt(0)) {
        delete child->widget();
        delete child;
    }
    for (const QString &warning : forecast.warnings)
        m_warningLines->addWidget(caption(warning, m_warningsArea->widget()));
    m_figures->show();
}

void ForecastPanel::setIssue(const QString &text)
{
    m_issue->setText(text);
    m_issue->setVisible(!text.isEmpty());
}
