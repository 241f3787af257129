#pragma once

// The texts and figures of the example preview's headline cards, their detail
// cards, the forecast story and the weekly totals, for one example month.
// Sentences quoting the example's own figures are fixed text.

#include "example_plan.h"

#include <QString>

#include <array>
#include <vector>

// The keys of the four headline cards, which are also the detail card keys.
namespace example_keys {
inline const QString bills = QStringLiteral("bills");
inline const QString forecast = QStringLiteral("forecast");
inline const QString attention = QStringLiteral("attention");
inline const QString weeks = QStringLiteral("weeks");
} // namespace example_keys

struct ExampleMetric {
    QString key;
    QString title;
    QString value;
    QString caption;
    QString prompt;
    QString symbol;
};

// "Bills still to pay", "Needs attention" and "Going out", in that order.
std::vector<ExampleMetric> exampleMetrics(const ExampleMonth &month);

struct ExampleBalanceCard {
    QString label;
    QString balance;
    QString closing;
    QString through;
};

ExampleBalanceCard exampleBalanceCard(const ExampleMonth &month);

struct ExampleDetailLine {
    QString text;
    // A bill line's amount at the trailing edge; empty for a sentence.
    QString trailing;
    int pixelSize = 13;
};

struct ExampleDetail {
    QString title;
    QString symbol;
    std::vector<ExampleDetailLine> lines;
    // The "weeks" card shows the weekly totals instead of lines.
    bool weekly = false;
};

ExampleDetail exampleDetail(const QString &key, const ExampleMonth &month);

struct ExampleStory {
    QString closing;
    QString answer;
    bool shortfall = false;
    QString answerNote;
    QString monthNote;
};

ExampleStory exampleStory(const ExampleMonth &month);

// The planned bills of days 1–7, 8–14, 15–21, 22–28 and 29 onwards.
std::array<Pence, 5> exampleWeeklyTotals(const ExampleMonth &month);
