/*
 * Turns a forecast and the typed extra amount into the words and axis figures that the panel and
 * its chart show. For the axis, balances go from pence to whole pounds, roundStep() picks the tick
 * distance and wholePounds() writes each label.
 */
#include "forecast_texts.h"

#include "counted_noun.h"
#include "dates.h"
#include "money.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// About this many gaps between labels on a 180-pixel chart.
constexpr int targetTickGaps = 4;

// The smallest of 1, 2 and 5 times a power of ten, in whole pounds, that
// covers `span` in at most `targetTickGaps` steps.
qint64 roundStep(double span)
{
    // A span of 313 fails at 50 (6.26 gaps) and stops at 100 (3.13 gaps).
    qint64 step = 1;
    for (;;) {
        for (const qint64 factor : {1, 2, 5}) {
            if (span / double(step * factor) <= targetTickGaps)
                return step * factor;
        }
        step *= 10;
    }
}

} // namespace

const std::vector<RangeChoice> &forecastRanges()
{
    static const std::vector<RangeChoice> ranges{
        {QStringLiteral("30 days"), 30},
        {QStringLiteral("90 days"), 90},
        {QStringLiteral("A year"), 365},
    };
    return ranges;
}

std::variant<Pence, AppError> extraPence(bool experiment, const QString &typed)
{
    // The field is not parsed while the experiment is off, so unreadable text left in it cannot
    // block a load.
    if (!experiment)
        return Pence(0);
    try {
        return parseMoney(typed).value_or(0);
    } catch (const AppError &error) {
        return error;
    }
}

QString rangeCaption(QDate askedOn, const Forecast &forecast)
{
    if (forecast.points.empty())
        return iso(askedOn) + QStringLiteral(" to ");
    return forecast.points.front().date + QStringLiteral(" to ") + forecast.points.back().date;
}

QString shortfallLine(const Forecast &forecast)
{
    if (!forecast.shortfall)
        return QString();
    return QStringLiteral("Your balance may fall below your reserved money on ") + *forecast.shortfall
        + QStringLiteral(".");
}

QString warningsLabel(const Forecast &forecast)
{
    if (forecast.warnings.isEmpty())
        return QString();
    return countedNoun(forecast.warnings.size(), QStringLiteral("detail needed"), QStringLiteral("details needed"))
        + QStringLiteral(" before this is reliable");
}

QString wholePounds(qint64 pounds)
{
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    // The digits are written without their sign so that the minus can go before the pound sign:
    // -1200 gives "-£1,200".
    const QString digits = british.toString(pounds < 0 ? -pounds : pounds);
    return (pounds < 0 ? QStringLiteral("-£") : QStringLiteral("£")) + digits;
}

MoneyAxis moneyAxis(const std::vector<Point> &points)
{
    MoneyAxis axis;
    if (points.empty())
        return axis;
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](const Point &a, const Point &b) { return a.balance < b.balance; });
    // Pence to pounds, widened outwards to whole pounds.
    double lowest = std::floor(double(low->balance) / 100.0);
    double highest = std::ceil(double(high->balance) / 100.0);
    // Only a balance flat on a whole pound gets here: 5000 pence becomes 49 to 51, while 5050
    // already spans 50 to 51.
    if (highest - lowest < 1) {
        // A flat line still gets a band around it.
        lowest -= 1;
        highest += 1;
    }
    const qint64 step = roundStep(highest - lowest);
    // Floor, not integer division, which would round -13 up to 0 and cut off the line's low end.
    // With step 100, -13 to 300 becomes -100 to 300. Rounding outwards can add a gap: 3 to 11 with
    // step 2 gives 2 to 12, five gaps.
    const qint64 first = qint64(std::floor(lowest / double(step))) * step;
    const qint64 last = qint64(std::ceil(highest / double(step))) * step;
    axis.minimum = double(first);
    axis.maximum = double(last);
    // Ticks and labels grow in pairs, as the chart reads both with one index.
    for (qint64 value = first; value <= last; value += step) {
        axis.ticks.push_back(double(value));
        axis.labels.push_back(wholePounds(value));
    }
    return axis;
}
