#pragma once

// Every figure and text of the month overview, worked out from the published
// snapshot and plan, the displayed month and today. The page only lays these
// out, so each rule is tested here without widgets.

#include "records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct OverviewInput {
    const std::optional<Snapshot> *snapshot = nullptr;
    const std::optional<MonthPlan> *plan = nullptr;
    // "yyyy-MM" of the month on screen.
    QString monthKey;
    // The engine's today when there is a snapshot, else the device's, "yyyy-MM-dd".
    QString today;
};

// The date the records go by: the snapshot's today, else `deviceToday`.
QString overviewToday(const std::optional<Snapshot> &snapshot, const QString &deviceToday);

struct OverviewLine {
    QString label;
    QString amount;
};

struct UpcomingLine {
    qint64 id = 0;
    QString date;
    QString name;
    QString amount;
};

struct YearBar {
    QString label; // "01" … "12"
    double pounds = 0;
    bool negative = false;
};

struct AccountEntry {
    qint64 id = 0;
    QString title;
    QString balance;
    QString note;
};

struct OverviewFigures {
    // Derived figures.
    Pence income = 0;
    Pence bills = 0;
    bool hasBillPlan = false;
    Pence gap = 0;
    double coverage = 0;
    std::vector<PlanRow> missing;
    std::vector<PlanRow> upcoming;
    bool past = false;

    // Coverage card.
    QString percent;
    QString incomeLine;
    QString billsLine;

    // Position card.
    QString positionTitle;
    QString positionSymbol;
    QString positionAmount;
    bool positionShort = false; // coral when true
    QString positionText;
    QString unconfirmedLine;

    // Recorded card.
    std::vector<OverviewLine> recorded;
    QString recordedNote;

    // Payments card.
    QString upcomingTitle;
    std::vector<UpcomingLine> upcomingLines;
    bool upcomingEmpty = true;
    QString upcomingCaption;

    // Year card.
    std::vector<YearBar> bars;
    std::vector<OverviewLine> yearLines;
    QString yearCaption;

    // Records card.
    std::vector<AccountEntry> accounts;
    QString statementsLine;
    QString transactionsLine;

    // Attention card.
    QString billAmountsLine;
    std::optional<QString> incomeDatesLine;
};

OverviewFigures overviewFigures(const OverviewInput &input);

// A row's next payment date: in the current month the first date (list order)
// on or after today, else the first date; "9999" when it has none.
QString nextPaymentDate(const PlanRow &row, const QString &monthKey, const QString &today);

// "Wed 4 Mar" of a "yyyy-MM-dd" text, else "Not set".
QString paymentDateText(const QString &date);

// The whole percentage, halves away from zero; "—" without a bill plan.
QString coveragePercent(double coverage, bool hasBillPlan);

// "Bill amounts: a, b, c and 2 more" or "All listed bill amounts are planned.".
QString billAmountsLine(const std::vector<PlanRow> &missing);

// The fraction of the ring to draw: never below nothing, never past full.
double ringFraction(double coverage);
