#include "dates.h"

#include "app_error.h"
#include "text_trim.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QLocale &britishEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

// The digits are written by QString::arg, which never localises unless asked
// to with %L, so an Arabic or Persian default locale cannot leak into a record.
QString isoDigits(int year, int month, int day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QDate localDate(const QDateTime &moment)
{
    return moment.toLocalTime().date();
}

[[noreturn]] void refuse(const char *message)
{
    throw AppError(QString::fromUtf8(message));
}

} // namespace

QString iso(QDate date)
{
    // QDate counts the year before 1 AD as -1; a record date has no such form.
    if (!date.isValid() || date.year() < 1)
        return QString();
    return isoDigits(date.year(), date.month(), date.day());
}

QString iso(const QDateTime &moment)
{
    return moment.isValid() ? iso(localDate(moment)) : QString();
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

bool isAsciiDigits(QStringView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<QDate> dateFromIso(const QString &text)
{
    const QStringView digits(text);
    if (digits.size() != 10 || digits.at(4) != u'-' || digits.at(7) != u'-' || !isAsciiDigits(digits.first(4))
        || !isAsciiDigits(digits.sliced(5, 2)) || !isAsciiDigits(digits.sliced(8, 2)))
        return std::nullopt;
    const QDate date(digits.first(4).toInt(), digits.sliced(5, 2).toInt(), digits.sliced(8, 2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString ukDate(const std::optional<QString> &recordDate)
{
    if (!recordDate || recordDate->isEmpty())
        return QString();
    const std::optional<QDate> date = dateFromIso(*recordDate);
    if (!date)
        return *recordDate;
    return QStringLiteral("%1/%2/%3")
        .arg(date->day(), 2, 10, QLatin1Char('0'))
        .arg(date->month(), 2, 10, QLatin1Char('0'))
        .arg(date->year(), 4, 10, QLatin1Char('0'));
}

std::optional<QString> isoFromUKDate(const QString &text, bool required)
{
    const QString trimmed = trimSpacesAndTabs(text);
    if (trimmed.isEmpty()) {
        if (required)
            refuse("Enter the date as DD/MM/YYYY, for example 25/11/2026.");
        return std::nullopt;
    }
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})")));
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        refuse("Use day/month/year, for example 25/11/2026.");
    // QDate refuses a day or month out of range instead of rolling it over, so
    // 31/02 and 00/05 fail here and the typed numbers are the date's numbers.
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid() || date.year() < 1)
        refuse("Check the date. Use DD/MM/YYYY, for example 25/11/2026.");
    return iso(date);
}

QString displayRecordDate(const std::optional<QString> &recordDate)
{
    const QString notRecorded = QStringLiteral("not recorded");
    if (!recordDate)
        return notRecorded;
    const std::optional<QDate> date = dateFromIso(recordDate->left(10));
    if (!date)
        return notRecorded;
    return britishEnglish().toString(*date, QStringLiteral("ddd d MMM yy"));
}

QString monthKey(QDate date)
{
    return iso(date).left(7);
}

QString monthKey(const QDateTime &moment)
{
    return iso(moment).left(7);
}

QString monthLabel(QDate date)
{
    if (!date.isValid())
        return QString();
    return QLocale().toString(date, QStringLiteral("MMMM yyyy"));
}

QString monthLabel(const QDateTime &moment)
{
    return moment.isValid() ? monthLabel(localDate(moment)) : QString();
}
