#pragma once

// "month", "forecast" and "before-payday": the plan replies, all read from
// the PlanBook of the current generation.

#include "http/request.h"

Reply monthRoute(const Request &request, EngineContext &context);
Reply forecastRoute(const Request &request, EngineContext &context);
Reply beforePaydayRoute(const Request &request, EngineContext &context);
