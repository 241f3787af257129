#pragma once

// Small helpers shared by the statement tests: rows as one readable line
// each, so a failing comparison prints both sides.

#include "records.h"

#include <QDate>
#include <QRandomGenerator>
#include <QString>

#include <iterator>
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

// ---- Generated statements ----------------------------------------------------


// A statement made from known values, for properties of the form "what was
// printed reads back": every row is dated, has a non-zero amount and a
// running balance.
struct GeneratedRow {
    QDate date;
    QString description;
    Pence amount = 0;
    Pence balance = 0;
};

struct GeneratedStatement {
    Pence opening = 0;
    std::vector<GeneratedRow> rows;
    QDate first;
    QDate last;
};

// Words that have tripped readers: commas, quotes, apostrophes, accents,
// payees named like totals, digits, payment type codes. ("OPENING" is left
// out: an undated or amount-less line naming an opening balance is a
// summary by design.)
inline GeneratedStatement generatedStatement(quint32 seed, int maxRows = 30)
{
    static const char *const words[] = {"GROCER", "SONS", "NORTHERN", "WATER", "ACME", "LTD", "SALARY", "CAFE",
                                        "ROMA", "SMITH,", "J", "\"QUOTED\"", "O'BRIEN", "TOTAL", "FITNESS", "ISA",
                                        "BALANCE", "TFR", "REF", "991", "CAF\u00C9", "24HR", "GARAGE", "&", "SO", "DD"};
    QRandomGenerator random(seed);
    GeneratedStatement statement;
    statement.opening = random.bounded(-50'000, 500'000);
    const int count = 1 + random.bounded(maxRows);
    statement.first = QDate(2020, 1, 1).addDays(random.bounded(2000));
    QDate date = statement.first;
    Pence balance = statement.opening;
    for (int i = 0; i < count; ++i) {
        date = date.addDays(random.bounded(3));
        GeneratedRow row;
        row.date = date;
        QStringList parts;
        const int wordCount = 1 + random.bounded(4);
        for (int w = 0; w < wordCount; ++w)
            parts.append(QString::fromUtf8(words[random.bounded(int(std::size(words)))]));
        row.description = parts.join(QLatin1Char(' '));
        // Under a pound now and then, thousands now and then.
        const int scale = random.bounded(3);
        row.amount = 1 + random.bounded(scale == 0 ? 99 : scale == 1 ? 50'000 : 5'000'000);
        if (random.bounded(3) != 0)
            row.amount = -row.amount;
        balance += row.amount;
        row.balance = balance;
        statement.rows.push_back(row);
    }
    statement.last = date;
    return statement;
}

// "1,234.56", "12.34", ".54" (no leading zero now and then): the magnitude.
inline QString printedPounds(Pence amount, bool bareUnderAPound)
{
    const Pence magnitude = amount < 0 ? -amount : amount;
    const Pence pounds = magnitude / 100;
    QString whole = QString::number(pounds);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    if (pounds == 0 && bareUnderAPound)
        whole.clear();
    return whole + QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// The rows as the readers should give them back.
inline std::vector<std::string> generatedRowTexts(const GeneratedStatement &statement)
{
    std::vector<std::string> texts;
    for (const GeneratedRow &row : statement.rows) {
        ParsedRow parsed;
        parsed.date = row.date.toString(QStringLiteral("yyyy-MM-dd"));
        parsed.description = row.description;
        parsed.amount = row.amount;
        texts.push_back(rowText(parsed));
    }
    return texts;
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
