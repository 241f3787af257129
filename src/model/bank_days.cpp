#include "bank_days.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint8_t bitOf(UkRegion region)
{
    return std::uint8_t(1u << static_cast<int>(region));
}
constexpr std::uint8_t allRegions = bitOf(UkRegion::EnglandAndWales) | bitOf(UkRegion::Scotland)
    | bitOf(UkRegion::NorthernIreland);
constexpr std::uint8_t englandAndNorthernIreland = bitOf(UkRegion::EnglandAndWales)
    | bitOf(UkRegion::NorthernIreland);

// Days declared once, by royal proclamation, in all three calendars.
constexpr std::array<std::array<int, 3>, 10> oneOffHolidays{{
    {1973, 11, 14}, // a royal wedding
    {1977, 6, 7},   // the Silver Jubilee
    {1981, 7, 29},  // a royal wedding
    {1999, 12, 31}, // the millennium
    {2002, 6, 3},   // the Golden Jubilee
    {2011, 4, 29},  // a royal wedding
    {2012, 6, 5},   // the Diamond Jubilee
    {2022, 6, 3},   // the Platinum Jubilee
    {2022, 9, 19},  // the state funeral
    {2023, 5, 8},   // the coronation
}};

QDate easterSunday(int year)
{
    // The Gregorian computus (Meeus, Jones and Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

bool isWeekend(const QDate &day)
{
    return day.dayOfWeek() >= Qt::Saturday;
}

QDate firstMonday(int year, int month)
{
    QDate day(year, month, 1);
    while (day.dayOfWeek() != Qt::Monday)
        day = day.addDays(1);
    return day;
}

QDate lastMonday(int year, int month)
{
    QDate day(year, month, QDate(year, month, 1).daysInMonth());
    while (day.dayOfWeek() != Qt::Monday)
        day = day.addDays(-1);
    return day;
}

struct Holiday {
    QDate day;
    std::uint8_t regions;
    // A holiday of a fixed date that falls on a weekend gives a weekday in
    // its place; the Mondays and the one-off days never fall on one.
    bool substituted;
};

// The early May holiday, moved twice for the anniversary of VE Day.
QDate earlyMay(int year)
{
    if (year == 1995)
        return QDate(1995, 5, 8);
    if (year == 2020)
        return QDate(2020, 5, 8);
    return firstMonday(year, 5);
}

// The spring holiday, moved for the jubilees.
QDate springHoliday(int year)
{
    switch (year) {
    case 1977:
        return QDate(1977, 6, 6);
    case 2002:
        return QDate(2002, 6, 4);
    case 2012:
        return QDate(2012, 6, 4);
    case 2022:
        return QDate(2022, 6, 2);
    default:
        return lastMonday(year, 5);
    }
}

// Every bank holiday of a year in each calendar, as a bit per calendar.
std::vector<Holiday> holidaysOf(int year)
{
    std::vector<Holiday> holidays;
    const auto fixed = [&](int month, int day, std::uint8_t regions) {
        holidays.push_back({QDate(year, month, day), regions, true});
    };
    const auto moving = [&](const QDate &day, std::uint8_t regions) { holidays.push_back({day, regions, false}); };
    const auto scotland = bitOf(UkRegion::Scotland);
    const auto northernIreland = bitOf(UkRegion::NorthernIreland);

    fixed(1, 1, year >= 1974 ? allRegions : scotland);
    fixed(1, 2, scotland);
    if (year >= 1903)
        fixed(3, 17, northernIreland);
    const QDate easter = easterSunday(year);
    moving(easter.addDays(-2), allRegions);
    moving(easter.addDays(1), englandAndNorthernIreland);
    if (year >= 1978)
        moving(earlyMay(year), allRegions);
    if (year >= 1971) {
        moving(springHoliday(year), allRegions);
        moving(lastMonday(year, 8), englandAndNorthernIreland);
    }
    fixed(7, 12, northernIreland);
    moving(firstMonday(year, 8), scotland);
    if (year >= 2007)
        fixed(11, 30, scotland);
    fixed(12, 25, allRegions);
    fixed(12, 26, allRegions);
    for (const auto &[y, month, day] : oneOffHolidays) {
        if (y == year)
            moving(QDate(y, month, day), allRegions);
    }

    // A fixed holiday on a weekend is kept on the next weekday that is not a
    // holiday already, in date order: Christmas on a Sunday gives Tuesday 27th,
    // as Boxing Day takes the Monday.
    std::vector<Holiday> result;
    std::sort(holidays.begin(), holidays.end(),
              [](const Holiday &a, const Holiday &b) { return a.day < b.day; });
    for (const auto &holiday : holidays) {
        if (!holiday.substituted || !isWeekend(holiday.day))
            result.push_back({holiday.day, holiday.regions, false});
    }
    for (const auto &holiday : holidays) {
        if (!holiday.substituted || !isWeekend(holiday.day))
            continue;
        for (int bit = 0; bit < 3; ++bit) {
            const std::uint8_t region = std::uint8_t(1u << bit);
            if (!(holiday.regions & region))
                continue;
            QDate day = holiday.day.addDays(1);
            const auto taken = [&](const QDate &candidate) {
                return std::any_of(result.begin(), result.end(), [&](const Holiday &h) {
                    return h.day == candidate && (h.regions & region);
                });
            };
            while (isWeekend(day) || taken(day))
                day = day.addDays(1);
            result.push_back({day, region, false});
        }
    }
    return result;
}

// The calendar from 1990 to 2109, a byte of calendar bits and a running count
// of working days per day, built once: pairing a large statement asks for
// working days between many pairs of dates.
constexpr int firstYear = 1990;
constexpr int lastYear = 2109;

struct Table {
    qint64 firstDay;
    std::vector<std::uint8_t> regions;
    std::vector<std::int32_t> workingUpTo; // working days from firstDay to this day, inclusive

    Table() : firstDay(QDate(firstYear, 1, 1).toJulianDay())
    {
        const qint64 days = QDate(lastYear, 12, 31).toJulianDay() - firstDay + 1;
        regions.assign(std::size_t(days), 0);
        for (int year = firstYear; year <= lastYear; ++year) {
            for (const auto &holiday : holidaysOf(year)) {
                const qint64 index = holiday.day.toJulianDay() - firstDay;
                if (index >= 0 && index < days)
                    regions[std::size_t(index)] |= holiday.regions;
            }
        }
        workingUpTo.resize(std::size_t(days));
        std::int32_t count = 0;
        for (qint64 index = 0; index < days; ++index) {
            // Julian day 0 was a Monday.
            const bool weekend = (firstDay + index) % 7 >= 5;
            if (!weekend && regions[std::size_t(index)] == 0)
                ++count;
            workingUpTo[std::size_t(index)] = count;
        }
    }

    bool covers(qint64 julianDay) const
    {
        return julianDay >= firstDay && julianDay - firstDay < qint64(regions.size());
    }
};

const Table &table()
{
    static const Table built;
    return built;
}

std::uint8_t holidayBits(const QDate &day)
{
    if (!day.isValid())
        return 0;
    const Table &t = table();
    const qint64 julian = day.toJulianDay();
    if (t.covers(julian))
        return t.regions[std::size_t(julian - t.firstDay)];
    std::uint8_t bits = 0;
    for (const auto &holiday : holidaysOf(day.year())) {
        if (holiday.day == day)
            bits |= holiday.regions;
    }
    return bits;
}

// Weekdays from Julian day 0 (a Monday) up to and including the day.
qint64 weekdaysUpTo(qint64 julianDay)
{
    return (julianDay / 7) * 5 + std::min<qint64>(julianDay % 7 + 1, 5);
}

} // namespace

