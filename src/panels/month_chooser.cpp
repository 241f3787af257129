/*
 * Builds a year stepper above a grid of twelve month buttons and turns a click into the Store's
 * displayed month. The constructor, the arrows and the first show all change the year through
 * setYear, which holds the lower limit and keeps the label and the back arrow in step with m_year.
 * A month click runs choose, which sets the month and then starts reload, a coroutine that closes
 * the sheet only after success.
 */
#include "month_chooser.h"

#include "panel_look.h"
#include "sheet_host.h"
#include "store_api.h"
#include "symbol_icon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int gridColumns = 4;
constexpr int gridRowSpacing = 18;
constexpr int monthPadding = 14;

// The button shows only an icon, so the accessible name is what a screen reader has to announce.
QPushButton *chevron(const QString &symbol, const QString &name, const QString &accessible, QWidget *parent)
{
    auto *button = borderedButton(QString(), parent);
    button->setObjectName(name);
    button->setAccessibleName(accessible);
    button->setIcon(symbolIcon(symbol));
    button->setIconSize(QSize(14, 14));
    return button;
}

} // namespace

std::vector<QString> monthNames()
{
    std::vector<QString> names;
    const QLocale locale;
    for (int month = 1; month <= 12; ++month)
        names.push_back(locale.standaloneMonthName(month, QLocale::LongFormat));
    return names;
}

bool canStepBack(int year)
{
    // Strictly greater: 2001 can step back to 2000, and 2000 cannot step back.
    return year > earliestYear;
}

QDate chosenMonth(int year, int month)
{
    return QDate(year, month, 1);
}

MonthChooser::MonthChooser(StoreApi &store, QDate today, QWidget *parent)
    : QWidget(parent), m_store(store), m_year(store.month().isValid() ? store.month().year() : today.year())
{
    setObjectName(QStringLiteral("monthChooser"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto *yearRow = new QHBoxLayout;
    m_previous = chevron(QStringLiteral("chevron.left"), QStringLiteral("previousYear"),
                         QStringLiteral("Previous year"), this);
    m_next = chevron(QStringLiteral("chevron.right"), QStringLiteral("nextYear"), QStringLiteral("Next year"), this);
    m_yearLabel = panelLabel(QString(), 22, TextRole::Primary, QFont::DemiBold);
    m_yearLabel->setObjectName(QStringLiteral("yearLabel"));
    yearRow->addWidget(m_previous);
    yearRow->addStretch(1);
    yearRow->addWidget(m_yearLabel);
    yearRow->addStretch(1);
    yearRow->addWidget(m_next);
    column->addLayout(yearRow);

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(gridRowSpacing);
    const std::vector<QString> names = monthNames();
    for (int month = 1; month <= 12; ++month) {
        auto *button = borderedButton(names[std::size_t(month - 1)], this);
        button->setObjectName(QStringLiteral("month%1").arg(month));
        button->setMinimumHeight(button->fontMetrics().height() + 2 * monthPadding);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Months count from 1 and cells from 0: July gives 6 / 4 = 1 and 6 % 4 = 2, the second
        // row's third column.
        grid->addWidget(button, (month - 1) / gridColumns, (month - 1) % gridColumns);
        connect(button, &QPushButton::clicked, this, [this, month] { choose(month); });
    }
    for (int c = 0; c < gridColumns; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);

    connect(m_previous, &QPushButton::clicked, this, [this] { setYear(m_year - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { setYear(m_year + 1); });
    // Comes last because setYear writes to the label and the back arrow, which must exist by now.
    // It also clamps the year taken from the Store.
    setYear(m_year);
}

void MonthChooser::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opens on the displayed month's year, whatever today is; a sheet
    // stacked above and closed again does not reset the year shown.
    if (!m_opened && m_store.month().isValid())
        setYear(m_store.month().year());
    m_opened = true;
}

void MonthChooser::setYear(int year)
{
    // A year of 1999 becomes 2000 here, whichever caller asked for it.
    m_year = std::max(year, earliestYear);
    // Plain digits: a locale would group them ("2,026").
    m_yearLabel->setText(QString::number(m_year));
    m_previous->setEnabled(canStepBack(m_year));
}

void MonthChooser::choose(int month)
{
    m_store.setMonth(chosenMonth(m_year, month));
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle.
    reload();
}

QCoro::Task<> MonthChooser::reload()
{
    // The sheet can be destroyed while the reload is awaited, so nothing after the co_await may
    // touch a member before this guard has been tested.
    QPointer<MonthChooser> self(this);
    StoreApi *store = &m_store;
    const bool reloaded = co_await store->reload();
    // On a failure the sheet stays open, the chosen month stays displayed.
    if (!reloaded)
        co_return;
    if (self)
        dismissSheet(self);
}
