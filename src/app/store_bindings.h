#pragma once

// Wiring of the shell's month controls, rolling figures and opening to the
// Store. The controls keep no Store of their own: they show what they are
// told and ask for moves, so they can be driven and tested alone. These
// templates connect them to anything with the Store's interface (the Store,
// or a test fake), with the control as the connection's context so nothing
// outlives it.
//
// The Store publishes a new displayed month synchronously inside moveMonth,
// which is what the month wheel relies on to re-anchor after a turn.

#include "import_figure.h"
#include "month_wheel.h"
#include "period_navigator.h"

#include <QObject>

#include <functional>
#include <optional>

template <class Store>
void followStore(PeriodNavigator &navigator, Store &store)
{
    const auto update = [&navigator, &store] {
        navigator.setDisplayedMonth(store.month());
        navigator.setPlanMonth(store.plan() ? std::optional<QString>(store.plan()->month) : std::nullopt);
        navigator.setChangingMonth(store.changingMonth());
    };
    QObject::connect(&store, &Store::monthChanged, &navigator, update);
    QObject::connect(&store, &Store::planChanged, &navigator, update);
    QObject::connect(&store, &Store::changingMonthChanged, &navigator, update);
    QObject::connect(&navigator, &PeriodNavigator::moveRequested, &navigator,
                     [&store](int months) { store.moveMonth(months); });
    update();
}

template <class Store>
void followStore(MonthWheel &wheel, Store &store)
{
    QObject::connect(&store, &Store::monthChanged, &wheel, [&wheel, &store] { wheel.setMonth(store.month()); });
    QObject::connect(&wheel, &MonthWheel::moveRequested, &wheel, [&store](int months) { store.moveMonth(months); });
    wheel.setMonth(store.month());
}

template <class Store>
void followStore(ImportFigure &figure, Store &store)
{
    QObject::connect(&store, &Store::importFeedbackPendingChanged, &figure,
                     [&figure, &store] { figure.setFeedbackPending(store.importFeedbackPending()); });
    figure.setFeedbackPending(store.importFeedbackPending());
}

// What the opening asks while it waits: whether the Store is still loading.
template <class Store>
std::function<bool()> storeLoading(Store &store)
{
    return [&store] { return store.loading(); };
}
