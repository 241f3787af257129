#include "period_navigator.h"

#include "busy_spinner.h"
#include "control_style.h"
#include "keyboard_focus.h"
#include "look_kit.h"
#include "dates.h"
#include "month_bounds.h"
#include "popup_frame.h"
#include "period_months.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int stepWidth = 60;
constexpr int monthWidth = 174;
constexpr int buttonHeight = 38;
constexpr int gap = 6;

// One size for every month label, the largest up to 17 px at which the
// longest month name with its year and the calendar symbol fits the button,
// so no month is ever cut short.
QFont monthLabelFont()
{
    const int available = monthWidth - 18 - 6 - 8 - 4;
    for (int size = 17; size > 11; --size) {
        const QFont font = uiFont(size, QFont::DemiBold);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("September 2026")) <= available)
            return font;
    }
    return uiFont(11, QFont::DemiBold);
}
constexpr int chooserWidth = 350;
constexpr int yearRowsShown = 12;
} // namespace

// One of the navigator's three buttons, painted to its own look.
class NavigatorButton : public QAbstractButton
{
public:
    struct Look {
        QColor text;
        QColor fill;
        QColor border;
        QFont font;
    };

    NavigatorButton(Look look, Surface surface, QWidget *parent)
        : QAbstractButton(parent), m_look(std::move(look)), m_surface(surface), m_spin(this)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    void setSymbol(const QString &symbol, bool before)
    {
        m_symbol = symbol;
        m_symbolBefore = before;
        update();
    }

    // In place of the symbol, a small turning progress mark.
    void setBusy(bool busy) { m_spin.setRunning(busy); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(m_look.border, 1));
        painter.setBrush(m_look.fill);
        painter.drawRoundedRect(box, 8, 8);
        if (showsFocusRing(this))
            drawFocusRing(painter, QRectF(rect()), 8, m_surface);

        painter.setOpacity(isEnabled() ? 1.0 : 0.45);
        painter.setFont(m_look.font);
        const QFontMetrics metrics(m_look.font);
        const bool large = m_symbol == QStringLiteral("calendar");
        const int iconSide = large ? 18 : 11;
        const int spacing = large ? 6 : 3;
        // One size for every month: a long name is cut short, never shrunk,
        // so the label does not change size from month to month.
        const int available = width() - iconSide - spacing - 8;
        const QString label = metrics.elidedText(text(), Qt::ElideRight, available);
        const int textWidth = metrics.horizontalAdvance(label);
        const int total = textWidth + spacing + iconSide;
        int x = (width() - total) / 2;
        const int iconY = (height() - iconSide) / 2;
        const auto drawIcon = [&](int at) {
            if (m_spin.running()) {
                paintSpinner(painter, QRectF(at + 1, iconY + 1, iconSide - 2, iconSide - 2), m_look.text,
                             m_spin.angle());
            } else if (!m_symbol.isEmpty()) {
                const int side = large ? 13 : iconSide;
                painter.drawPixmap(at + (iconSide - side) / 2, (height() - side) / 2,
                                   symbolPixmap(m_symbol, side, m_look.text, devicePixelRatioF()));
            }
        };
        painter.setPen(m_look.text);
        if (m_symbolBefore) {
            drawIcon(x);
            x += iconSide + spacing;
        }
        painter.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        if (!m_symbolBefore)
            drawIcon(x + textWidth + spacing);
    }

private:
    Look m_look;
    Surface m_surface;
    QString m_symbol;
    bool m_symbolBefore = false;
    SpinnerClock m_spin;
};

