#include "plans/calendar.h"

#include <QLocale>

#include <algorithm>

namespace {

bool allDigits(const QString &text, int from, int count)
{
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

std::optional<MonthKey> MonthKey::parse(const QString &text)
{
    if (text.size() != 7 || text.at(4) != QLatin1Char('-') || !allDigits(text, 0, 4) || !allDigits(text, 5, 2))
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

std::optional<QDate> parseRecordDate(const QString &text)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')
        || !allDigits(text, 0, 4) || !allDigits(text, 5, 2) || !allDigits(text, 8, 2))
        return std::nullopt;
    const QStringView digits(text);
    const QDate date(digits.first(4).toInt(), digits.sliced(5, 2).toInt(), digits.sliced(8, 2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> parseRecordDate(const std::optional<QString> &text)
{
    return text ? parseRecordDate(*text) : std::nullopt;
}

QString recordDateText(const QDate &date)
{
    // Written by hand: plans write thousands of dates per refresh, and a
    // format string is parsed anew on every call.
    if (!date.isValid() || date.year() < 0 || date.year() > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    const int year = date.year();
    const char16_t text[10] = {char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                               char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10), u'-',
                               char16_t(u'0' + date.month() / 10), char16_t(u'0' + date.month() % 10), u'-',
                               char16_t(u'0' + date.day() / 10), char16_t(u'0' + date.day() % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QString longDateText(const QDate &date)
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(date, QStringLiteral("d MMMM yyyy"));
}

QString slashDateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}
