/*
 * Holds the constant endpoint table, finds a route in it by name and parses a request's body as
 * that route asks. The shell looks the route up while screening a request and again before running
 * its handler. Nothing changes the table, so request threads share it without a lock and returned
 * pointers stay valid.
 */
#include "http/routes.h"

#include "http/backup_routes.h"
#include "http/plan_routes.h"
#include "http/record_routes.h"
#include "http/statement_routes.h"
#include "http/strict_json.h"

#include <algorithm>

namespace {

constexpr qint64 KiB = 1024;
// The largest limit below, 96 * MiB = 100,663,296 bytes, must stay within largestBody in
// server.cpp, or httplib refuses bodies the route allows.
constexpr qint64 MiB = 1024 * KiB;
// 16,000,000 base64 characters (12,000,000 bytes) plus the JSON wrapper.
constexpr qint64 statementFileLimit = 16'001'024;

// One line an endpoint: name, method, body limit, whether it writes (writing
// replies close their connection), handler, whether it reads the raw body.
constexpr Route routeTable[] = {
    {"state", "GET", 0, false, stateRoute},
    {"month", "POST", 64 * KiB, false, monthRoute},
    {"forecast", "POST", 64 * KiB, false, forecastRoute},
    {"before-payday", "POST", 64 * KiB, false, beforePaydayRoute},
    {"item", "POST", 2 * MiB, true, itemRoute},
    {"backup", "POST", 64 * KiB, true, backupRoute},
    {"test-restore", "POST", 64 * KiB, true, testRestoreRoute},
    {"pdf", "POST", statementFileLimit, true, pdfRoute, true},
    {"csv", "POST", statementFileLimit, true, csvRoute, true},
    {"statement-commit", "POST", 96 * MiB, true, statementCommitRoute, true},
    {"discover-plan", "POST", 64 * KiB, true, discoverPlanRoute},
    {"build-plan", "POST", 256 * KiB, true, buildPlanRoute},
    {"transaction-match", "POST", 64 * KiB, true, transactionMatchRoute},
};

} // namespace

std::span<const Route> routes()
{
    return routeTable;
}

const Route *findRoute(const QString &name)
{
    // The match is exact and case-sensitive: "State" or "state/" finds no route.
    const auto found = std::find_if(std::begin(routeTable), std::end(routeTable),
                                    [&name](const Route &route) { return name == QLatin1String(route.name); });
    return found == std::end(routeTable) ? nullptr : &*found;
}


bool readRequestBody(const Route &route, Request &request)
{
    if (route.readsRawBody)
        return true;
    // Parsed into a local first, so a refused body leaves request.body untouched; the shell then
    // answers 400 without calling the handler.
    std::optional<QJsonObject> body = parseStrictJsonObject(request.rawBody);
    if (!body)
        return false;
    request.body = std::move(*body);
    return true;
}
