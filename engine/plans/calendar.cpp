#include "plans/calendar.h"

#include <QLocale>

std::optional<QDate> parseRecordDate(const std::optional<QString> &text)
{
    return text ? parseRecordDate(*text) : std::nullopt;
}

QString longDateText(const QDate &date)
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(date, QStringLiteral("d MMMM yyyy"));
}

QString slashDateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}
