#pragma once

// The dated schedule of a bill or income: which days of a month it is paid
// or received on. No weekend or holiday shifting: people enter the day the
// money actually moves.

#include "plans/calendar.h"
#include "records.h"

#include <QDate>

#include <optional>
#include <vector>

enum class Frequency { Monthly, Weekly, Fortnightly, Quarterly, Yearly, Once, Unknown };

Frequency frequencyOf(const Item &item);

class PaymentSchedule {
public:
    explicit PaymentSchedule(const Item &item);

    // False when the item lacks what its frequency needs (a day or a start),
    // or its frequency is a word this engine does not know: such an item has
    // no dates anywhere.
    bool scheduled() const { return m_scheduled; }
    Frequency frequency() const { return m_frequency; }
    const std::optional<QDate> &start() const { return m_start; }
    const std::optional<QDate> &end() const { return m_end; }

    // Ascending, unique dates inside `month`, within start..end. With
    // `ignoreEnd` the end date is not applied (estimating when a debt would
    // really finish at the current amount).
    std::vector<QDate> datesIn(MonthKey month, bool ignoreEnd = false) const;
    // Not wholly before the start's month nor wholly after the end's month.
    bool overlaps(MonthKey month) const;

private:
    Frequency m_frequency;
    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    int m_day = 0; // 0: none usable
    bool m_scheduled = false;
};
