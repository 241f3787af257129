/*
 * Reads the system's current date and time, in local time.
 */
#include "device_clock.h"

QDateTime deviceClock()
{
    return QDateTime::currentDateTime();
}
