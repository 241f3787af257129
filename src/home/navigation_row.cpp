/*
 * Carries the month controls of the header and passes their clicks on: the forecast and return
 * buttons call Home, and the navigator's moves go straight to the store. The row keeps no month
 * itself. refresh() reads the month, the plan and the loading state from Home and the store and
 * pushes them into the child widgets; nothing here listens for changes, so the owner must call it
 * after each one. Placement is separate: resizeEvent() runs place(), which depends only on the
 * size.
 */
#include "navigation_row.h"

#include "dates.h"
#include "home.h"
#include "home_look.h"
#include "look_kit.h"
#include "navigation_row_geometry.h"
#include "period_navigator.h"
#include "shell_look.h"
#include "store_api.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

// Members are built in the order they are declared, and Qt stacks later siblings on top, so where
// the layers overlap the navigator and the return button cover the note.
NavigationRow::NavigationRow(Home &home, QWidget *parent)
    : QWidget(parent),
      m_home(home),
      m_note(homeLabel(navigationNote, uiFont(11), TextRole::OnBandNote, true, this)),
      m_forecast(plainButton(QStringLiteral("Cash forecast"), QStringLiteral("chart.line.uptrend.xyaxis"),
                             uiFont(12, QFont::DemiBold), Surface::Dark, this)),
      m_navigator(new PeriodNavigator(home.presentMonth(), true, this)),
      m_return(new QPushButton(QStringLiteral("This Month"), this))
{
    setObjectName(QStringLiteral("navigationRow"));
    m_note->setObjectName(QStringLiteral("navigationNote"));
    // At most two lines: the label is as high as two lines and no more.
    m_note->setFixedHeight(2 * QFontMetrics(m_note->font()).lineSpacing());
    m_forecast->setObjectName(QStringLiteral("cashForecastButton"));
    m_navigator->setObjectName(QStringLiteral("periodNavigator"));
    m_return->setObjectName(QStringLiteral("returnMonthButton"));
    m_return->setFont(uiFont(12, QFont::DemiBold));
    applyButtonStyle(m_return, ButtonStyle::Primary, Surface::Dark);
    // Its place in the row is fixed and narrow: the title needs the room more
    // than the usual side padding does.
    setButtonPadding(m_return, 4, 2);

    connect(m_forecast, &QPushButton::clicked, &home, [&home] { home.openPanel(QStringLiteral("forecast")); });
    connect(m_return, &QPushButton::clicked, &home, &Home::returnToPresent);
    StoreApi &store = home.store();
    connect(m_navigator, &PeriodNavigator::moveRequested, &store, &StoreApi::moveMonth);
    // The geometry centres the navigator and the return button on y = 22, half of this height, so
    // the two values must change together.
    setFixedHeight(int(navigationRowHeight));
    // Collected once, after the navigator has made its buttons. Those of the month chooser are
    // created on opening and are not in the list.
    std::vector<QWidget *> monthButtons{m_return};
    for (QAbstractButton *button : m_navigator->findChildren<QAbstractButton *>())
        monthButtons.push_back(button);
    // Must exist before refresh(), which uses it at once.
    m_keepFocus = std::make_unique<FocusThroughWork>(this, std::move(monthButtons));
    refresh();
}

QSize NavigationRow::sizeHint() const
{
    return {1000, int(navigationRowHeight)};
}

void NavigationRow::refresh()
{
    const StoreApi &store = m_home.store();
    const QDate displayed = m_home.displayedMonth();
    // The chooser counts its moves from this month, while the label prefers the plan's month set
    // below.
    m_navigator->setDisplayedMonth(store.month());
    // The navigator is given the month Home reads from the plan, so the title,
    // the figures and the navigator always name the same month.
    m_navigator->setPlanMonth(store.plan() ? std::optional<QString>(monthKey(displayed)) : std::nullopt);
    // Disabling a button that has the focus makes Qt move the focus elsewhere, so the change is
    // made inside the callback handed to m_keepFocus.
    m_keepFocus->follow(store.changingMonth(), [this, changing = store.changingMonth()] {
        m_navigator->setChangingMonth(changing);
        m_return->setEnabled(!changing);
    });
    m_navigator->setPresentMonth(m_home.presentMonth());
    m_navigator->setToolTip(m_home.periodDetail());
    m_return->setToolTip(returnButtonToolTip(m_home.presentMonth()));
}

void NavigationRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void NavigationRow::place()
{
    const NavigationRowGeometry geometry = navigationRowGeometry(width());
    const int noteHeight = m_note->height();
    m_note->setGeometry(0, (height() - noteHeight) / 2, int(geometry.noteWidth), noteHeight);
    const QSize forecast = m_forecast->sizeHint();
    m_forecast->setGeometry(width() - forecast.width(), (height() - forecast.height()) / 2, forecast.width(),
                            forecast.height());
    m_navigator->setGeometry(geometry.navigator.toRect());
    m_return->setGeometry(geometry.returnButton.toRect());
}
