/*
 * Turns stored values into a bool or a qint64, with a fallback or nullopt where the text does not
 * match. wholeNumberOf sends text through strictWholeNumber, so a number stored as text meets the
 * same strict rule.
 */
#include "stored_values.h"

#include <limits>

bool storedBool(const QSettings &settings, const QString &key, bool fallback)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == u"true" || text == u"1")
            return true;
        if (text == u"false" || text == u"0")
            return false;
        return fallback;
    }
    return value.toBool();
}

std::optional<qint64> strictWholeNumber(const QString &text)
{
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+'))
        start = 1;
    // Empty text and a lone sign both stop here: for "-" start is 1 and so is the size.
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Digits alone can still overflow: "9223372036854775808" is one past the largest qint64, so ok
    // comes back false.
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<qint64> wholeNumberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong number = value.toULongLong();
        // Compared while still unsigned; converted first, a number past the limit would turn
        // negative.
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::QString:
        return strictWholeNumber(value.toString());
    default:
        return std::nullopt;
    }
}
