/*
 * Overloads that gtest finds through the argument's namespace; include this before assertions that
 * compare these types, or failures print in gtest's fallback form.
 */
#pragma once

// Readable gtest failure output for Qt values.

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

// An invalid date prints as nothing.
inline void PrintTo(const QDate &date, std::ostream *out)
{
    *out << date.toString(Qt::ISODate).toStdString();
}
