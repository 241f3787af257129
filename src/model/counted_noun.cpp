/*
 * Puts a count before its noun, adding "s" without a given plural.
 */
#include "counted_noun.h"

QString countedNoun(qint64 count, const QString &singular, const QString &plural)
{
    // Both 0 and -1 take the plural.
    if (count == 1)
        return QStringLiteral("1 ") + singular;
    return QString::number(count) + QLatin1Char(' ') + (plural.isEmpty() ? singular + QLatin1Char('s') : plural);
}
