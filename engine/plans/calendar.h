#pragma once

// Calendar arithmetic the plans share: record dates ("yyyy-MM-dd") and month
// keys ("yyyy-MM"). Record dates are parsed strictly so a stored text that is
// not a real date counts as absent instead of turning into a wrong day.

#include <QDate>
#include <QString>

#include <compare>
#include <optional>

struct MonthKey {
    int year = 2000;
    int month = 1;

    static MonthKey of(const QDate &date) { return {date.year(), date.month()}; }
    // Strict "yyyy-MM"; nothing for any other text.
    static std::optional<MonthKey> parse(const QString &text);

    // Months since January of year 0, so differences are month counts.
    int index() const { return year * 12 + (month - 1); }
    static MonthKey fromIndex(int index) { return {index / 12, index % 12 + 1}; }
    MonthKey plus(int months) const { return fromIndex(index() + months); }

    QDate firstDay() const { return QDate(year, month, 1); }
    QDate lastDay() const { return QDate(year, month, firstDay().daysInMonth()); }
    int days() const { return firstDay().daysInMonth(); }
    // The date on `day` of this month, a day past the month's end falling on
    // its last day (the 31st in April, 29 February in a common year).
    QDate clampedDay(int day) const;
    QString text() const;

    auto operator<=>(const MonthKey &) const = default;
};

// Strict "yyyy-MM-dd" naming a real Gregorian date; nothing otherwise.
std::optional<QDate> parseRecordDate(const QString &text);
std::optional<QDate> parseRecordDate(const std::optional<QString> &text);
QString recordDateText(const QDate &date);
// "3 March 2026": the long English form the engine's messages use, whatever
// the machine's locale.
QString longDateText(const QDate &date);
// "03/03/2026".
QString slashDateText(const QDate &date);
