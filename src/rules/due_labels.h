#pragma once

// The short text shown beside a payment date.

#include <QDate>
#include <QString>

// "Today", "Tomorrow", or the day and full month name in the current locale
// ("5 March"); counted in calendar days, so a clock change in between does not
// matter. There is no word for yesterday or overdue dates. Text that is not a
// "yyyy-MM-dd" date comes back unchanged.
QString dueSoonLabel(const QString &date, QDate today);
