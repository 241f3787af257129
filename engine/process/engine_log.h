#pragma once

// Log lines "<UTC time> tallowmere-engine: <message>" on standard output,
// which the application appends to native-launcher.log. Messages name events,
// endpoints, error classes and SQLite codes only: never the token, a nonce,
// descriptions, names, amounts, file names or bodies.

#include <QString>

void logLine(const QString &message);
