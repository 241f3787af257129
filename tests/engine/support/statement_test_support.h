#pragma once

// Small helpers shared by the statement tests: rows as one readable line
// each, so a failing comparison prints both sides.

#include "records.h"

#include <QDate>
#include <QString>

#include <string>
#include <vector>

// The day the CSV tests read their files on: later than every date they
// print, so a date printed without a year falls in the year before it or
// in its own.
inline const QDate csvReadingDay(2026, 12, 14);

// "date|description|amount" with "-" for an absent date or amount.
inline std::string rowText(const ParsedRow &row)
{
    const QString text = row.date.value_or(QStringLiteral("-")) + QLatin1Char('|') + row.description
        + QLatin1Char('|') + (row.amount ? QString::number(*row.amount) : QStringLiteral("-"));
    return text.toStdString();
}

inline std::vector<std::string> rowTexts(const std::vector<ParsedRow> &rows)
{
    std::vector<std::string> texts;
    for (const ParsedRow &row : rows)
        texts.push_back(rowText(row));
    return texts;
}

inline std::vector<std::string> stdStrings(const QStringList &list)
{
    std::vector<std::string> out;
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

// The first place two row lists part, for a readable failure on long lists.
inline std::string firstDifference(const std::vector<std::string> &actual, const std::vector<std::string> &expected)
{
    size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    if (i == actual.size() && i == expected.size())
        return {};
    auto at = [i](const std::vector<std::string> &rows) { return i < rows.size() ? rows[i] : std::string("(none)"); };
    return "row " + std::to_string(i) + ": read " + at(actual) + ", printed " + at(expected)
        + (i > 0 ? " (after " + expected[i - 1] + ")" : std::string());
}
