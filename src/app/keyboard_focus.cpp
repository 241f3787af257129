#include "keyboard_focus.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>

namespace {

const char *const followsProperty = "tallowmereFollowsKeyboardFocus";
const char *const closesSheetProperty = "tallowmereClosesSheet";
const char *const focusKeyProperty = "tallowmereFocusKey";
const char *const claimsReturnProperty = "tallowmereClaimsReturn";

// No pointer has been used yet when the window opens: a keyboard-only user
// sees at once where the focus is.
bool keyboardMode = true;

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

void refreshRing(QWidget *widget)
{
    widget->update();
    if (!widget->property(followsProperty).toBool())
        return;
    const bool ring = showsFocusRing(widget);
    if (widget->property(keyboardFocusProperty).toBool() == ring)
        return;
    widget->setProperty(keyboardFocusProperty, ring);
    // A style sheet reads dynamic properties only when it polishes.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// A push button, tool button, card or row with the focus. Check boxes and
// radio buttons are left out: in a form Return on them submits the form, and
// Space is the key that ticks.
QAbstractButton *focusedButton(QObject *watched)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return nullptr;
    return button->isEnabled() && button->hasFocus() ? button : nullptr;
}

class KeyboardFocusFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // A form's own Return shortcut (finish, save) must not take the
            // key from the button that holds the focus.
            if (focusedButton(watched) && isReturnKey(*key)) {
                event->accept();
                return true;
            }
            // Escape in an open drop-down list or completer belongs to that
            // list: no shortcut of the window or sheet behind may run first.
            if (isEscapeKey(*key) && QApplication::activePopupWidget()) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (!isModifierKey(key->key()))
                setKeyboardFocusMode(true);
            if (QAbstractButton *button = focusedButton(watched); button && isReturnKey(*key)) {
                if (!key->isAutoRepeat())
                    button->click();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (watched->isWidgetType())
                setKeyboardFocusMode(false);
            break;
        case QEvent::FocusIn:
            if (auto *widget = qobject_cast<QWidget *>(watched)) {
                refreshRing(widget);
                // Only a move the keyboard made brings the control into view.
                // Focus put back by code (a sheet closing, a view rebuilt)
                // must not scroll the page away from where the user is.
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
                if (keyboardMode && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                     || reason == Qt::ShortcutFocusReason))
                    scrollIntoView(widget);
            }
            break;
        case QEvent::FocusOut:
            if (auto *widget = qobject_cast<QWidget *>(watched))
                refreshRing(widget);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<KeyboardFocusFilter> filter;

void layoutWidgets(QLayout *layout, std::vector<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            out.push_back(widget);
        else if (QLayout *inner = item->layout())
            layoutWidgets(inner, out);
    }
}

// The children of `parent` in the order their layout shows them, then those
// the layout does not place, in the order they were made.
std::vector<QWidget *> orderedChildren(QWidget *parent)
{
    std::vector<QWidget *> placed;
    if (parent->layout())
        layoutWidgets(parent->layout(), placed);
    std::vector<QWidget *> ordered;
    for (QWidget *widget : placed) {
        if (widget->parentWidget() == parent)
            ordered.push_back(widget);
    }
    for (QObject *object : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget && !widget->isWindow() && std::find(ordered.begin(), ordered.end(), widget) == ordered.end())
            ordered.push_back(widget);
    }
    return ordered;
}

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy()
        && !qobject_cast<const QScrollArea *>(widget);
}

void collectStops(QWidget *parent, QWidget *area, bool withDisabled, std::vector<QWidget *> &out)
{
    for (QWidget *child : orderedChildren(parent)) {
        if (!child->isVisibleTo(area))
            continue;
        if (takesTab(child) && (withDisabled || child->isEnabled()))
            out.push_back(child);
        collectStops(child, area, withDisabled, out);
    }
}

std::vector<QWidget *> stopsWithKey(QWidget *area, const QString &key)
{
    std::vector<QWidget *> found;
    std::vector<QWidget *> all;
    collectStops(area, area, true, all);
    for (QWidget *widget : all) {
        if (focusKey(widget) == key)
            found.push_back(widget);
    }
    return found;
}

bool closesSheet(const QWidget *widget)
{
    return widget->property(closesSheetProperty).toBool();
}

