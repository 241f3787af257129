/*
 * Works out on which days a bill or income falls. The constructor reads the item once and settles
 * whether it can be dated at all; datesIn then proposes dates by frequency and strikes out those
 * outside the month or the start and end. Its branches use the start without testing it again,
 * relying on the constructor's verdict.
 */
#include "plans/schedule.h"

#include "item_words.h"

Frequency frequencyOf(const Item &item)
{
    // A missing frequency means monthly, while a word not matched below becomes Unknown and gets
    // no dates.
    if (!item.frequency || *item.frequency == frequencyWord::monthly)
        return Frequency::Monthly;
    const QString &word = *item.frequency;
    if (word == frequencyWord::weekly)
        return Frequency::Weekly;
    if (word == frequencyWord::fortnightly)
        return Frequency::Fortnightly;
    if (word == frequencyWord::quarterly)
        return Frequency::Quarterly;
    if (word == frequencyWord::yearly)
        return Frequency::Yearly;
    if (word == frequencyWord::once)
        return Frequency::Once;
    return Frequency::Unknown;
}

PaymentSchedule::PaymentSchedule(const Item &item)
    : m_frequency(frequencyOf(item))
    , m_start(parseRecordDate(item.start))
    , m_end(parseRecordDate(item.end))
{
    // A day outside 1 to 31 gives way to the start's day; with neither, m_day stays 0 and a
    // monthly item is not scheduled.
    if (item.day && *item.day >= 1 && *item.day <= 31)
        m_day = int(*item.day);
    else if (m_start)
        m_day = m_start->day();

    switch (m_frequency) {
    case Frequency::Monthly:
        m_scheduled = m_day > 0;
        break;
    case Frequency::Weekly:
    case Frequency::Fortnightly:
    case Frequency::Quarterly:
    case Frequency::Yearly:
    case Frequency::Once:
        m_scheduled = m_start.has_value();
        break;
    case Frequency::Unknown:
        m_scheduled = false;
        break;
    }
}

bool PaymentSchedule::overlaps(MonthKey month) const
{
    if (m_start && month < MonthKey::of(*m_start))
        return false;
    if (m_end && MonthKey::of(*m_end) < month)
        return false;
    return true;
}

std::vector<QDate> PaymentSchedule::datesIn(MonthKey month, bool ignoreEnd) const
{
    std::vector<QDate> dates;
    if (!m_scheduled)
        return dates;
    const QDate first = month.firstDay();
    const QDate last = month.lastDay();

    switch (m_frequency) {
    case Frequency::Monthly:
        dates.push_back(month.clampedDay(m_day));
        break;
    case Frequency::Weekly:
    case Frequency::Fortnightly: {
        const qint64 step = m_frequency == Frequency::Weekly ? 7 : 14;
        if (last < *m_start)
            break;
        const qint64 offset = m_start->daysTo(first);
        // Rounds up to the first step on or after the month's first day. Weekly from 2024-01-03,
        // asked for March 2024: offset 58, k = 64 / 7 = 9, and 63 days on is 6 March.
        qint64 k = offset <= 0 ? 0 : (offset + step - 1) / step;
        for (QDate date = m_start->addDays(k * step); date <= last; date = date.addDays(step))
            dates.push_back(date);
        break;
    }
    case Frequency::Quarterly: {
        const int since = month.index() - MonthKey::of(*m_start).index();
        if (since >= 0 && since % 3 == 0)
            dates.push_back(month.clampedDay(m_day));
        break;
    }
    case Frequency::Yearly:
        if (month.month == m_start->month() && month.year >= m_start->year())
            dates.push_back(month.clampedDay(m_day));
        break;
    case Frequency::Once:
        if (MonthKey::of(*m_start) == month)
            dates.push_back(*m_start);
        break;
    case Frequency::Unknown:
        break;
    }

    // The day can be earlier than the start's own: day 5 with a start of 20 March loses 5 March,
    // so a monthly item begins on 5 April.
    std::erase_if(dates, [&](const QDate &date) {
        return date < first || date > last || (m_start && date < *m_start)
            || (!ignoreEnd && m_end && date > *m_end);
    });
    return dates;
}
