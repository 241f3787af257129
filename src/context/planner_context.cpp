/*
 * Works out the displayed and present months from the Store and today(), and opens a record by
 * finding it in the current snapshot and handing a copy to the subclass's editor.
 */
#include "planner_context.h"

#include "displayed_month.h"
#include "store_api.h"

QDate PlannerContext::displayedMonth() const
{
    // The leading :: is needed: without it the member of the same name would be found first and
    // the call would not compile.
    return ::displayedMonth(store().plan(), store().month());
}

QDate PlannerContext::presentMonth() const
{
    return ::presentMonth(today());
}

int PlannerContext::periodRelation() const
{
    return ::periodRelation(displayedMonth(), presentMonth());
}

void PlannerContext::open(qint64 id)
{
    if (const std::optional<Item> record = recordWithId(store().snapshot(), id))
        openEditor(EditTarget{*record});
}

std::optional<Item> recordWithId(const std::optional<Snapshot> &snapshot, qint64 id)
{
    if (!snapshot)
        return std::nullopt;
    for (const Item &item : snapshot->items) {
        if (item.id && *item.id == id)
            return item;
    }
    return std::nullopt;
}
