/*
 * Gives screen readers a tree for the wheel widget: one slider-like parent with a button child for
 * each clickable slot. Qt calls the factory for a widget, the parent registers its three children
 * on construction and deletes them on destruction, and queries then read the live widget. Names,
 * months and click rules come from the slot functions, while actions go back into the wheel
 * through spin and activateSlot.
 */
#include "month_wheel_accessible.h"

#include "dates.h"
#include "month_wheel.h"
#include "month_wheel_slots.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <array>

namespace {

// The slots that take clicks, as the children of the wheel, left to right.
constexpr std::array<int, 3> clickableSlots{-1, 0, 1};

// One slot as a button. It has no QObject of its own, so Qt cannot find it through a factory and
// the parent has to register it. The guarded pointer turns null when the wheel is destroyed, and
// each method that reads the wheel checks for that first.
class WheelSlotAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    WheelSlotAccessible(MonthWheel *wheel, int k) : m_wheel(wheel), m_k(k) {}

    bool isValid() const override { return m_wheel; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_wheel ? m_wheel->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_wheel.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text kind) const override
    {
        if (!m_wheel || kind != QAccessible::Name)
            return {};
        const auto month = wheelSlotMonth(m_wheel->anchor(), m_k);
        return month ? wheelSlotAccessibleName(m_k, *month) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!m_wheel)
            return {};
        // The slot rectangle is rounded outward to whole pixels, then clipped to the widget, so a
        // slot reaching past the wheel's edge reports only its part inside. Assistive technology
        // expects screen coordinates, hence the mapping.
        const QRect local = m_wheel->slotRect(m_k).toAlignedRect().intersected(m_wheel->rect());
        return QRect(m_wheel->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // An empty slot stays in the tree as an invisible, disabled child, so the child count and
        // indices stay fixed. A slot with a month is merely disabled during a turn.
        if (!m_wheel || !wheelSlotMonth(m_wheel->anchor(), m_k)) {
            state.invisible = true;
            state.disabled = true;
        } else if (!wheelSlotTakesClicks(m_k, m_wheel->turning())) {
            state.disabled = true;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action part lies at another address than the
        // object, and a void pointer to the object itself would be misread by the caller.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (m_wheel && name == pressAction())
            m_wheel->activateSlot(m_k);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<MonthWheel> m_wheel;
    int m_k;
};

// The wheel itself. It keeps the children's ids rather than pointers, and looks each one up in
// Qt's registry when asked.
class MonthWheelAccessible : public QAccessibleWidget
{
public:
    explicit MonthWheelAccessible(MonthWheel *wheel) : QAccessibleWidget(wheel, QAccessible::Slider)
    {
        // Registering hands the new object to Qt's registry, which owns it from then on; the id is
        // what the destructor needs to have it deleted.
        for (size_t i = 0; i < clickableSlots.size(); ++i)
            m_slots[i] = QAccessible::registerAccessibleInterface(new WheelSlotAccessible(wheel, clickableSlots[i]));
    }

    ~MonthWheelAccessible() override
    {
        for (const QAccessible::Id id : m_slots)
            QAccessible::deleteAccessibleInterface(id);
    }

    // The static cast holds because the constructor accepts nothing but a MonthWheel.
    MonthWheel *wheel() const { return static_cast<MonthWheel *>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return monthLabel(wheel()->anchor());
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return int(m_slots.size()); }
    QAccessibleInterface *child(int index) const override
    {
        return index >= 0 && index < childCount() ? QAccessible::accessibleInterface(m_slots[size_t(index)]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (size_t i = 0; i < m_slots.size(); ++i)
            if (QAccessible::accessibleInterface(m_slots[i]) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The middle slot lies over its neighbours' edges.
        for (const size_t i : {size_t(1), size_t(0), size_t(2)}) {
            QAccessibleInterface *slot = child(int(i));
            if (slot && slot->rect().contains(x, y))
                return slot;
        }
        return nullptr;
    }

    QStringList actionNames() const override
    {
        return {increaseAction(), decreaseAction(), pressAction(), setFocusAction()};
    }
    void doAction(const QString &name) override
    {
        if (name == increaseAction())
            wheel()->spin(1);
        else if (name == decreaseAction())
            wheel()->spin(-1);
        else if (name == pressAction())
            wheel()->activateSlot(0);
        else
            QAccessibleWidget::doAction(name);
    }

private:
    std::array<QAccessible::Id, 3> m_slots{};
};

QAccessibleInterface *monthWheelFactory(const QString &, QObject *object)
{
    if (auto *wheel = qobject_cast<MonthWheel *>(object))
        return new MonthWheelAccessible(wheel);
    // A null answer tells Qt that this factory does not describe the object.
    return nullptr;
}

} // namespace

void installMonthWheelAccessibility()
{
    // The static initialiser runs once per process, so later calls do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(monthWheelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
