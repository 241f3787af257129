/*
 * Words a payment date by its distance from today; past dates fall to the default case and are
 * written out like later ones.
 */
#include "due_labels.h"

#include "dates.h"

#include <QLocale>

QString dueSoonLabel(const QString &date, QDate today)
{
    const std::optional<QDate> day = dateFromIso(date);
    if (!day)
        return date;
    switch (today.daysTo(*day)) {
    case 0:
        return QStringLiteral("Today");
    case 1:
        return QStringLiteral("Tomorrow");
    default:
        return QLocale().toString(*day, QStringLiteral("d MMMM"));
    }
}
