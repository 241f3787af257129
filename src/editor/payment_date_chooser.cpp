#include "payment_date_chooser.h"

#include "dates.h"
#include "editor_look.h"
#include "keyboard_focus.h"
#include "look_kit.h"
#include "shell_look.h"
#include "symbol_icon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QCoreApplication>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int rowHeight = 42;
constexpr int visibleRows = 6;
constexpr int chooserWidth = 220;
// The list scrolls to the picked date once it has been laid out.
constexpr int scrollDelayMs = 50;
// The room kept below the open list when the form scrolls to show it.
constexpr int revealMargin = 12;

QString dateText(QDate date)
{
    return displayRecordDate(iso(date));
}

// Draws a row's tick at its trailing end, after the date, rather than before it.
class TrailingTickDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Right;
        option->decorationAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

} // namespace

PaymentDateChooser::PaymentDateChooser(QList<QDate> options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("paymentDateChooser"));
    setFixedWidth(chooserWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("paymentDateButton"));
    m_button->setFixedHeight(rowHeight);
    m_button->setFont(uiFont(17, QFont::Medium));
    m_button->setFocusPolicy(Qt::TabFocus);
    m_button->setAutoDefault(true);
    m_button->setCursor(Qt::PointingHandCursor);
    // The date at the left and the chevron at the right edge.
    auto *inside = new QHBoxLayout(m_button);
    inside->setContentsMargins(12, 0, 12, 0);
    m_buttonText = new QLabel(m_button);
    m_buttonText->setFont(uiFont(17, QFont::Medium));
    setLabelColour(m_buttonText, qColor(palette::green));
    inside->addWidget(m_buttonText, 1);
    auto *chevron = new QLabel(m_button);
    chevron->setPixmap(symbolPixmap(QStringLiteral("chevron.down"), 13, qColor(palette::green), devicePixelRatioF()));
    clearBackground(chevron);
    inside->addWidget(chevron);
    for (QLabel *label : {m_buttonText, chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    stylePaleFieldButton(m_button);
    column->addWidget(m_button);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("paymentDateList"));
    m_list->setFixedHeight(rowHeight * visibleRows + 2);
    m_list->setUniformItemSizes(true);
    // Every date fits the list's width; a sideways bar would only cover the last row.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFont(uiFont(17, QFont::Medium));
    m_list->setFocusPolicy(Qt::TabFocus);
    m_list->setItemDelegate(new TrailingTickDelegate(m_list));
    stylePaleFieldList(m_list, rowHeight);
    for (const QDate &date : m_options) {
        auto *row = new QListWidgetItem(dateText(date), m_list);
        row->setData(Qt::UserRole, iso(date));
        row->setSizeHint(QSize(chooserWidth - 4, rowHeight));
    }
    m_list->hide();
    m_button->installEventFilter(this);
    // Return picks the current row here and goes no further: the list would
    // pass it on to the sheet, which reads it as "Save and close".
    m_list->installEventFilter(this);
    column->addWidget(m_list);

    connect(m_button, &QPushButton::clicked, this, &PaymentDateChooser::open);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { rowActivated(m_list->row(item)); });
}

namespace {

// Alt+Down opens a drop-down list and Alt+Up closes it, as everywhere else.
bool isAltArrow(const QKeyEvent &key, Qt::Key arrow)
{
    return key.key() == arrow && (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

} // namespace

bool PaymentDateChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_button && isAltArrow(*key, Qt::Key_Down)) {
        open();
        return true;
    }
    if (watched == m_list) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            rowActivated(m_list->currentRow());
            return true;
        }
        // Escape closes the open list and keeps the picked date; it must not
        // reach the editor, which would leave the whole sheet.
        if (isEscapeKey(*key) || isAltArrow(*key, Qt::Key_Up)) {
            closeList();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PaymentDateChooser::setDate(QDate date)
{
    m_date = date;
    refresh();
}

bool PaymentDateChooser::isListOpen() const
{
    return !m_list->isHidden();
}

void PaymentDateChooser::open()
{
    m_button->hide();
    m_list->show();
    refresh();
    m_list->setFocus(Qt::TabFocusReason);
    // Rows are compared by their record dates, so a picked date outside the
    // list leaves it at its first row.
    const int row = int(m_options.indexOf(m_date));
    m_list->scrollToTop();
    QTimer::singleShot(scrollDelayMs, m_list, [this, row] {
        if (row >= 0)
            m_list->scrollToItem(m_list->item(row), QAbstractItemView::PositionAtTop);
        revealList();
    });
}

void PaymentDateChooser::revealList()
{
    // The list opens inside a scrolling form, often near the sheet's bottom
    // edge: scroll the form so every row of it shows, not just the first few.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
            // The form grows by the open list only once its layouts have run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // By its edges: a list view's own "visible" rect is its current row.
            const QRect shown(m_list->mapTo(scroll->widget(), QPoint(0, 0)), m_list->size());
            scroll->ensureVisible(shown.left(), shown.bottom(), 0, revealMargin);
            scroll->ensureVisible(shown.left(), shown.top(), 0, revealMargin);
            return;
        }
    }
}

void PaymentDateChooser::closeList()
{
    m_list->hide();
    m_button->show();
    refresh();
    m_button->setFocus(Qt::TabFocusReason);
}

void PaymentDateChooser::rowActivated(int row)
{
    if (row < 0 || row >= m_options.size())
        return;
    const bool changed = m_options.at(row) != m_date;
    m_date = m_options.at(row);
    closeList();
    if (changed)
        Q_EMIT picked(m_date);
}

void PaymentDateChooser::refresh()
{
    m_buttonText->setText(dateText(m_date));
    m_button->setAccessibleName(QStringLiteral("Choose payment date, ") + dateText(m_date));
    const int row = int(m_options.indexOf(m_date));
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        const bool picked = i == row;
        item->setIcon(picked ? symbolIcon(QStringLiteral("checkmark"), Qt::white) : QIcon());
    }
    m_list->setCurrentRow(row);
}