// The enabled stop nearest to `at` among `group` (which holds `at`), looking
// after it first on a tie; never a control that closes the sheet.
QWidget *nearestUsable(const std::vector<QWidget *> &group, QWidget *at)
{
    const auto position = std::find(group.begin(), group.end(), at);
    if (position == group.end())
        return nullptr;
    const auto index = std::distance(group.begin(), position);
    for (std::ptrdiff_t distance = 1; distance < std::ptrdiff_t(group.size()); ++distance) {
        for (const std::ptrdiff_t candidate : {index + distance, index - distance}) {
            if (candidate < 0 || candidate >= std::ptrdiff_t(group.size()))
                continue;
            QWidget *widget = group[std::size_t(candidate)];
            if (widget->isEnabled() && !closesSheet(widget))
                return widget;
        }
    }
    return nullptr;
}

} // namespace

void installKeyboardFocus()
{
    if (filter || !qApp)
        return;
    filter = new KeyboardFocusFilter(qApp);
    qApp->installEventFilter(filter);
}

void setKeyboardFocusMode(bool keyboard)
{
    if (keyboardMode == keyboard)
        return;
    keyboardMode = keyboard;
    if (QWidget *focused = QApplication::focusWidget())
        refreshRing(focused);
}

bool showsFocusRing(const QWidget *widget)
{
    return keyboardMode && widget->hasFocus();
}

void followKeyboardFocus(QWidget *widget)
{
    installKeyboardFocus();
    widget->setProperty(followsProperty, true);
    widget->setProperty(keyboardFocusProperty, showsFocusRing(widget));
}

