/*
 * Turns the JSON bodies of two requests into typed values, or into a sentence the caller can show.
 * Both readers stop at the first problem, so a value that comes back has passed each check here.
 * The two constants below bound the plan month as well as the forecast dates.
 */
#include "plans/plan_requests.h"

#include "json_text.h"
#include "money.h"

#include <cmath>

namespace {

const MonthKey firstMonth{2000, 1};
const MonthKey lastMonth{2199, 12};

std::optional<QDate> dateWithinRange(const QJsonValue &value)
{
    const std::optional<QDate> date = value.isString() ? parseRecordDate(value.toString()) : std::nullopt;
    // Only years are compared, which agrees with the month limits because these are a January and
    // a December.
    if (!date || date->year() < firstMonth.year || date->year() > lastMonth.year)
        return std::nullopt;
    return date;
}

} // namespace

std::variant<MonthKey, QString> readMonthRequest(const QJsonObject &body)
{
    const QJsonValue value = body.value(QStringLiteral("month"));
    const std::optional<MonthKey> month = value.isString() ? MonthKey::parse(value.toString()) : std::nullopt;
    if (!month || *month < firstMonth || lastMonth < *month)
        return QStringLiteral("Choose a month between January 2000 and December 2199.");
    return *month;
}

std::variant<ForecastRequest, QString> readForecastRequest(const QJsonObject &body)
{
    const std::optional<QDate> start = dateWithinRange(body.value(QStringLiteral("start")));
    const std::optional<QDate> end = dateWithinRange(body.value(QStringLiteral("end")));
    if (!start || !end)
        return QStringLiteral("The forecast needs a start and an end date.");
    // The gap leaves out the first day: 2024-01-01 to 2026-01-01 is 731 days and passes, one day
    // more is refused. Equal dates pass.
    if (*end < *start || start->daysTo(*end) > maxForecastDays)
        return QStringLiteral("The forecast can cover at most two years.");
    const QJsonValue extraValue = body.value(QStringLiteral("extra"));
    const std::optional<qint64> extra = exactJsonInteger(extraValue);
    if (!extra) {
        // A number past the 64-bit range is still a number too large; a
        // fraction of a penny or a text is a malformed body.
        if (extraValue.isDouble() && std::abs(extraValue.toDouble()) > double(maxEnteredPence))
            return QStringLiteral("The extra amount is too large.");
        // The engine's generic text for a body it cannot read.
        return QStringLiteral("The request could not be read. Please try again.");
    }
    // Each sign has its own test, since negating the smallest 64-bit value would overflow.
    if (*extra > maxEnteredPence || *extra < -maxEnteredPence)
        return QStringLiteral("The extra amount is too large.");
    return ForecastRequest{*start, *end, *extra};
}
