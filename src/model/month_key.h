#pragma once

// A month key ("yyyy-MM") as a value, so month arithmetic is whole-month
// counting instead of QDate::addMonths on a chosen day.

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

// The first day of the month a "yyyy-MM" key names; an invalid date for any
// other text.
QDate firstDayOfMonthKey(const QString &key);
