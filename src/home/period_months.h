#pragma once

// What the period navigator shows and offers, as plain functions.

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The month on screen: the plan's month when a plan is present (its numeric
// pieces, first as year and last as month; 2026 and 1 when missing), else the
// displayed month. While a month change loads, the old plan's month stays.
QDate shownMonth(const std::optional<QString> &planMonth, QDate displayedMonth);

// The years the month popover offers: 2000 to the larger of 2031 and two years
// after the shown one.
std::vector<int> navigatorYears(int shownYear);

// The abbreviated month name under the current locale ("Dec"; en_GB may say
// "Sept").
QString shortMonthName(QDate month);

// "Previous month, December 1999" / "Next month, February 2000".
QString navigatorStepAccessibleName(int step, QDate target);
