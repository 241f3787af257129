#pragma once

// Small helpers shared by the statement tests: rows as one readable line
// each, so a failing comparison prints both sides.

#include "records.h"

#include <QString>

#include <string>
#include <vector>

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