PeriodNavigator::PeriodNavigator(QDate presentMonth, bool onGreen, QWidget *parent)
    : QWidget(parent), m_onGreen(onGreen), m_present(presentMonth)
{
    setObjectName(QStringLiteral("periodNavigator"));
    setFixedSize(fixedSize);
    m_present = firstOfMonth(m_present);
    m_displayed = m_present;

    const NavigatorButton::Look stepLook =
        onGreen ? NavigatorButton::Look{Qt::white, whiteAt(0.14), whiteAt(0.4), uiFont(12, QFont::Bold)}
                : NavigatorButton::Look{qColor(palette::green), qColor(palette::mint), qColor(palette::green, 0.25),
                                        uiFont(12, QFont::Bold)};
    const NavigatorButton::Look monthLook{qColor(palette::ink), qColor(palette::parchment), qColor(palette::gold, 0.65),
                                          monthLabelFont()};

    // The ring runs along each button's edge, where it meets what the
    // navigator sits on: on green it is the sunshine ring, the pale month
    // button's included, since a green ring there would melt into the green.
    const Surface stepSurface = onGreen ? Surface::Dark : Surface::Light;
    m_previous = new NavigatorButton(stepLook, stepSurface, this);
    m_previous->setObjectName(QStringLiteral("previousMonthButton"));
    m_previous->setSymbol(QStringLiteral("chevron.left"), true);
    m_month = new NavigatorButton(monthLook, stepSurface, this);
    m_month->setObjectName(QStringLiteral("monthButton"));
    m_month->setSymbol(QStringLiteral("calendar"), false);
    m_month->setToolTip(QStringLiteral("Choose month and year"));
    m_next = new NavigatorButton(stepLook, stepSurface, this);
    m_next->setObjectName(QStringLiteral("nextMonthButton"));
    m_next->setSymbol(QStringLiteral("chevron.right"), false);

    m_previous->setGeometry(0, 1, stepWidth, buttonHeight);
    m_month->setGeometry(stepWidth + gap, 1, monthWidth, buttonHeight);
    m_next->setGeometry(stepWidth + gap + monthWidth + gap, 1, stepWidth, buttonHeight);

    connect(m_previous, &QAbstractButton::clicked, this, [this] { Q_EMIT moveRequested(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { Q_EMIT moveRequested(1); });
    connect(m_month, &QAbstractButton::clicked, this, &PeriodNavigator::openChooser);
    refresh();
}

void PeriodNavigator::setDisplayedMonth(QDate month)
{
    m_displayed = month;
    refresh();
}

void PeriodNavigator::setPlanMonth(const std::optional<QString> &month)
{
    m_planMonth = month;
    refresh();
}

void PeriodNavigator::setChangingMonth(bool changing)
{
    m_changing = changing;
    refresh();
}

void PeriodNavigator::setPresentMonth(QDate month)
{
    m_present = firstOfMonth(month);
}

QDate PeriodNavigator::shown() const
{
    return shownMonth(m_planMonth, m_displayed);
}

void PeriodNavigator::refresh()
{
    const QDate month = shown();
    const auto configureStep = [this, month](NavigatorButton *button, int step) {
        const auto target = monthsAfter(month, step);
        button->setText(target ? shortMonthName(*target) : QString());
        button->setAccessibleName(target ? navigatorStepAccessibleName(step, *target) : QString());
        button->setEnabled(!m_changing && target && monthAllowed(*target));
    };
    configureStep(m_previous, -1);
    configureStep(m_next, 1);
    m_month->setText(monthLabel(month));
    m_month->setAccessibleName(monthLabel(month));
    m_month->setEnabled(!m_changing);
    m_month->setBusy(m_changing);
}

void PeriodNavigator::openChooser()
{
    if (m_chooser)
        m_chooser->close();
    auto *chooser = new QWidget(this, Qt::Popup);
    chooser->setObjectName(QStringLiteral("monthChooser"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFixedWidth(chooserWidth);
    fillBackground(chooser, Qt::white, qColor(palette::green));
    framePopup(chooser);
    m_chooser = chooser;

    auto *column = new QVBoxLayout(chooser);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(16);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Choose month"), chooser);
    title->setFont(uiFont(17, QFont::Bold));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    auto *years = new QComboBox(chooser);
    years->setObjectName(QStringLiteral("yearPicker"));
    years->setAccessibleName(QStringLiteral("Year"));
    years->setFixedWidth(100);
    // A list of years, not a menu over the page: at most a dozen rows, then
    // it scrolls.
    years->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    years->setMaxVisibleItems(yearRowsShown);
    const int shownYear = shown().year();
    for (const int year : navigatorYears(shownYear))
        years->addItem(QString::number(year), year); // plain digits, never "2,026"
    years->setCurrentIndex(years->findData(shownYear));
    years->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    framePopup(years->view()->window());
    titleRow->addWidget(years);
    column->addLayout(titleRow);

    auto *grid = new QWidget(chooser);
    grid->setObjectName(QStringLiteral("monthGrid"));
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(8);
    gridLayout->setVerticalSpacing(8);
    for (int m = 1; m <= 12; ++m) {
        auto *cell = new QPushButton(grid);
        cell->setObjectName(QStringLiteral("monthCell%1").arg(m));
        cell->setFont(uiFont(12, QFont::DemiBold));
        cell->setMinimumWidth(10);
        cell->setCursor(Qt::PointingHandCursor);
        gridLayout->addWidget(cell, (m - 1) / 3, (m - 1) % 3);
        connect(cell, &QPushButton::clicked, this, [this, years, m] {
            choose(QDate(years->currentData().toInt(), m, 1));
        });
    }
    column->addWidget(grid);

    auto *thisMonth = new QPushButton(QStringLiteral("This month"), chooser);
    thisMonth->setObjectName(QStringLiteral("thisMonthButton"));
    thisMonth->setFont(uiFont(12, QFont::DemiBold));
    applyButtonStyle(thisMonth, ButtonStyle::Secondary);
    connect(thisMonth, &QPushButton::clicked, this, [this] { choose(m_present); });
    column->addWidget(thisMonth, 0, Qt::AlignLeft);

    connect(years, &QComboBox::currentIndexChanged, this,
            [this, years] { fillMonthGrid(years->currentData().toInt()); });
    fillMonthGrid(shownYear);

    chooser->adjustSize();
    const QPoint below = m_month->mapToGlobal(QPoint(m_month->width() / 2, m_month->height() + 6));
    chooser->move(below.x() - chooser->width() / 2, below.y());
    chooser->show();
    // Opens on the month shown, where Return keeps it and the arrows and
    // Tab move on; closed by a pick or Escape, it hands the focus back to
    // the button that opened it.
    QWidget *marked = chooser->findChild<QPushButton *>(QStringLiteral("monthCell%1").arg(shown().month()));
    followPopupFocus(chooser, marked);
}

void PeriodNavigator::fillMonthGrid(int year)
{
    if (!m_chooser)
        return;
    const QString markedKey = monthKey(shown());
    for (int m = 1; m <= 12; ++m) {
        auto *cell = m_chooser->findChild<QPushButton *>(QStringLiteral("monthCell%1").arg(m));
        const QDate date(year, m, 1);
        const bool marked = monthKey(date) == markedKey;
        cell->setText(QLocale().monthName(m, QLocale::LongFormat));
        cell->setProperty("marked", marked);
        styleMonthChip(cell, marked);
    }
}

void PeriodNavigator::choose(QDate month)
{
    // The chooser closes first, so the focus is back on the month button
    // when the move starts and stays there while the month loads.
    if (m_chooser)
        m_chooser->close();
    // The move is asked for from the displayed month, which may differ from
    // the shown one while a change loads; the host may refuse it.
    Q_EMIT moveRequested(monthsBetween(m_displayed, month));
}
