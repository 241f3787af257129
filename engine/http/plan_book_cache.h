#pragma once

// The PlanBook of the current generation for today, shared by every endpoint
// that reads plans (state, month, forecast, before-payday) so one write costs
// one rebuild.

#include "http/engine_context.h"
#include "plans/plan_book.h"

#include <memory>

inline constexpr const char *planBookCacheKey = "plan-book";

// For the given records (see EngineContext::derivedFor).
inline std::shared_ptr<const PlanBook> planBookFor(EngineContext &context,
                                                   const std::shared_ptr<const StoredRecords> &records,
                                                   const QDate &today)
{
    return context.derivedFor<PlanBook>(records, planBookCacheKey, today, [&today, &records](const StoredRecords &) {
        // The book shares the records it is built from instead of copying them.
        return std::make_shared<const PlanBook>(std::shared_ptr<const Household>(records, &records->household), today);
    });
}

// For the latest committed records.
inline std::shared_ptr<const PlanBook> planBookFor(EngineContext &context, const QDate &today)
{
    return planBookFor(context, context.records(), today);
}
