#pragma once

// Calendar arithmetic the plans share: record dates ("yyyy-MM-dd") and month
// keys ("yyyy-MM"), read and written by the model's dates.h and month_key.h.
// Record dates are parsed strictly so a stored text that is not a real date
// counts as absent instead of turning into a wrong day.

#include "dates.h"
#include "month_key.h"

#include <QDate>
#include <QString>

#include <optional>

// Strict "yyyy-MM-dd" naming a real Gregorian date; nothing otherwise.
// The plans' name for dateFromIso.
inline std::optional<QDate> parseRecordDate(const QString &text)
{
    return dateFromIso(text);
}
std::optional<QDate> parseRecordDate(const std::optional<QString> &text);
// "3 March 2026": the long English form the engine's messages use, whatever
// the machine's locale.
QString longDateText(const QDate &date);
// "03/03/2026".
QString slashDateText(const QDate &date);