bool isBankHoliday(const QDate &day, UkRegion region)
{
    return (holidayBits(day) & bitOf(region)) != 0;
}

bool isUkBankHoliday(const QDate &day)
{
    return holidayBits(day) != 0;
}

bool isBankWorkingDay(const QDate &day)
{
    return day.isValid() && !isWeekend(day) && holidayBits(day) == 0;
}

int bankWorkingDaysApart(const QDate &a, const QDate &b)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    const qint64 lo = std::min(a.toJulianDay(), b.toJulianDay());
    const qint64 hi = std::max(a.toJulianDay(), b.toJulianDay());
    const Table &t = table();
    if (t.covers(lo) && t.covers(hi))
        return int(t.workingUpTo[std::size_t(hi - t.firstDay)] - t.workingUpTo[std::size_t(lo - t.firstDay)]);
    // Far outside any statement's years: weekdays alone.
    if (lo < 0)
        return 0;
    return int(weekdaysUpTo(hi) - weekdaysUpTo(lo));
}

QDate addBankWorkingDays(const QDate &day, int count)
{
    if (!day.isValid())
        return day;
    QDate result = day;
    if (count == 0) {
        while (!isBankWorkingDay(result))
            result = result.addDays(1);
        return result;
    }
    const int step = count > 0 ? 1 : -1;
    for (int left = std::abs(count); left > 0;) {
        result = result.addDays(step);
        if (isBankWorkingDay(result))
            --left;
    }
    return result;
}

QDate lastBankWorkingDay(int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    QDate day(year, month, first.daysInMonth());
    while (isWeekend(day) || isBankHoliday(day, UkRegion::EnglandAndWales))
        day = day.addDays(-1);
    return day;
}
