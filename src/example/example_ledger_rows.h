#pragma once

// The example preview's bill ledger: the example month as the records the
// planner's ledger reads, so its rows, sections and totals come from the
// ledger's own rules and painted rows; and the example's own words on them:
// status words, spoken row descriptions, help texts and the story behind an
// opened bill.

#include "bill_row.h"
#include "example_plan.h"
#include "ledger_insights.h"
#include "records.h"

#include <QDate>
#include <QString>

#include <vector>

// One plan row and one bill record per bill of the month. A bill's id is its
// place in the list of example bills (from 1), the same in every month. The
// insights hold the shortfall of each bill at risk.
struct ExampleRecords {
    QDate month;
    MonthPlan plan;
    Snapshot snapshot;
    LedgerInsights insights;
};

ExampleRecords exampleRecords(const ExampleMonth &month);

// The bill a plan row of the example's records stands for; null for none.
const ExampleBill *exampleBillOf(const ExampleMonth &month, const PlanRow &row);

// The ledger's row for a bill of the example, dressed with the example's
// own symbol, status word, help texts and spoken description.
BillRowModel exampleRowModel(const ExampleMonth &month, const ExampleRecords &records, const PlanRow &row,
                             const QString &category);

struct ExampleSection {
    QString name;
    QString symbol;
    // "7 bills", "1 bill".
    QString count;
    QString help;
    std::vector<ExampleBill> bills;
    // The same bills as the ledger lists them.
    std::vector<PlanRow> rows;
};

// The ledger's categories that hold bills of the month (Household,
// Subscriptions & leisure and Other), each with its bills in plan order.
std::vector<ExampleSection> exampleSections(const ExampleMonth &month, const ExampleRecords &records);
std::vector<ExampleSection> exampleSections(const ExampleMonth &month);

QString exampleStatusText(const ExampleMonth &month, const ExampleBill &bill);
QString exampleStatusHelp(const ExampleMonth &month, const ExampleBill &bill);
QString exampleOverallHelp(const ExampleMonth &month, const ExampleBill &bill);
QString exampleRowDescription(const ExampleMonth &month, const ExampleBill &bill);

enum class ExampleStoryLineKind { Heading, Text, Evidence };

struct ExampleStoryLine {
    ExampleStoryLineKind kind = ExampleStoryLineKind::Text;
    QString text;
    QString symbol;
};

// The lines of an opened bill's story card, top to bottom. The evidence line
// carries its first label; the paperwork label beside it is fixed.
std::vector<ExampleStoryLine> exampleExplanation(const ExampleMonth &month, const ExampleBill &bill);

// The label of the income band under the ledger.
QString exampleIncomeLabel(const ExampleMonth &month);
