#pragma once

// The household's world for a test binary: London time and British formats,
// set by the binary itself so it passes when run directly exactly as it does
// under ctest. Call first thing in main(), before any Qt object exists: the C
// library reads TZ once, and Qt caches the system time zone on first use.

#include <QByteArray>
#include <QLocale>
#include <QtGlobal>

#include <ctime>

inline void pinHouseholdWorld()
{
    qputenv("TZ", "Europe/London");
    tzset();
    qputenv("LANG", "en_GB.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}
