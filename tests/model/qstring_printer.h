#pragma once

// Lets GoogleTest print QString values in failure messages (found by ADL).

#include <QString>

#include <optional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
