#include "statements/statement_values.h"

#include "plans/calendar.h"

#include <QString>

#include <array>
#include <initializer_list>
#include <utility>

namespace {

// The largest amount the records accept, in pence.
constexpr Pence maxPence = 1'000'000'000'000LL;

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

// Digits with optional thousands commas, then optionally "." and 1–2 (or
// exactly 2) decimals.
std::optional<Pence> parseUnsigned(QStringView s, bool twoDecimals)
{
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? s : s.first(point);
    const QStringView fraction = point < 0 ? QStringView() : s.sliced(point + 1);
    // ".54" is how some exports write amounts under a pound.
    if (whole.isEmpty() && (point < 0 || fraction.isEmpty()))
        return std::nullopt;
    if (point < 0 ? twoDecimals : (fraction.size() < 1 || fraction.size() > 2 || (twoDecimals && fraction.size() != 2)))
        return std::nullopt;

    Pence pounds = 0;
    qsizetype groupDigits = 0; // digits since the last comma
    bool sawComma = false;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const QChar c = whole[i];
        if (c == QLatin1Char(',')) {
            // The first group holds 1–3 digits, every later group exactly 3.
            if (groupDigits == 0 || (sawComma && groupDigits != 3) || (!sawComma && groupDigits > 3))
                return std::nullopt;
            sawComma = true;
            groupDigits = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        pounds = pounds * 10 + (c.unicode() - '0');
        if (pounds > maxPence / 100)
            return std::nullopt;
        ++groupDigits;
    }
    if (sawComma && groupDigits != 3)
        return std::nullopt;

    Pence pence = 0;
    for (qsizetype i = 0; i < 2; ++i) {
        pence *= 10;
        if (i < fraction.size()) {
            const QChar c = fraction[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            pence += c.unicode() - '0';
        }
    }
    const Pence total = pounds * 100 + pence;
    if (total > maxPence)
        return std::nullopt;
    return total;
}

// The place (from 1) of the name among `names` or their first three
// letters, in any case; 0 when it is none of them. `others` are further
// forms with their places ("sept", "tues").
template <size_t N>
int placeOfName(QStringView name, const std::array<const char *, N> &names,
                std::initializer_list<std::pair<const char *, int>> others)
{
    if (name.size() < 3)
        return 0;
    const QString lower = name.toString().toLower();
    for (size_t i = 0; i < N; ++i) {
        const QLatin1String full(names[i]);
        if (lower == full || lower == full.first(3))
            return int(i) + 1;
    }
    for (const auto &[form, place] : others) {
        if (lower == QLatin1String(form))
            return place;
    }
    return 0;
}

int monthFromName(QStringView name)
{
    static const std::array<const char *, 12> months = {"january", "february", "march", "april", "may", "june",
                                                        "july", "august", "september", "october", "november",
                                                        "december"};
    if (const int english = placeOfName(name, months, {{"sept", 9}}))
        return english;
    // Statements printed in Welsh: the months' names and the short forms
    // Welsh prints ("ch", "ff" and "rh" are letters of their own, so "Chwe",
    // "Gorff" and "Rhag" are its short forms). Only these: a Welsh name's
    // first three letters ("Aws", "Med") are words of their own.
    static const std::pair<const char *, int> welsh[] = {
        {"ionawr", 1},     {"ion", 1},    {"chwefror", 2}, {"chwef", 2},  {"chwe", 2},     {"mawrth", 3},
        {"maw", 3},        {"ebrill", 4}, {"ebr", 4},      {"mai", 5},    {"mehefin", 6},  {"meh", 6},
        {"gorffennaf", 7}, {"gorff", 7},  {"awst", 8},     {"medi", 9},   {"hydref", 10},  {"hyd", 10},
        {"tachwedd", 11},  {"tach", 11},  {"rhagfyr", 12}, {"rhag", 12}};
    const QString lower = name.toString().toLower();
    for (const auto &[form, place] : welsh) {
        if (lower == QLatin1String(form))
            return place;
    }
    return 0;
}

// "Mon", "Tues", "Thursday", any case: the weekday as ISO numbers it
// (Monday 1), or 0 when the word names none.
int weekdayFromName(QStringView name)
{
    static const std::array<const char *, 7> weekdays = {"monday", "tuesday", "wednesday", "thursday",
                                                         "friday", "saturday", "sunday"};
    return placeOfName(name, weekdays, {{"tues", 2}, {"weds", 3}, {"thur", 4}, {"thurs", 4}});
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// "9th", "21st" → 9, 21; plain digits too.
int dayNumber(QStringView s)
{
    if (s.size() > 2) {
        const QString suffix = s.last(2).toString().toLower();
        if (suffix == QLatin1String("st") || suffix == QLatin1String("nd") || suffix == QLatin1String("rd")
            || suffix == QLatin1String("th"))
            s.chop(2);
    }
    if (!allDigits(s) || s.size() > 2)
        return 0;
    return s.toInt();
}

// A time of day as exports write it after a date: "10:15", "10:15:00",
// "10:15:00.123", optionally followed by "Z" or an offset ("+01:00").
bool isTimeOfDay(QStringView s)
{
    qsizetype i = 0;
    auto digits = [&s, &i](qsizetype count) {
        for (qsizetype k = 0; k < count; ++k, ++i) {
            if (i >= s.size() || !s[i].isDigit())
                return false;
        }
        return true;
    };
    // One or two hour digits.
    while (i < s.size() && i < 2 && s[i].isDigit())
        ++i;
    if (i == 0 || i >= s.size() || s[i] != QLatin1Char(':'))
        return false;
    ++i;
    if (!digits(2))
        return false;
    if (i < s.size() && s[i] == QLatin1Char(':')) {
        ++i;
        if (!digits(2))
            return false;
        if (i < s.size() && s[i] == QLatin1Char('.')) {
            ++i;
            const qsizetype start = i;
            while (i < s.size() && s[i].isDigit())
                ++i;
            if (i == start)
                return false;
        }
    }
    if (i == s.size())
        return true;
    if (s[i] == QLatin1Char('Z') && i + 1 == s.size())
        return true;
    if (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')) {
        ++i;
        if (!digits(2))
            return false;
        if (i < s.size() && s[i] == QLatin1Char(':'))
            ++i;
        return digits(2) && i == s.size();
    }
    return false;
}

// The date part of a cell that is a date with an optional time after it
// ("2026-11-21T10:00:00Z", "21/11/2026 10:00"). Anything else after the date
// leaves the text whole, so it does not read as a date: a cell is a date only
// when all of it is one.
QStringView withoutTime(QStringView s)
{
    if (s.size() > 10 && s[10] == QLatin1Char('T') && s[4] == QLatin1Char('-'))
        return isTimeOfDay(s.sliced(11)) ? s.first(10) : s;
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return s;
    qsizetype start = colon;
    while (start > 0 && s[start - 1].isDigit())
        --start;
    if (start == 0 || !isBlank(s[start - 1]) || !isTimeOfDay(s.sliced(start)))
        return s;
    return s.first(start).trimmed();
}

struct GluedDate {
    QStringView day;
    QStringView month;
    QStringView year; // empty when none
};

// "03AUG", "31Dec2025", "31DEC25": a day of one or two digits, a month's
// name and perhaps a year of two or four digits, as one word.
std::optional<GluedDate> gluedDayMonth(QStringView word)
{
    qsizetype digits = 0;
    while (digits < word.size() && word[digits].isDigit())
        ++digits;
    if (digits < 1 || digits > 2)
        return std::nullopt;
    qsizetype letters = digits;
    while (letters < word.size() && word[letters].isLetter())
        ++letters;
    const QStringView month = word.sliced(digits, letters - digits);
    const QStringView year = word.sliced(letters);
    if (monthFromName(month) == 0 || !(year.isEmpty() || ((year.size() == 2 || year.size() == 4) && allDigits(year))))
        return std::nullopt;
    return GluedDate{word.first(digits), month, year};
}

bool isGluedDayMonth(QStringView word)
{
    return gluedDayMonth(word).has_value();
}

// The weekday some statements print before the date ("Mon 03 Aug", "Tue,
// 01 Sep"), and the date after it; 0 and the text whole when it starts with
// none. The weekday needs a comma, a full stop or a blank after it, so a
// word that merely starts like one is no weekday.
std::pair<int, QStringView> leadingWeekday(QStringView s)
{
    qsizetype end = 0;
    while (end < s.size() && s[end].isLetter())
        ++end;
    const int weekday = weekdayFromName(s.first(end));
    if (weekday == 0 || end == s.size())
        return {0, s};
    // "WED31DEC", "Wed31Dec2025": a card statement's weekday run into a
    // date of one word, its day and month's name (and year) without blanks.
    if (s[end].isDigit())
        return isGluedDayMonth(s.sliced(end)) ? std::pair<int, QStringView>{weekday, s.sliced(end)}
                                              : std::pair<int, QStringView>{0, s};
    qsizetype rest = end;
    if (s[rest] == QLatin1Char(',') || s[rest] == QLatin1Char('.'))
        ++rest;
    while (rest < s.size() && isBlank(s[rest]))
        ++rest;
    if (rest == end)
        return {0, s};
    return {weekday, s.sliced(rest)};
}

bool isReal(const StatementDate &date)
{
    if (date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    // A yearless date is checked against a leap year so 29 Feb passes here and
    // is checked again once its year is known.
    return QDate(date.year == 0 ? 2000 : date.year, date.month, 1).daysInMonth() >= date.day;
}

struct Marked {
    QString digits;
    PrintedSign sign = PrintedSign::Plain;
    int markers = 0;
};

// The amount's text without "£", "GBP", blanks and its sign markers.
Marked withoutMarkers(QStringView text)
{
    Marked m;
    QString &s = m.digits;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == QChar(0x00A3) || isBlank(c))
            continue;
        s.append(c);
    }
    if (s.contains(QLatin1String("GBP"), Qt::CaseInsensitive))
        s.remove(QLatin1String("GBP"), Qt::CaseInsensitive);
    if (s.endsWith(QLatin1String("CR"), Qt::CaseInsensitive)) {
        s.chop(2);
        m.sign = PrintedSign::Credit;
        ++m.markers;
    } else if (s.endsWith(QLatin1String("DR"), Qt::CaseInsensitive)) {
        s.chop(2);
        m.sign = PrintedSign::Debit;
        ++m.markers;
    }
    if (s.size() >= 2 && s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        s = s.mid(1, s.size() - 2);
        m.sign = PrintedSign::Minus;
        ++m.markers;
    }
    if (s.endsWith(QLatin1Char('-'))) {
        s.chop(1);
        m.sign = PrintedSign::Minus;
        ++m.markers;
    }
    if (s.startsWith(QLatin1Char('+'))) {
        s.remove(0, 1);
        m.sign = PrintedSign::Credit;
        ++m.markers;
    } else if (s.startsWith(QLatin1Char('-')) || s.startsWith(QChar(0x2212))) {
        s.remove(0, 1);
        m.sign = PrintedSign::Minus;
        ++m.markers;
    }
    return m;
}

} // namespace

std::optional<Pence> parseStatementAmount(QStringView text, bool twoDecimals)
{
    const Marked marked = withoutMarkers(text);
    // Two markers ("-12.00 CR") leave the direction in doubt.
    if (marked.digits.isEmpty() || marked.markers > 1)
        return std::nullopt;
    const std::optional<Pence> value = parseUnsigned(marked.digits, twoDecimals);
    if (!value)
        return std::nullopt;
    const bool negative = marked.sign == PrintedSign::Debit || marked.sign == PrintedSign::Minus;
    return negative ? -*value : *value;
}

PrintedSign printedSign(QStringView text)
{
    return withoutMarkers(text).sign;
}

std::optional<StatementDate> parseStatementDate(QStringView text, bool allowYearless)
{
    // A weekday before the date is part of it, and must agree with it once
    // the year is known.
    const auto [weekday, s] = leadingWeekday(withoutTime(text.trimmed()));
    if (s.isEmpty())
        return std::nullopt;

    // Split at the separators, remembering which one was used.
    QList<QStringView> parts;
    QChar separator;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        const bool end = i == s.size();
        const QChar c = end ? QChar() : s[i];
        const bool isSeparator = !end
            && (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.') || isBlank(c));
        if (!end && !isSeparator)
            continue;
        if (!end) {
            const QChar kind = isBlank(c) ? QLatin1Char(' ') : c;
            if (separator.isNull())
                separator = kind;
            else if (separator != kind)
                return std::nullopt;
        }
        if (i > start)
            parts.append(s.sliced(start, i - start));
        else if (!end && !isBlank(c))
            return std::nullopt; // "1//2024"
        start = i + 1;
    }

    // "03AUG", "3Aug 2026", "31DEC2025": the day and the month's name as one
    // word, the year with them or after them.
    if (!parts.isEmpty() && parts.size() <= 2 && (separator.isNull() || separator == QLatin1Char(' '))) {
        if (const std::optional<GluedDate> glued = gluedDayMonth(parts[0]);
            glued && (glued->year.isEmpty() || parts.size() == 1)) {
            parts[0] = glued->day;
            parts.insert(1, glued->month);
            if (!glued->year.isEmpty())
                parts.append(glued->year);
            separator = QLatin1Char(' ');
        }
    }

    StatementDate date;
    if (parts.size() == 3 && allDigits(parts[0]) && allDigits(parts[1]) && allDigits(parts[2])) {
        if (parts[0].size() == 4 && separator == QLatin1Char('-')) {
            if (parts[1].size() > 2 || parts[2].size() > 2)
                return std::nullopt;
            date = {parts[2].toInt(), parts[1].toInt(), parts[0].toInt()};
        } else {
            if (parts[0].size() > 2 || parts[1].size() > 2 || separator == QLatin1Char(' '))
                return std::nullopt;
            if (parts[2].size() == 4)
                date = {parts[0].toInt(), parts[1].toInt(), parts[2].toInt()};
            else if (parts[2].size() == 2 && separator == QLatin1Char('/'))
                date = {parts[0].toInt(), parts[1].toInt(), 2000 + parts[2].toInt()};
            else
                return std::nullopt;
        }
    } else if ((parts.size() == 3 || (parts.size() == 2 && allowYearless)) && monthFromName(parts[1]) != 0) {
        if (separator != QLatin1Char(' ') && separator != QLatin1Char('-'))
            return std::nullopt;
        date.day = dayNumber(parts[0]);
        date.month = monthFromName(parts[1]);
        if (parts.size() == 3) {
            if (!allDigits(parts[2]))
                return std::nullopt;
            if (parts[2].size() == 4)
                date.year = parts[2].toInt();
            else if (parts[2].size() == 2)
                date.year = 2000 + parts[2].toInt();
            else
                return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (!isReal(date))
        return std::nullopt;
    if (weekday != 0 && date.year != 0 && QDate(date.year, date.month, date.day).dayOfWeek() != weekday)
        return std::nullopt;
    if (date.year == 0)
        date.weekday = weekday;
    return date;
}

QDate dateInYear(const StatementDate &date, int year)
{
    const QDate placed(date.year != 0 ? date.year : year, date.month, date.day);
    if (!placed.isValid() || (date.weekday != 0 && placed.dayOfWeek() != date.weekday))
        return {};
    return placed;
}

bool isWeekdayWord(QStringView word)
{
    if (word.endsWith(QLatin1Char(',')) || word.endsWith(QLatin1Char('.')))
        word.chop(1);
    return weekdayFromName(word) != 0;
}

QDate fullStatementDate(QStringView text)
{
    const std::optional<StatementDate> date = parseStatementDate(text);
    if (!date || date->year == 0)
        return {};
    return QDate(date->year, date->month, date->day);
}

QString isoDate(const QDate &date)
{
    return recordDateText(date);
}
