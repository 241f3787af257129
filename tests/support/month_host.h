#pragma once

#include <QDate>
#include <QObject>

#include <vector>

// Stands in for the Store's month: accepts moves unless told to refuse, and
// mirrors the new month into the control at once, as the Store publishes it.
template <typename Control>
struct MonthHost {
    Control &control;
    QDate month;
    bool refuse = false;
    std::vector<int> moves;

    MonthHost(Control &c, QDate start) : control(c), month(start)
    {
        set(start);
        QObject::connect(&control, &Control::moveRequested, &control, [this](int n) {
            moves.push_back(n);
            if (!refuse)
                set(month.addMonths(n));
        });
    }

    void set(QDate m)
    {
        month = m;
        // The month wheel takes its month by setMonth, the period navigator by
        // setDisplayedMonth.
        if constexpr (requires { control.setMonth(m); })
            control.setMonth(m);
        else
            control.setDisplayedMonth(m);
    }
};
