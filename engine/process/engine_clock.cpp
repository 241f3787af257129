/*
 * Gives the time as the machine's clock plus a fixed shift, zero unless pinned, and the date and
 * both text forms derive from now().
 */
#include "process/engine_clock.h"

std::optional<EngineClock> EngineClock::fromEnvironment(const QProcessEnvironment &environment)
{
    const QString name = QString::fromLatin1(testNowVariable);
    if (!environment.contains(name))
        return EngineClock();
    const QDateTime moment = QDateTime::fromString(environment.value(name), Qt::ISODate);
    if (!moment.isValid() || moment.date().year() < 2000 || moment.date().year() > 2199)
        return std::nullopt;
    return pinnedAt(moment);
}

EngineClock EngineClock::pinnedAt(const QDateTime &moment)
{
    EngineClock clock;
    // Pinning 09:00 UTC when the machine says 12:00 stores minus three hours; an hour later now()
    // gives 10:00.
    clock.m_shiftMs = QDateTime::currentDateTimeUtc().msecsTo(moment.toUTC());
    clock.m_pinned = true;
    return clock;
}

QDateTime EngineClock::now() const
{
    return QDateTime::currentDateTimeUtc().addMSecs(m_shiftMs);
}

QDate EngineClock::today() const
{
    // The local date can differ from the UTC one near midnight.
    return now().toLocalTime().date();
}

QString EngineClock::stamp() const
{
    return now().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString EngineClock::isoNow() const
{
    return now().toString(Qt::ISODate);
}
