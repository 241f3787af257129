#pragma once

// Reading the bodies of "month" and "forecast". Each gives the request's
// values or the exact text to show when they cannot be used; the HTTP layer
// turns that text into a 400.

#include "plans/calendar.h"
#include "records.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <variant>

struct ForecastRequest {
    QDate start;
    QDate end;
    Pence extra = 0; // spending when positive
};

// The application asks for a year at most; two years leaves room without
// letting any caller make the engine walk an unbounded range.
inline constexpr qint64 maxForecastDays = 731;

std::variant<MonthKey, QString> readMonthRequest(const QJsonObject &body);
std::variant<ForecastRequest, QString> readForecastRequest(const QJsonObject &body);
