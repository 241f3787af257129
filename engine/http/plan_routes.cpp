#include "http/plan_routes.h"

#include "forecast/before_payday.h"
#include "forecast/cash_forecast.h"
#include "http/plan_book_cache.h"
#include "plans/plan_requests.h"
#include "records_json.h"

namespace {

template <class T>
const T &valueOrBadRequest(const std::variant<T, QString> &read)
{
    if (const QString *text = std::get_if<QString>(&read))
        throw RequestError(400, *text);
    return std::get<T>(read);
}

} // namespace

Reply monthRoute(const Request &request, EngineContext &context)
{
    const auto read = readMonthRequest(request.body);
    const MonthKey month = valueOrBadRequest(read);
    return jsonReply(toJson(planBookFor(context, request.today)->monthPlan(month)));
}

Reply forecastRoute(const Request &request, EngineContext &context)
{
    const auto read = readForecastRequest(request.body);
    const ForecastRequest &asked = valueOrBadRequest(read);
    const auto book = planBookFor(context, request.today);
    return jsonReply(toJson(cashForecast(*book, asked.start, asked.end, asked.extra)));
}

Reply beforePaydayRoute(const Request &request, EngineContext &context)
{
    const std::optional<BeforePaydayResult> answer = beforePayday(*planBookFor(context, request.today));
    // No current account, bill or income: the literal null, which the
    // application reads as no answer rather than a failure.
    if (!answer)
        return Reply{200, QByteArrayLiteral("null"), std::nullopt};
    return jsonReply(toJson(*answer));
}
