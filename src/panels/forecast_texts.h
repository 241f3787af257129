#pragma once

// The cash forecast panel's words and figures as plain functions: the range
// choices, the extra amount to ask about, the captions under the chart and
// the chart's money axis.

#include "app_error.h"
#include "records.h"

#include <QDate>
#include <QString>

#include <variant>
#include <vector>

struct RangeChoice {
    QString text;
    int days;
};
// "30 days", "90 days", "A year": 30, 90 and 365 days.
const std::vector<RangeChoice> &forecastRanges();

// The extra spending to ask about: 0 while the experiment is off or the field
// is blank, else the typed amount (signed). An unreadable amount gives the
// message to show and no request is made.
std::variant<Pence, AppError> extraPence(bool experiment, const QString &typed);

// "<start> to <last point's date>" (nothing after "to" without points). The
// start is the range's first day as answered, the first point's date; without
// points, `askedOn`, the device's day the forecast was asked for from.
QString rangeCaption(QDate askedOn, const Forecast &forecast);
// The orange line, empty without a shortfall.
QString shortfallLine(const Forecast &forecast);
// The warnings' label, empty without warnings (always the plural words).
QString warningsLabel(const Forecast &forecast);

// The money axis of the chart: whole-pound ticks on a round step, so no two
// labels read the same, written in en_GB ("£1,200", "-£50").
struct MoneyAxis {
    double minimum = 0;
    double maximum = 0;
    std::vector<double> ticks;
    std::vector<QString> labels;
};
MoneyAxis moneyAxis(const std::vector<Point> &points);
// Whole pounds in en_GB with the sign before the pound sign.
QString wholePounds(qint64 pounds);
