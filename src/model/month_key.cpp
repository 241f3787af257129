#include "month_key.h"

#include "dates.h"

#include <algorithm>

std::optional<MonthKey> MonthKey::parse(const QString &text)
{
    if (text.size() != 7 || text.at(4) != QLatin1Char('-') || !isAsciiDigits(QStringView(text).first(4))
        || !isAsciiDigits(QStringView(text).sliced(5, 2)))
        return std::nullopt;
    const int month = text.mid(5, 2).toInt();
    if (month < 1 || month > 12)
        return std::nullopt;
    return MonthKey{text.left(4).toInt(), month};
}

QDate MonthKey::clampedDay(int day) const
{
    return QDate(year, month, std::clamp(day, 1, days()));
}

QString MonthKey::text() const
{
    return recordDateText(firstDay()).left(7);
}

QDate firstDayOfMonthKey(const QString &key)
{
    const std::optional<MonthKey> month = MonthKey::parse(key);
    return month ? month->firstDay() : QDate();
}