bool isReturnKey(const QKeyEvent &key)
{
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

bool isEscapeKey(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

namespace {

class UnusedEscape : public QObject
{
public:
    UnusedEscape(QWidget *owner, std::function<void()> action) : QObject(owner), m_action(std::move(action))
    {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key press reaches the owner only after every control between it
        // and the focus left the key unused.
        if (watched == parent() && event->type() == QEvent::KeyPress
            && isEscapeKey(*static_cast<QKeyEvent *>(event))) {
            event->accept();
            m_action();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void onUnusedEscape(QWidget *owner, std::function<void()> action)
{
    new UnusedEscape(owner, std::move(action));
}

void claimReturnKey(QWidget *field)
{
    field->setProperty(claimsReturnProperty, true);
}

bool claimsReturnKey(const QWidget *widget)
{
    return widget && widget->property(claimsReturnProperty).toBool();
}

void markClosesSheet(QWidget *widget)
{
    widget->setProperty(closesSheetProperty, true);
}

void setFocusKey(QWidget *widget, const QString &key)
{
    widget->setProperty(focusKeyProperty, key);
}

QString focusKey(const QWidget *widget)
{
    const QVariant key = widget->property(focusKeyProperty);
    return key.isValid() ? key.toString() : widget->objectName();
}

std::vector<QWidget *> readingOrderStops(QWidget *area)
{
    std::vector<QWidget *> stops;
    collectStops(area, area, false, stops);
    return stops;
}

bool focusStepInReadingOrder(QWidget *area, bool next)
{
    QWidget *current = QApplication::focusWidget();
    if (current && area->isAncestorOf(current) && !current->isEnabled()) {
        // Qt moves the focus on this way when the focused control is being
        // disabled: it goes to the nearest usable control beside it, else
        // the nearest in the whole area, never to a way out.
        std::vector<QWidget *> group;
        if (QWidget *parent = current->parentWidget())
            collectStops(parent, area, true, group);
        QWidget *target = nearestUsable(group, current);
        if (!target) {
            std::vector<QWidget *> all;
            collectStops(area, area, true, all);
            target = nearestUsable(all, current);
        }
        if (target) {
            target->setFocus(Qt::OtherFocusReason);
            scrollIntoView(target);
            return true;
        }
    }
    const std::vector<QWidget *> stops = readingOrderStops(area);
    if (stops.empty())
        return false;
    auto at = std::find(stops.begin(), stops.end(), current);
    if (at == stops.end()) {
        // The focus is on something that is no stop (a view's own frame, or
        // a control inside a composite one): go on from the stop holding it.
        at = std::find_if(stops.begin(), stops.end(),
                          [current](QWidget *stop) { return current && stop->isAncestorOf(current); });
    }
    QWidget *target = nullptr;
    if (at == stops.end())
        target = next ? stops.front() : stops.back();
    else if (next)
        target = std::next(at) == stops.end() ? stops.front() : *std::next(at);
    else
        target = at == stops.begin() ? stops.back() : *std::prev(at);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    scrollIntoView(target);
    return true;
}

void scrollIntoView(QWidget *widget)
{
    for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(ancestor);
        if (scroll && scroll->widget() && scroll->widget()->isAncestorOf(widget))
            scroll->ensureWidgetVisible(widget, 8, 8);
    }
}

namespace {

FocusMemo rememberFocusOf(QWidget *area, QWidget *focused)
{
    FocusMemo memo;
    if (!focused || !area->isAncestorOf(focused))
        return memo;
    memo.inside = true;
    memo.key = focusKey(focused);
    // The focus may be inside a composite control rather than on a stop.
    const std::vector<QWidget *> stops = readingOrderStops(area);
    auto at = std::find(stops.begin(), stops.end(), focused);
    if (at == stops.end())
        at = std::find_if(stops.begin(), stops.end(), [focused](QWidget *stop) { return stop->isAncestorOf(focused); });
    if (at == stops.end())
        return memo;
    for (auto after = std::next(at); after != stops.end(); ++after)
        memo.neighbours.append(focusKey(*after));
    for (auto before = at; before != stops.begin();)
        memo.neighbours.append(focusKey(*--before));
    return memo;
}

// The focus goes where code puts it, showing its ring while the user works
// with the keyboard: the window is told the move is the keyboard's, as a Tab
// would, so styles that draw a ring only then draw it too.
void landFocus(QWidget *target, Qt::FocusReason reason)
{
    if (keyboardMode)
        target->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    target->setFocus(reason);
}

} // namespace

FocusMemo rememberFocus(QWidget *area)
{
    return rememberFocusOf(area, QApplication::focusWidget());
}

FocusMemo parkFocus(QWidget *area)
{
    const FocusMemo memo = rememberFocus(area);
    if (memo.inside)
        area->setFocus(Qt::OtherFocusReason);
    return memo;
}

namespace {

// The one control of `area` with the remembered key, or its nearest usable
// neighbour when it is disabled.
QWidget *sameControl(QWidget *area, const FocusMemo &memo)
{
    const std::vector<QWidget *> same = memo.key.isEmpty() ? std::vector<QWidget *>() : stopsWithKey(area, memo.key);
    // Several controls sharing the key (one per card, named by role only)
    // cannot tell which card the focus was on: none of them is taken.
    if (same.size() != 1)
        return nullptr;
    QWidget *again = same.front();
    if (again->isEnabled())
        return again;
    QWidget *parent = again->parentWidget();
    if (!parent)
        return nullptr;
    std::vector<QWidget *> group;
    collectStops(parent, area, true, group);
    return nearestUsable(group, again);
}

} // namespace

namespace {

QWidget *returnTarget(QWidget *area, const FocusMemo &memo, QWidget *list)
{
    if (!memo.inside)
        return nullptr;
    QWidget *target = sameControl(area, memo);
    for (qsizetype i = 0; !target && i < memo.neighbours.size(); ++i) {
        const std::vector<QWidget *> found = stopsWithKey(area, memo.neighbours.at(i));
        if (found.size() == 1 && found.front()->isEnabled() && !closesSheet(found.front()))
            target = found.front();
    }
    if (!target && list) {
        const std::vector<QWidget *> stops = readingOrderStops(list);
        const auto first = std::find_if(stops.begin(), stops.end(), [](QWidget *stop) { return !closesSheet(stop); });
        if (first != stops.end())
            target = *first;
    }
    return target;
}

} // namespace

QWidget *returnFocus(QWidget *area, const FocusMemo &memo, QWidget *list)
{
    QWidget *target = returnTarget(area, memo, list);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    return target;
}

FocusReturn::FocusReturn(QWidget *area, QWidget *opener) : m_area(area)
{
    if (!opener)
        opener = QApplication::focusWidget();
    if (!area || !opener || opener->window() != area->window())
        return;
    m_opener = opener;
    if (!area->isAncestorOf(opener))
        return;
    m_place = rememberFocusOf(area, opener);
    for (QWidget *around = opener->parentWidget(); around && around != area; around = around->parentWidget())
        m_around.emplace_back(around);
}

bool FocusReturn::within(const QWidget *widget) const
{
    return m_opener && widget && (widget == m_opener || widget->isAncestorOf(m_opener));
}

QWidget *FocusReturn::give() const
{
    if (!m_area)
        return nullptr;
    QWidget *target = nullptr;
    if (m_opener && m_opener->isVisible() && m_opener->isEnabled() && m_opener->window() == m_area->window()) {
        target = m_opener;
    } else {
        QWidget *list = nullptr;
        for (const QPointer<QWidget> &around : m_around) {
            if (around && around->isVisible()) {
                list = around;
                break;
            }
        }
        target = returnTarget(m_area, m_place, list);
    }
    if (!target)
        return nullptr;
    // Put back, not reached by Tab: the page stays where the user left it.
    landFocus(target, Qt::OtherFocusReason);
    return target;
}

QWidget *focusFirstControl(QWidget *area, QWidget *preferred)
{
    QWidget *target = nullptr;
    if (preferred && area->isAncestorOf(preferred) && preferred->isVisibleTo(area) && preferred->isEnabled()
        && takesTab(preferred))
        target = preferred;
    if (!target) {
        const std::vector<QWidget *> stops = readingOrderStops(area);
        const auto first = std::find_if(stops.begin(), stops.end(), [](QWidget *stop) { return !closesSheet(stop); });
        if (first != stops.end())
            target = *first;
    }
    if (!target)
        return nullptr;
    // As the keyboard reaches it: with its ring, scrolled into view.
    landFocus(target, keyboardMode ? Qt::TabFocusReason : Qt::OtherFocusReason);
    return target;
}

namespace {

class PopupFocus : public QObject
{
public:
    PopupFocus(QWidget *popup, QWidget *window, FocusReturn back)
        : QObject(popup), m_window(window), m_back(std::move(back))
    {
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only while the window under it stays: a pop-up hidden as its
        // window goes away has no one to give the focus to.
        if (watched == parent() && event->type() == QEvent::Hide && !m_given) {
            m_given = true;
            if (m_window && m_window->isVisible() && !QCoreApplication::closingDown())
                m_back.give();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    FocusReturn m_back;
    bool m_given = false;
};

} // namespace

void followPopupFocus(QWidget *popup, QWidget *first)
{
    // The control that opened the pop-up keeps the application's focus
    // while a pop-up without a focused control of its own opens.
    QWidget *opener = QApplication::focusWidget();
    if (opener && (opener == popup || popup->isAncestorOf(opener)))
        opener = nullptr;
    if (opener)
        new PopupFocus(popup, opener->window(), FocusReturn(opener->window(), opener));
    focusFirstControl(popup, first);
}

QWidget *openingStop(QWidget *area)
{
    const std::vector<QWidget *> stops = readingOrderStops(area);
    const auto field = std::find_if(stops.begin(), stops.end(), [](QWidget *stop) {
        const auto *line = qobject_cast<QLineEdit *>(stop);
        return line && !line->isReadOnly();
    });
    if (field != stops.end())
        return *field;
    const auto first = std::find_if(stops.begin(), stops.end(), [](QWidget *stop) { return !closesSheet(stop); });
    return first != stops.end() ? *first : nullptr;
}

void FocusThroughWork::follow(bool busy, const std::function<void()> &enable)
{
    // While the window is not active (a pop-up or a dialog of its own just
    // closed), the control it gives the focus to when it is.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused->window() != m_holder->window())
        focused = m_holder->window()->focusWidget();
    const bool held = focused && focused != m_holder && m_holder->isAncestorOf(focused)
        && (m_controls.empty() || std::find(m_controls.begin(), m_controls.end(), focused) != m_controls.end());
    if (busy && held) {
        // Disabling the focused control would send the focus on along the
        // page (or drop it); the holder keeps it, unseen, meanwhile.
        m_resume = focused;
        m_holder->setFocus(Qt::OtherFocusReason);
    }
    enable();
    if (busy || !m_resume)
        return;
    QPointer<QWidget> resume = std::exchange(m_resume, nullptr);
    // The holder still has the focus, or gets it back when its window is
    // active again: the work showed a dialog of its own, which has closed
    // before the window took the focus back.
    QWidget *now = QApplication::focusWidget();
    const bool returning = (!now || now->window() != m_holder->window()) && m_holder->window()->focusWidget() == m_holder;
    if (!m_holder->hasFocus() && !returning)
        return;
    if (resume->isVisible() && resume->isEnabled()) {
        landFocus(resume, Qt::OtherFocusReason);
        return;
    }
    // The work left that control disabled (no month further back): the
    // nearest one beside it takes the focus.
    std::vector<QWidget *> group;
    collectStops(m_holder, m_holder, true, group);
    if (QWidget *near = nearestUsable(group, resume))
        landFocus(near, Qt::OtherFocusReason);
}

QWidget *restoreFocus(QWidget *area, const FocusMemo &memo, QWidget *fallback)
{
    if (!memo.inside)
        return nullptr;
    QWidget *target = sameControl(area, memo);
    if (!target && fallback && fallback->isEnabled() && fallback->isVisibleTo(area->window()))
        target = fallback;
    if (!target)
        return nullptr;
    target->setFocus(Qt::OtherFocusReason);
    return target;
}
